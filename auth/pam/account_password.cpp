#include "auth/pam/account_password.h"

#include <pwd.h>

#include <cstring>
#include <ctime>

namespace {

constexpr long secondsPerDay = 24L * 60 * 60;

// What a password field that no password matches looks like: crypt(3) never makes one that
// is empty or starts with "*" or "!" ("!" before a hash is passwd -l's lock).
const char* UnusableField(const char* field) {
    if (field[0] == '\0') return "has no password, so no lock can hold it";
    if (field[0] == '*') return "has no password (\"*\"): none opens the lock";
    if (field[0] == '!') return "has its password locked (\"!\"): none opens the lock";
    return nullptr;
}

TAccountPassword Unusable(const std::string& user, const char* why) {
    return {TAccountPassword::TState::Unusable, "the account \"" + user + "\" " + why};
}

}  // namespace

TAccountPassword JudgeAccountPassword(const std::string& user, const char* passwdField,
                                      const spwd* shadow, long today) {
    const bool inShadow = passwdField != nullptr && std::strcmp(passwdField, "x") == 0;
    if (passwdField != nullptr && !inShadow) {
        // The passwd file holds the password itself.
        if (const char* why = UnusableField(passwdField)) return Unusable(user, why);
        if (shadow == nullptr) return {TAccountPassword::TState::Usable, {}};
    }
    if (shadow == nullptr || shadow->sp_pwdp == nullptr) return {};
    if (const char* why = UnusableField(shadow->sp_pwdp)) return Unusable(user, why);
    // As the system's account check counts them: the account's last day, and a password
    // expired for longer than the days of grace after it.
    if (shadow->sp_expire > 0 && today >= shadow->sp_expire)
        return Unusable(user, "has expired, so no password opens the lock");
    if (shadow->sp_lstchg > 0 && shadow->sp_max >= 0 && shadow->sp_inact >= 0 &&
        today - shadow->sp_lstchg > shadow->sp_max + shadow->sp_inact) {
        return Unusable(user, "is locked for a password expired too long, so none opens the lock");
    }
    return {TAccountPassword::TState::Usable, {}};
}

TAccountPassword LookUpAccountPassword(const std::string& user) {
    const passwd* entry = getpwnam(user.c_str());
    const std::string field =
        entry != nullptr && entry->pw_passwd != nullptr ? entry->pw_passwd : std::string("x");
    // Only where the process may read it (the shadow file is root's and the shadow group's).
    const spwd* shadow = getspnam(user.c_str());
    const long today = static_cast<long>(std::time(nullptr) / secondsPerDay);
    TAccountPassword judged = JudgeAccountPassword(user, field.c_str(), shadow, today);
    // The hash is no business of the lock's beyond this look.
    if (shadow != nullptr && shadow->sp_pwdp != nullptr)
        explicit_bzero(shadow->sp_pwdp, std::strlen(shadow->sp_pwdp));
    endspent();
    return judged;
}
