/*
 * Clears the dumpable flag, then the core size limit; a failed first step skips the second.
 */
#include "lock/pam/core_dumps.h"

#include <sys/prctl.h>
#include <sys/resource.h>

bool ForbidCoreDumps() {
    const rlimit none{0, 0};
    return prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0 && setrlimit(RLIMIT_CORE, &none) == 0;
}
