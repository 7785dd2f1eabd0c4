// TAuthenticator: what the lock asks of whatever checks the user's password. The lock's
// views know only this; the program gives them PAM, the tests a fake.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TAuthResult {
    enum class TKind {
        // The password is right and the account may be used: the lock ends.
        Accepted,
        // The password is wrong.
        Refused,
        // The password is right, but the account may not be used now (it has expired, the
        // system's rules refuse it): the first message says why.
        AccountRefused,
        // The check could not be made (a module failed, a service is unreachable); it can be
        // tried again.
        Error,
    };
    TKind Kind = TKind::Refused;
    // What the check had to say, in order: the system's messages and, for an error, what
    // went wrong. Plain text, but from outside the program: it is shown, never obeyed.
    std::vector<std::string> Messages;
    // The pause before the next try that the system asked for, in microseconds; 0 for none.
    uint32_t DelayUs = 0;
};

class TAuthenticator {
  public:
    virtual ~TAuthenticator() = default;

    // The user whose password opens the lock, as the system names them.
    virtual const std::string& User() const = 0;
    // What to say after a refused password when the program could not find out beforehand
    // whether any password can open the lock: how to end it from elsewhere. Empty when the
    // account is known to have a password that can.
    virtual std::string EndElsewhere() const { return {}; }
    // Checks one password. The text is only read while the call lasts, and nothing of it is
    // kept: the caller wipes its own copy afterwards.
    virtual TAuthResult Check(std::string_view password) = 0;
};
