// TConsoleLock: the state of the machine's consoles while the lock holds all of them. Lock
// takes its steps in order: a free console is opened and brought to the front, switching is
// locked, the SysRq keys are turned off and the kernel's messages kept off the console. Unlock
// gives each back in the reverse order, and the lock's console is freed. A failed step undoes
// the ones before it; a signal or a fatal exit in between undoes them through UndoForEnd,
// switching first, with what Lock kept ready.
#pragma once

#include <csignal>
#include <string>

#include "console/console_system.h"

class TConsoleLock {
  public:
    // The console's log level while locked: messages of level 0 alone (the kernel's
    // emergencies) are printed, the least the kernel allows.
    static constexpr int quietLevel = 1;
    // How many times the lock's console is brought to the front again when something else
    // came to the front before switching was locked.
    static constexpr int frontTries = 3;

    explicit TConsoleLock(TConsoleSystem& system);
    // Unlocks what is still locked.
    ~TConsoleLock();
    TConsoleLock(const TConsoleLock&) = delete;
    TConsoleLock& operator=(const TConsoleLock&) = delete;

    // Finds the console in front and a free one; changes nothing. False with a line in error
    // (without "saver: " and without a newline) when either cannot be had.
    bool Prepare(std::string& error);
    // Takes every step; false with a line in error, everything undone, when one fails. Only
    // one lock at a time in a process takes steps.
    bool Lock(std::string& error);
    // Gives everything back: the log level, SysRq, switching, the console that was in front,
    // and closes and frees the lock's console. Whoever else opened the lock's console (as
    // standard input and output) must have closed it before. False with a line in error when
    // something could not be given back; the rest is given back all the same.
    bool Unlock(std::string& error);

    // The lock's console and its descriptor (-1 before Lock), and the one that was in front.
    int Console() const { return console_; }
    int ConsoleFd() const { return fd_; }
    int FormerConsole() const { return former_; }
    bool Locked() const { return fd_ >= 0; }

    // For an ending signal and the fatal exit, async-signal-safe: switching unlocked, the
    // console that was in front brought back (without waiting for it), SysRq and the log
    // level as they were. Nothing is closed or freed, as the process is ending. Does nothing
    // when no lock holds, and acts once.
    static void UndoForEnd() noexcept;

  private:
    // Brings the lock's console to the front and locks switching with it in front.
    int TakeFront(std::string& error);

    TConsoleSystem& system_;
    int former_ = 0, console_ = 0, fd_ = -1;
    int oldSysRq_ = 0, oldLevel_ = 0;
    // What is to be undone; read by UndoForEnd from a handler.
    volatile sig_atomic_t activated_ = 0, switchLocked_ = 0, sysRqOff_ = 0, levelLowered_ = 0;
};
