// TFakeAuthenticator: an authenticator for tests and fuzzers, with one right password and
// whatever refusal the test asks for; it remembers the passwords it was given.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "auth/authenticator.h"

class TFakeAuthenticator : public TAuthenticator {
  public:
    TFakeAuthenticator(std::string user, std::string password);

    const std::string& User() const override { return user_; }
    // Accepted for the right password; Answer (a refusal unless changed) otherwise.
    TAuthResult Check(std::string_view password) override;
    std::string EndElsewhere() const override { return Elsewhere; }

    // What the box is to say of the way out after a refusal; none by default.
    std::string Elsewhere;
    // What a wrong password gets.
    TAuthResult Answer;
    // Runs at each check, before the answer is given (a test's look at the screen, the clock).
    std::function<void()> OnCheck;
    std::vector<std::string> Tried;
    // Off for a fuzzer, which makes many tries and only needs to know that none got in.
    bool KeepTries = true;
    int Checks = 0;

  private:
    std::string user_, password_;
};
