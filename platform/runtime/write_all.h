// Writing all of a buffer to a file descriptor, through the interruptions and short writes a
// terminal gives. Async-signal-safe (only write()), so that the signal handlers' restore and
// the heap-overflow exit use it too.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>

// Writes size bytes of data to fd; stops early on an error, or when stop() (asked before each
// write, and async-signal-safe where the caller must be) says so. Returns the bytes written.
template <class TStop>
std::size_t WriteAll(int fd, const char* data, std::size_t size, TStop stop) noexcept {
    std::size_t done = 0;
    while (done < size && !stop()) {
        const ssize_t n = write(fd, data + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

inline std::size_t WriteAll(int fd, const char* data, std::size_t size) noexcept {
    return WriteAll(fd, data, size, [] { return false; });
}
