#include "console/linux_console.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <linux/vt.h>
#include <sys/ioctl.h>
#include <sys/klog.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace {

constexpr char consoleDevice[] = "/dev/tty0";
constexpr char sysRqPath[] = "/proc/sys/kernel/sysrq";
constexpr char printkPath[] = "/proc/sys/kernel/printk";
// klogctl's action that sets the console's log level.
constexpr int consoleLevelAction = 8;

int Errno(int result) {
    return result < 0 ? errno : 0;
}

// Reads the first whole number of a small file from its start; 0 or an errno.
int ReadFirstNumber(int fd, int& value) {
    char text[64];
    const ssize_t length = pread(fd, text, sizeof text - 1, 0);
    if (length < 0) return errno;
    text[length] = '\0';
    const char* at = text;
    while (*at == ' ' || *at == '\t') ++at;
    if (*at < '0' || *at > '9') return EINVAL;
    long number = 0;
    for (; *at >= '0' && *at <= '9'; ++at) {
        number = number * 10 + (*at - '0');
        if (number > 0xFFFFFF) return ERANGE;
    }
    value = static_cast<int>(number);
    return 0;
}

int OpenDevice(const char* path, int flags) {
    int fd = -1;
    do {
        fd = open(path, flags | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

std::unique_ptr<TLinuxConsole> TLinuxConsole::Open(std::string& error) {
    const int consoleFd = OpenDevice(consoleDevice, O_RDWR);
    if (consoleFd < 0) {
        error =
            std::string("cannot open the console ") + consoleDevice + ": " + std::strerror(errno);
        return nullptr;
    }
    // Telling a virtual console from another terminal that answers to the device's name.
    vt_stat state{};
    if (ioctl(consoleFd, VT_GETSTATE, &state) != 0) {
        error = std::string(consoleDevice) + " is no virtual console: " + std::strerror(errno);
        close(consoleFd);
        return nullptr;
    }
    const int sysRqFd = OpenDevice(sysRqPath, O_RDWR);
    if (sysRqFd < 0) {
        error =
            std::string("cannot open ") + sysRqPath + " to turn SysRq off: " + std::strerror(errno);
        close(consoleFd);
        return nullptr;
    }
    return std::unique_ptr<TLinuxConsole>(new TLinuxConsole(consoleFd, sysRqFd));
}

TLinuxConsole::~TLinuxConsole() {
    close(consoleFd_);
    close(sysRqFd_);
}

std::string TLinuxConsole::DevicePath(int console) {
    return "/dev/tty" + std::to_string(console);
}

int TLinuxConsole::ActiveConsole(int& console) {
    vt_stat state{};
    if (ioctl(consoleFd_, VT_GETSTATE, &state) != 0) return errno;
    console = state.v_active;
    return 0;
}

int TLinuxConsole::FreeConsole(int& console) {
    int number = -1;
    if (ioctl(consoleFd_, VT_OPENQRY, &number) != 0) return errno;
    // The kernel answers -1 when every console is open.
    if (number <= 0) return EBUSY;
    console = number;
    return 0;
}

int TLinuxConsole::OpenConsole(int console, int& fd) {
    fd = OpenDevice(DevicePath(console).c_str(), O_RDWR);
    return fd < 0 ? errno : 0;
}

void TLinuxConsole::CloseConsole(int fd) noexcept {
    close(fd);
}

int TLinuxConsole::Activate(int console) noexcept {
    return Errno(ioctl(consoleFd_, VT_ACTIVATE, console));
}

int TLinuxConsole::WaitActive(int console) {
    // Not VT_WAITACTIVE, which waits for ever where the switch never comes: with switching
    // locked (by another lock) the kernel takes the call to switch and makes none.
    constexpr int tries = 500;
    constexpr timespec pause{0, 10'000'000};
    for (int i = 0; i < tries; ++i) {
        int front = 0;
        if (const int failure = ActiveConsole(front); failure != 0) return failure;
        if (front == console) return 0;
        nanosleep(&pause, nullptr);
    }
    return ETIMEDOUT;
}

int TLinuxConsole::LockSwitch() {
    return Errno(ioctl(consoleFd_, VT_LOCKSWITCH, 0));
}

int TLinuxConsole::UnlockSwitch() noexcept {
    return Errno(ioctl(consoleFd_, VT_UNLOCKSWITCH, 0));
}

int TLinuxConsole::Disallocate(int console) {
    // The kernel lets go of a terminal closed for the last time a moment later, from a work
    // queue: until then the console is still busy. A short while is given for it.
    constexpr int tries = 50;
    constexpr timespec pause{0, 10'000'000};
    int failure = 0;
    for (int i = 0; i < tries; ++i) {
        failure = Errno(ioctl(consoleFd_, VT_DISALLOCATE, console));
        if (failure != EBUSY) break;
        nanosleep(&pause, nullptr);
    }
    return failure;
}

int TLinuxConsole::ReadSysRq(int& value) {
    return ReadFirstNumber(sysRqFd_, value);
}

int TLinuxConsole::WriteSysRq(int value) noexcept {
    // Digits by hand: the handlers call this, and snprintf is not async-signal-safe.
    char text[16];
    std::size_t length = 0;
    char digits[12];
    std::size_t count = 0;
    unsigned number = value < 0 ? 0u : static_cast<unsigned>(value);
    do {
        digits[count++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number != 0 && count < sizeof digits);
    while (count > 0) text[length++] = digits[--count];
    text[length++] = '\n';
    const ssize_t written = pwrite(sysRqFd_, text, length, 0);
    if (written < 0) return errno;
    return static_cast<std::size_t>(written) == length ? 0 : EIO;
}

int TLinuxConsole::ReadConsoleLevel(int& level) {
    const int fd = OpenDevice(printkPath, O_RDONLY);
    if (fd < 0) return errno;
    const int failure = ReadFirstNumber(fd, level);
    close(fd);
    return failure;
}

int TLinuxConsole::SetConsoleLevel(int level) noexcept {
    return Errno(klogctl(consoleLevelAction, nullptr, level));
}

bool MayConfigureConsoles() {
    __user_cap_header_struct header{};
    header.version = _LINUX_CAPABILITY_VERSION_3;
    header.pid = 0;
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (syscall(SYS_capget, &header, data) != 0) return false;
    constexpr unsigned bit = CAP_SYS_TTY_CONFIG;
    return (data[bit / 32].effective & (1u << (bit % 32))) != 0;
}

int UnlockConsoleSwitching(std::string& error) {
    const int fd = OpenDevice(consoleDevice, O_RDWR);
    if (fd < 0) {
        const int failure = errno;
        error =
            std::string("cannot open the console ") + consoleDevice + ": " + std::strerror(failure);
        return failure;
    }
    const int failure = Errno(ioctl(fd, VT_UNLOCKSWITCH, 0));
    if (failure != 0)
        error = std::string("cannot unlock console switching: ") + std::strerror(failure);
    close(fd);
    return failure;
}
