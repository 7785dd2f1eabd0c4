/*
 * Closes the process in two stages: a reversible one that saves the starting dumpable flag and
 * core limit in file-level variables, and a final one that saves nothing. The undo reads those
 * variables, so the reversible stage must come first and run once; a second run would record the
 * closed state as the start.
 */
#include "app/dump_and_trace_guard.h"

#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <string_view>

namespace {

rlimit coreAtStart{};
bool coreAtStartKnown = false;
// As the system started the program: not dumpable already where it was installed set-user-ID
// or set-group-ID, which must stay so.
int dumpableAtStart = 0;

}  // namespace

bool CloseToOtherProcesses() {
    dumpableAtStart = prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
    const bool undumpable = prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
    coreAtStartKnown = getrlimit(RLIMIT_CORE, &coreAtStart) == 0;
    rlimit none = coreAtStart;
    // Only the soft limit drops; the hard limit stays, so an unprivileged process can raise it
    // back.
    none.rlim_cur = 0;
    return undumpable && coreAtStartKnown && setrlimit(RLIMIT_CORE, &none) == 0;
}

void OpenToOtherProcessesAgain() {
    if (coreAtStartKnown) setrlimit(RLIMIT_CORE, &coreAtStart);
    if (dumpableAtStart == 1) prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
}

bool ForbidCoreDumpsAndTracing() {
    const rlimit none{0, 0};
    return prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0 && setrlimit(RLIMIT_CORE, &none) == 0;
}

int TracerPid() {
    const int fd = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    char text[4096];
    std::size_t length = 0;
    ssize_t n = 0;
    while (length < sizeof text - 1 &&
           (n = read(fd, text + length, sizeof text - 1 - length)) > 0) {
        length += static_cast<std::size_t>(n);
    }
    close(fd);
    const std::string_view status(text, length);
    // The leading newline matches the name only at the start of a line.
    constexpr std::string_view field = "\nTracerPid:";
    const std::size_t at = status.find(field);
    if (at == std::string_view::npos) return -1;
    std::size_t i = at + field.size();
    while (i < status.size() && (status[i] == ' ' || status[i] == '\t')) ++i;
    int pid = 0;
    bool digits = false;
    for (; i < status.size() && status[i] >= '0' && status[i] <= '9'; ++i) {
        // Checked before multiplying, so pid peaks at 10,000,000 * 10 + 9 = 100,000,009, which
        // fits an int.
        if (pid > 10'000'000) return -1;
        pid = pid * 10 + (status[i] - '0');
        digits = true;
    }
    return digits ? pid : -1;
}
