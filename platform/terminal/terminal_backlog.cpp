#include "platform/terminal/terminal_backlog.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>

namespace {

// Bytes queued that are never "behind": less than any frame worth leaving out.
constexpr std::size_t smallQueue = 256;
// The slowest line the setup is waited for before output may be discarded: 1200 baud, slower
// than anyone runs a full-screen program at.
constexpr int64_t slowestBytesPerSecond = 120;
// However little was sent, the terminal is asked this often.
constexpr int64_t askAtLeastEveryMs = 1000;

// Linux numbers the terminal side of its pseudo-terminals 136 to 143 (the old kind, 3).
bool IsPseudoTerminal(int fd) {
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISCHR(status.st_mode)) return false;
    const unsigned kind = major(status.st_rdev);
    return (kind >= 136 && kind <= 143) || kind == 3;
}

}  // namespace

TTerminalBacklog::TTerminalBacklog(int outFd)
    : outFd_(outFd), pseudoTerminal_(IsPseudoTerminal(outFd)) {}

void TTerminalBacklog::SetupSent(std::size_t bytes, int64_t nowMs) {
    // A line reports nothing of what it has taken, so the setup is given the time it takes
    // at the slowest rate a terminal runs at.
    mayDiscardFromMs_ = nowMs + static_cast<int64_t>(bytes) * 1000 / slowestBytesPerSecond;
    sentSinceRoom_ += bytes;
}

bool TTerminalBacklog::Behind(int64_t nowMs) {
    // Less than a small queue since the terminal last had room: it is not behind by more than
    // that, and a line or a pseudo-terminal holds far more.
    // Behind at the last question, it is asked at every frame until it has room again.
    if (!behind_ && sentSinceRoom_ < smallQueue && nowMs - askedMs_ < askAtLeastEveryMs) {
        return false;
    }
    askedMs_ = nowMs;
    // A line tells its queue; a pseudo-terminal tells none, only whether it has room.
    bool behind = false;
    int queued = 0;
    if (!pseudoTerminal_ && ioctl(outFd_, TIOCOUTQ, &queued) == 0) {
        behind =
            queued > 0 && static_cast<std::size_t>(queued) >= std::max(lastFrameBytes_, smallQueue);
    } else {
        pollfd room{outFd_, POLLOUT, 0};
        behind = poll(&room, 1, 0) == 0;
    }
    if (!behind) sentSinceRoom_ = 0;
    behind_ = behind;
    return behind;
}
