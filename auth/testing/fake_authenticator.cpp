/*
 * Checks tries against one fixed password, counting each before it answers.
 */
#include "auth/testing/fake_authenticator.h"

TFakeAuthenticator::TFakeAuthenticator(std::string user, std::string password)
    : user_(std::move(user)), password_(std::move(password)) {}

TAuthResult TFakeAuthenticator::Check(std::string_view password) {
    ++Checks;
    if (KeepTries) Tried.emplace_back(password);
    // Called after the count goes up, so the hook sees this try included.
    if (OnCheck) OnCheck();
    if (password == password_) return TAuthResult{TAuthResult::TKind::Accepted, {}, 0};
    return Answer;
}
