// What the account's entries tell of whether a password can open the lock: "*", "!" and an
// empty field open nothing, in the shadow entry or in the passwd entry itself; an expired
// account neither; an entry that cannot be read tells nothing.
#include "auth/pam/account_password.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using TState = TAccountPassword::TState;

// Shadow dates count days since 1 January 1970, so a fixed day number stands in for the clock and
// the cases give the same result whenever they run.
constexpr long today = 20'000;

// An expire or inactive of -1 is how an spwd says the field is not set. The defaults describe a
// password changed ten days before today and good for 99'999 days, so a case that passes only a
// field is judged by that field alone.
spwd Entry(const char* field, long expire = -1, long lastChange = 19'990, long max = 99'999,
           long inactive = -1) {
    spwd entry{};
    // The entry only borrows its strings, and spwd wants them non-const; string literals outlive
    // every use here and must not be written through.
    entry.sp_namp = const_cast<char*>("alice");
    entry.sp_pwdp = const_cast<char*>(field);
    entry.sp_lstchg = lastChange;
    entry.sp_max = max;
    entry.sp_inact = inactive;
    entry.sp_expire = expire;
    return entry;
}

TEST(AccountPasswordTest, WhatTheEntriesTell) {
    const spwd hash = Entry("$y$j9T$salt$hash");
    const spwd star = Entry("*");
    const spwd locked = Entry("!$y$j9T$salt$hash");
    const spwd bang = Entry("!");
    const spwd empty = Entry("");
    // The day of expiry itself already counts as expired: 20'000 is refused, while 20'001 in the
    // next entry is still usable.
    const spwd expired = Entry("$y$j9T$salt$hash", today);
    const spwd expiresTomorrow = Entry("$y$j9T$salt$hash", today + 1);
    // Changed on day 100, valid for 90 days and then 7 of grace, this password ran out for good on
    // about day 197.
    const spwd longExpired = Entry("$y$j9T$salt$hash", -1, 100, 90, 7);
    // Changed on day 19'905, it expired about day 19'995, but the 7 days of grace reach to about
    // 20'002, past today.
    const spwd inGrace = Entry("$y$j9T$salt$hash", -1, today - 95, 90, 7);
    const struct {
        const char* Name;
        const char* PasswdField;
        const spwd* Shadow;
        TState State;
        std::string Why;
    } cases[] = {
        {"a hash in the shadow file", "x", &hash, TState::Usable, ""},
        {"no password", "x", &star, TState::Unusable,
         R"x(the account "alice" has no password ("*"): none opens the lock)x"},
        {"locked by passwd -l", "x", &locked, TState::Unusable,
         R"x(the account "alice" has its password locked ("!"): none opens the lock)x"},
        {"never given one", "x", &bang, TState::Unusable,
         R"x(the account "alice" has its password locked ("!"): none opens the lock)x"},
        {"empty", "x", &empty, TState::Unusable,
         R"x(the account "alice" has no password, so no lock can hold it)x"},
        {"expired today", "x", &expired, TState::Unusable,
         R"x(the account "alice" has expired, so no password opens the lock)x"},
        {"expiring tomorrow", "x", &expiresTomorrow, TState::Usable, ""},
        {"a password expired beyond its days of grace", "x", &longExpired, TState::Unusable,
         R"x(the account "alice" is locked for a password expired too long, so none opens the )x"
         "lock"},
        {"within its days of grace", "x", &inGrace, TState::Usable, ""},
        {"a shadow entry that cannot be read", "x", nullptr, TState::Unknown, ""},
        {"the hash in the passwd entry", "$1$salt$hash", nullptr, TState::Usable, ""},
        {"no password in the passwd entry", "*", nullptr, TState::Unusable,
         R"x(the account "alice" has no password ("*"): none opens the lock)x"},
        {"an empty passwd field", "", nullptr, TState::Unusable,
         R"x(the account "alice" has no password, so no lock can hold it)x"},
    };
    // Without a shadow entry the passwd field decides: "x" only points to the shadow file and
    // gives Unknown, while a hash, "*" or an empty field is judged itself. Why stays empty unless
    // the state is Unusable.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TAccountPassword judged =
            JudgeAccountPassword("alice", c.PasswdField, c.Shadow, today);
        EXPECT_EQ(judged.State, c.State);
        EXPECT_EQ(judged.Why, c.Why);
    }
}

}  // namespace
