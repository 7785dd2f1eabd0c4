#include "console/console_lock.h"

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

// The lock that holds the consoles, for the handlers; one at a time.
std::atomic<TConsoleLock*> holding{nullptr};
static_assert(std::atomic<TConsoleLock*>::is_always_lock_free);
std::atomic<bool> undoneForEnd{false};

std::string Failed(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
}

}  // namespace

TConsoleLock::TConsoleLock(TConsoleSystem& system) : system_(system) {}

TConsoleLock::~TConsoleLock() {
    std::string ignored;
    Unlock(ignored);
}

bool TConsoleLock::Prepare(std::string& error) {
    if (const int failure = system_.ActiveConsole(former_); failure != 0) {
        error = Failed("cannot tell which console is in front", failure);
        return false;
    }
    if (const int failure = system_.FreeConsole(console_); failure != 0) {
        error = Failed("no free virtual console", failure);
        return false;
    }
    if (console_ == former_) {
        // The one in front is open by someone (whoever shows it), so this is no free one.
        error = "no free virtual console: the kernel offered the one in front";
        return false;
    }
    return true;
}

bool TConsoleLock::Lock(std::string& error) {
    if (Locked()) return true;
    if (console_ <= 0) {
        error = "the consoles were not looked at before locking";
        return false;
    }
    TConsoleLock* none = nullptr;
    if (!holding.compare_exchange_strong(none, this)) {
        error = "another lock holds the consoles";
        return false;
    }
    undoneForEnd = false;
    int failure = system_.OpenConsole(console_, fd_);
    if (failure != 0) {
        fd_ = -1;
        error = Failed("cannot open virtual console " + std::to_string(console_), failure);
    }
    if (failure == 0) failure = TakeFront(error);
    if (failure == 0) {
        failure = system_.ReadSysRq(oldSysRq_);
        if (failure != 0) error = Failed("cannot read the SysRq setting", failure);
    }
    if (failure == 0 && oldSysRq_ != 0) {
        failure = system_.WriteSysRq(0);
        // Set even on a failure: a write that failed half-way is put back all the same.
        sysRqOff_ = 1;
        if (failure != 0) error = Failed("cannot turn SysRq off", failure);
    }
    if (failure == 0) {
        failure = system_.ReadConsoleLevel(oldLevel_);
        if (failure != 0) error = Failed("cannot read the console's log level", failure);
    }
    if (failure == 0 && oldLevel_ > quietLevel) {
        failure = system_.SetConsoleLevel(quietLevel);
        levelLowered_ = 1;
        if (failure != 0) error = Failed("cannot lower the console's log level", failure);
    }
    if (failure == 0) return true;
    std::string ignored;
    Unlock(ignored);
    return false;
}

int TConsoleLock::TakeFront(std::string& error) {
    for (int tries = 0; tries < frontTries; ++tries) {
        activated_ = 1;
        int failure = system_.Activate(console_);
        if (failure == 0) failure = system_.WaitActive(console_);
        if (failure == ETIMEDOUT) {
            // The kernel took the switch and made none: switching is locked already (by
            // another lock), or the console in front does not let go.
            error = "virtual console " + std::to_string(console_) +
                    " did not come to the front: is another lock holding the consoles?";
            return failure;
        }
        if (failure != 0) {
            error =
                Failed("cannot bring virtual console " + std::to_string(console_) + " to the front",
                       failure);
            return failure;
        }
        failure = system_.LockSwitch();
        if (failure != 0) {
            error = Failed("cannot lock console switching", failure);
            return failure;
        }
        switchLocked_ = 1;
        // A switch made between the wait and the lock (a key, another program) would leave
        // someone else's console in front and locked there.
        int front = 0;
        failure = system_.ActiveConsole(front);
        if (failure != 0) {
            error = Failed("cannot tell which console is in front", failure);
            return failure;
        }
        if (front == console_) return 0;
        failure = system_.UnlockSwitch();
        if (failure != 0) {
            // With switching locked a console cannot be brought to the front: waiting for it
            // would wait for ever.
            error = Failed("cannot unlock console switching", failure);
            return failure;
        }
        switchLocked_ = 0;
    }
    error = "another console kept coming to the front";
    return -1;
}

bool TConsoleLock::Unlock(std::string& error) {
    if (holding.load() != this) return true;
    // Each flag is cleared only once its step is undone: a signal meanwhile undoes it again,
    // which does no harm.
    auto note = [&error](const std::string& what, int failure) {
        if (failure != 0 && error.empty()) error = Failed(what, failure);
    };
    if (levelLowered_ != 0) {
        note("cannot give the console's log level back", system_.SetConsoleLevel(oldLevel_));
        levelLowered_ = 0;
    }
    if (sysRqOff_ != 0) {
        note("cannot give the SysRq setting back", system_.WriteSysRq(oldSysRq_));
        sysRqOff_ = 0;
    }
    bool mayWait = true;
    if (switchLocked_ != 0) {
        const int failure = system_.UnlockSwitch();
        note("cannot unlock console switching", failure);
        // Still locked, the kernel takes the switch below without making it: a wait for it
        // would never end.
        mayWait = failure == 0;
        if (mayWait) switchLocked_ = 0;
    }
    if (activated_ != 0) {
        int failure = system_.Activate(former_);
        if (failure == 0 && mayWait) failure = system_.WaitActive(former_);
        note("cannot bring virtual console " + std::to_string(former_) + " back", failure);
        activated_ = 0;
    }
    if (fd_ >= 0) {
        system_.CloseConsole(fd_);
        fd_ = -1;
        note("cannot free virtual console " + std::to_string(console_),
             system_.Disallocate(console_));
    }
    holding = nullptr;
    return error.empty();
}

void TConsoleLock::UndoForEnd() noexcept {
    TConsoleLock* lock = holding.load();
    if (lock == nullptr || undoneForEnd.exchange(true)) return;
    TConsoleSystem& system = lock->system_;
    // Switching first: whatever else fails, the keyboard can reach another console again.
    if (lock->switchLocked_ != 0) system.UnlockSwitch();
    if (lock->activated_ != 0) system.Activate(lock->former_);
    if (lock->sysRqOff_ != 0) system.WriteSysRq(lock->oldSysRq_);
    if (lock->levelLowered_ != 0) system.SetConsoleLevel(lock->oldLevel_);
}
