// Preloaded into the program by an end-to-end case: at each look at the terminal (isatty,
// tcgetattr) it notes in the file SAVER_PROBE_LOG names whether the process was dumpable and
// what core size it allowed then, so that the case can tell what was closed before the
// terminal was first touched. It changes nothing of what the calls do.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void Note(const char* call, int fd) {
    const char* path = std::getenv("SAVER_PROBE_LOG");
    if (path == nullptr) return;
    rlimit core{};
    getrlimit(RLIMIT_CORE, &core);
    char line[128];
    const int length = std::snprintf(line, sizeof line, "%s %d dumpable=%d core=%llu\n", call, fd,
                                     prctl(PR_GET_DUMPABLE, 0, 0, 0, 0),
                                     static_cast<unsigned long long>(core.rlim_cur));
    const int log = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (log < 0 || length <= 0) return;
    [[maybe_unused]] const ssize_t n = write(log, line, static_cast<std::size_t>(length));
    close(log);
}

template <class TFunction>
TFunction Next(const char* name) {
    return reinterpret_cast<TFunction>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// The parameters are named as the C library's headers name them, which a definition must
// match.
extern "C" {

int isatty(int __fd) {  // NOLINT(bugprone-reserved-identifier,readability-identifier-naming)
    Note("isatty", __fd);
    static const auto next = Next<int (*)(int)>("isatty");
    return next(__fd);
}

// NOLINTNEXTLINE(bugprone-reserved-identifier,readability-identifier-naming)
int tcgetattr(int __fd, termios* __termios_p) {
    Note("tcgetattr", __fd);
    static const auto next = Next<int (*)(int, termios*)>("tcgetattr");
    return next(__fd, __termios_p);
}
}
