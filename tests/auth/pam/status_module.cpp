// A PAM module for the lock's end-to-end tests: its authentication and its account check
// answer the statuses its arguments name (authenticate=N, account=N, PAM's numbers), without
// asking for anything, so that a test can put any answer in front of a service's stack.
#include <security/pam_modules.h>

#include <cstdlib>
#include <cstring>

namespace {

int StatusOf(const char* name, int argc, const char** argv) {
    const std::size_t length = std::strlen(name);
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], name, length) == 0 && argv[i][length] == '=') {
            return static_cast<int>(std::strtol(argv[i] + length + 1, nullptr, 10));
        }
    }
    return PAM_IGNORE;
}

}  // namespace

extern "C" {

PAM_EXTERN int pam_sm_authenticate(pam_handle_t* /*pamh*/, int /*flags*/, int argc,
                                   const char** argv) {
    return StatusOf("authenticate", argc, argv);
}

PAM_EXTERN int pam_sm_setcred(pam_handle_t* /*pamh*/, int /*flags*/, int /*argc*/,
                              const char** /*argv*/) {
    return PAM_SUCCESS;
}

PAM_EXTERN int pam_sm_acct_mgmt(pam_handle_t* /*pamh*/, int /*flags*/, int argc,
                                const char** argv) {
    return StatusOf("account", argc, argv);
}
}
