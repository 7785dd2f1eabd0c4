// TLinuxConsole: the console's lock's calls made of the Linux kernel: the virtual console
// ioctls on the console device (/dev/tty0), the SysRq setting through a descriptor kept open
// and the log level with klogctl, so that the undo in a signal handler opens nothing.
#pragma once

#include <memory>
#include <string>

#include "console/console_system.h"

class TLinuxConsole : public TConsoleSystem {
  public:
    // Opens the console device and the SysRq setting; nullptr with a line in error (naming
    // what is missing) when either cannot be opened.
    static std::unique_ptr<TLinuxConsole> Open(std::string& error);
    ~TLinuxConsole() override;
    TLinuxConsole(const TLinuxConsole&) = delete;
    TLinuxConsole& operator=(const TLinuxConsole&) = delete;

    int ActiveConsole(int& console) override;
    int FreeConsole(int& console) override;
    int OpenConsole(int console, int& fd) override;
    void CloseConsole(int fd) noexcept override;
    int Activate(int console) noexcept override;
    int WaitActive(int console) override;
    int LockSwitch() override;
    int UnlockSwitch() noexcept override;
    int Disallocate(int console) override;
    int ReadSysRq(int& value) override;
    int WriteSysRq(int value) noexcept override;
    int ReadConsoleLevel(int& level) override;
    int SetConsoleLevel(int level) noexcept override;

    // The device of a virtual console, "/dev/tty<console>".
    static std::string DevicePath(int console);

  private:
    TLinuxConsole(int consoleFd, int sysRqFd) : consoleFd_(consoleFd), sysRqFd_(sysRqFd) {}

    int consoleFd_, sysRqFd_;
};

// True when the process may lock switching (CAP_SYS_TTY_CONFIG in its effective set, as root
// has it).
bool MayConfigureConsoles();
// Unlocks console switching, whatever locked it: the way back after a lock that could not
// undo it (SIGKILL). 0 or the errno of the failure, with what failed in error.
int UnlockConsoleSwitching(std::string& error);
