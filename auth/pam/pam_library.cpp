#include "auth/pam/pam_library.h"

#include <dlfcn.h>

namespace {

// The call's address in the process, stored in the pointer; false when there is none.
template <typename TCall>
bool Find(TCall*& call, const char* symbol) {
    void* address = dlsym(RTLD_DEFAULT, symbol);
    // POSIX lets a data pointer from dlsym be turned into a function pointer.
    call = reinterpret_cast<TCall*>(address);
    return address != nullptr;
}

}  // namespace

std::optional<TPamLibrary> TPamLibrary::Load(const char* name, std::string& error) {
    // Global, so that the calls are found from the whole process below; never closed.
    if (dlopen(name, RTLD_NOW | RTLD_GLOBAL) == nullptr) {
        const char* reason = dlerror();
        error = std::string("cannot load PAM: ") + (reason != nullptr ? reason : name);
        return std::nullopt;
    }
    TPamLibrary library{};
    const char* missing = nullptr;
    if (!Find(library.Start, "pam_start")) missing = "pam_start";
    if (!Find(library.End, "pam_end")) missing = "pam_end";
    if (!Find(library.SetItem, "pam_set_item")) missing = "pam_set_item";
    if (!Find(library.Authenticate, "pam_authenticate")) missing = "pam_authenticate";
    if (!Find(library.AccountManagement, "pam_acct_mgmt")) missing = "pam_acct_mgmt";
    if (!Find(library.StrError, "pam_strerror")) missing = "pam_strerror";
    if (missing != nullptr) {
        error = std::string("cannot load PAM: ") + name + " has no " + missing;
        return std::nullopt;
    }
    return library;
}

std::optional<TPamLibrary> TPamLibrary::System(std::string& error) {
    return Load("libpam.so.0", error);
}
