// TPamLibrary: the PAM calls the authenticator makes, found when the lock first needs them,
// so that a run without the lock never loads libpam and the libraries it brings in.
#pragma once

#include <security/pam_appl.h>

#include <optional>
#include <string>

struct TPamLibrary {
    int (*Start)(const char* service, const char* user, const pam_conv* conversation,
                 pam_handle_t** handle);
    int (*End)(pam_handle_t* handle, int status);
    int (*SetItem)(pam_handle_t* handle, int type, const void* item);
    int (*Authenticate)(pam_handle_t* handle, int flags);
    int (*AccountManagement)(pam_handle_t* handle, int flags);
    const char* (*StrError)(pam_handle_t* handle, int status);

    // The shared library of that name loaded, for the rest of the process's life (PAM's
    // modules are loaded by it and stay), and its calls found in the process as the dynamic
    // linker would find them: a PAM put in front with LD_PRELOAD comes first, as it would
    // before a linked libpam. Nothing, with a one-line reason in error, when it cannot be
    // loaded or lacks a call.
    static std::optional<TPamLibrary> Load(const char* name, std::string& error);
    // The system's libpam.
    static std::optional<TPamLibrary> System(std::string& error);
};
