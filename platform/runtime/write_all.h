// Writing all of a buffer to a file descriptor, through the interruptions, short writes and
// full buffers a terminal gives. Async-signal-safe (only write, poll, fcntl and
// clock_gettime), so that the signal handlers' restore and the heap-overflow exit use it too.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <ctime>

namespace write_all_detail {

inline int64_t NowMs() noexcept {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace write_all_detail

// Writes size bytes of data to fd; stops early on an error, when stop() (asked before each
// write and after each interrupted wait, and async-signal-safe where the caller must be) says
// so, or once timeoutMs (negative: no limit) have gone by in waits for the terminal. A
// description left non-blocking (a crashed program can leave one so) refuses bytes with
// EAGAIN while its buffer is full: that is a wait for room, never a lost write. Returns the
// bytes written.
template <class TStop>
std::size_t WriteAll(int fd, const char* data, std::size_t size, TStop stop,
                     int timeoutMs = -1) noexcept {
    const int64_t deadline = timeoutMs < 0 ? -1 : write_all_detail::NowMs() + timeoutMs;
    std::size_t done = 0;
    while (done < size && !stop()) {
        const ssize_t n = write(fd, data + done, size - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) break;
        int wait = -1;
        if (deadline >= 0) {
            const int64_t left = deadline - write_all_detail::NowMs();
            if (left <= 0) break;
            wait = static_cast<int>(left);
        }
        pollfd room{fd, POLLOUT, 0};
        const int ready = poll(&room, 1, wait);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0 || (room.revents & POLLOUT) == 0) break;
    }
    return done;
}

inline std::size_t WriteAll(int fd, const char* data, std::size_t size) noexcept {
    return WriteAll(fd, data, size, [] { return false; });
}

// For a way out (a signal, the heap-overflow exit): writes what it can within timeoutMs,
// whatever the terminal does, since a terminal that takes no output (frozen, a stopped
// `script`, a stuck connection) must not keep the process from ending. A blocking
// description is made non-blocking for these writes only and then given back its flags, as
// other processes share it.
inline std::size_t WriteSoon(int fd, const char* data, std::size_t size, int timeoutMs) noexcept {
    const int flags = fcntl(fd, F_GETFL);
    const bool blocking = flags >= 0 && (flags & O_NONBLOCK) == 0;
    if (blocking && fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return 0;
    const std::size_t done = WriteAll(
        fd, data, size, [] { return false; }, timeoutMs);
    if (blocking) fcntl(fd, F_SETFL, flags);
    return done;
}
