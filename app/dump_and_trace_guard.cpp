#include "app/dump_and_trace_guard.h"

#include <sys/prctl.h>
#include <sys/resource.h>

bool ForbidCoreDumpsAndTracing() {
    const rlimit none{0, 0};
    return prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0 && setrlimit(RLIMIT_CORE, &none) == 0;
}
