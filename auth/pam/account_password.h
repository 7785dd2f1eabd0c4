// Whether the user's password can open the lock at all, as far as the system's account files
// tell: a password field of "*" or "!" (no password, or locked), an empty one, or an expired
// account opens nothing, and a lock over such an account would only be ended from elsewhere.
// The shadow entry is read where the process may read it (root; a user whose entry is
// readable to him); elsewhere nothing can be told.
#pragma once

#include <shadow.h>

#include <string>

struct TAccountPassword {
    enum class TState {
        // The account has a password the system can check.
        Usable,
        // The entry could not be read: whether a password opens the lock is not known.
        Unknown,
        // No password opens it; Why says so in a line.
        Unusable,
    };
    TState State = TState::Unknown;
    std::string Why;
};

// Judges the fields: passwdField is the password field of the user's passwd entry ("x" where
// the shadow file holds it), shadow the shadow entry or nullptr where none could be read, and
// today the days since 1970 as the shadow file counts them. Nothing of a hash is copied.
TAccountPassword JudgeAccountPassword(const std::string& user, const char* passwdField,
                                      const spwd* shadow, long today);

// The same for the system's entries of user, today.
TAccountPassword LookUpAccountPassword(const std::string& user);
