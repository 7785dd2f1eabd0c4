// A kernel's consoles for the console lock's tests: which console is in front, whether
// switching is locked, the SysRq setting, the log level, which consoles are open and which
// allocated, and each call in order. A call can be made to fail, and a switch made behind the
// lock's back, as a key pressed at the wrong moment would.
#pragma once

#include <cerrno>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "console/console_system.h"

class TFakeConsole : public TConsoleSystem {
  public:
    struct TFailure {
        int Error = EPERM;
        // The calls of that name that succeed first, and how many fail after them.
        int After = 0;
        int Times = 1 << 20;
    };

    int Front = 2;
    bool SwitchLocked = false;
    int SysRq = 438;
    int Level = 7;
    std::set<int> Opened{1, 2};
    std::set<int> Allocated{1, 2};
    std::vector<std::string> Calls;
    std::map<std::string, TFailure> Failures;
    // After this many waits that end, something else comes to the front (before the lock can
    // lock switching), the given number of times.
    int SwitchAwayAfterWaits = -1;
    int SwitchAwayTimes = 0;
    int SwitchAwayTo = 1;
    // Set by a wait for a console that will never come to the front, which would time out.
    bool WaitedForEver = false;

    int ActiveConsole(int& console) override {
        if (const int failure = Call("ActiveConsole")) return failure;
        console = Front;
        return 0;
    }
    int FreeConsole(int& console) override {
        if (const int failure = Call("FreeConsole")) return failure;
        for (int number = 1; number <= 63; ++number) {
            if (!Opened.contains(number)) {
                console = number;
                return 0;
            }
        }
        return EBUSY;
    }
    int OpenConsole(int console, int& fd) override {
        if (const int failure = Call("OpenConsole " + std::to_string(console))) return failure;
        Opened.insert(console);
        Allocated.insert(console);
        fd = fdBase + console;
        return 0;
    }
    void CloseConsole(int fd) noexcept override {
        Call("CloseConsole " + std::to_string(fd - fdBase));
        Opened.erase(fd - fdBase);
    }
    int Activate(int console) noexcept override {
        if (const int failure = Call("Activate " + std::to_string(console))) return failure;
        Allocated.insert(console);
        // As the kernel: with switching locked the call succeeds and nothing changes.
        if (!SwitchLocked) Front = console;
        return 0;
    }
    int WaitActive(int console) override {
        if (const int failure = Call("WaitActive " + std::to_string(console))) return failure;
        // As the real one: a few seconds at most, for a switch the kernel did not make.
        if (Front != console) {
            WaitedForEver = true;
            return ETIMEDOUT;
        }
        if (SwitchAwayAfterWaits >= 0 && waits_++ >= SwitchAwayAfterWaits && SwitchAwayTimes > 0) {
            --SwitchAwayTimes;
            Front = SwitchAwayTo;
        }
        return 0;
    }
    int LockSwitch() override {
        if (const int failure = Call("LockSwitch")) return failure;
        SwitchLocked = true;
        return 0;
    }
    int UnlockSwitch() noexcept override {
        if (const int failure = Call("UnlockSwitch")) return failure;
        SwitchLocked = false;
        return 0;
    }
    int Disallocate(int console) override {
        if (const int failure = Call("Disallocate " + std::to_string(console))) return failure;
        if (Opened.contains(console) || Front == console) return EBUSY;
        Allocated.erase(console);
        return 0;
    }
    int ReadSysRq(int& value) override {
        if (const int failure = Call("ReadSysRq")) return failure;
        value = SysRq;
        return 0;
    }
    int WriteSysRq(int value) noexcept override {
        if (const int failure = Call("WriteSysRq " + std::to_string(value))) return failure;
        SysRq = value;
        return 0;
    }
    int ReadConsoleLevel(int& level) override {
        if (const int failure = Call("ReadConsoleLevel")) return failure;
        level = Level;
        return 0;
    }
    int SetConsoleLevel(int level) noexcept override {
        if (const int failure = Call("SetConsoleLevel " + std::to_string(level))) return failure;
        Level = level;
        return 0;
    }

    // The position of the first call named so, or -1.
    int IndexOf(const std::string& call, int from = 0) const {
        for (std::size_t i = static_cast<std::size_t>(from); i < Calls.size(); ++i) {
            if (Calls[i] == call) return static_cast<int>(i);
        }
        return -1;
    }

  private:
    static constexpr int fdBase = 100;

    // Records the call; the errno it fails with, or 0. A failure is looked up by the whole
    // call and by its first word.
    int Call(const std::string& call) {
        Calls.push_back(call);
        const std::string name = call.substr(0, call.find(' '));
        for (const std::string& key : {call, name}) {
            auto found = Failures.find(key);
            if (found == Failures.end()) continue;
            TFailure& failure = found->second;
            if (failure.After > 0) {
                --failure.After;
                return 0;
            }
            if (failure.Times <= 0) return 0;
            --failure.Times;
            return failure.Error;
        }
        return 0;
    }

    int waits_ = 0;
};
