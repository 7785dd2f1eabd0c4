// The consoles' state under the lock, on a fake kernel: every step taken in order, every one
// given back by the unlock, by a failure of a later step and by the undo of an ending signal,
// and the traps of the kernel's calls (a switch made before switching is locked, a wait for a
// switch that a lock keeps from happening).
#include "console/console_lock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/console/fake_console.h"
#include "tests/support/test_name.h"

namespace {

// The fake as it starts: console 2 in front, 1 and 2 open, 3 free.
constexpr int former = 2, spare = 3;

// Everything as before the lock, and no wait that would have hung.
void ExpectAsBefore(const TFakeConsole& kernel) {
    EXPECT_EQ(kernel.Front, former);
    EXPECT_FALSE(kernel.SwitchLocked);
    EXPECT_EQ(kernel.SysRq, 438);
    EXPECT_EQ(kernel.Level, 7);
    EXPECT_EQ(kernel.Opened, (std::set<int>{1, 2}));
    EXPECT_EQ(kernel.Allocated, (std::set<int>{1, 2}));
    EXPECT_FALSE(kernel.WaitedForEver);
}

void ExpectLocked(const TFakeConsole& kernel, const TConsoleLock& lock) {
    EXPECT_TRUE(lock.Locked());
    EXPECT_EQ(lock.Console(), spare);
    EXPECT_EQ(lock.FormerConsole(), former);
    EXPECT_EQ(kernel.Front, spare);
    EXPECT_TRUE(kernel.SwitchLocked);
    EXPECT_EQ(kernel.SysRq, 0);
    EXPECT_EQ(kernel.Level, TConsoleLock::quietLevel);
    EXPECT_TRUE(kernel.Opened.contains(spare));
    EXPECT_FALSE(kernel.WaitedForEver);
}

bool PrepareAndLock(TConsoleLock& lock, std::string& error) {
    return lock.Prepare(error) && lock.Lock(error);
}

TEST(ConsoleLockTest, LocksThenGivesEverythingBack) {
    TFakeConsole kernel;
    TConsoleLock lock(kernel);
    std::string error;
    ASSERT_TRUE(PrepareAndLock(lock, error)) << error;
    ExpectLocked(kernel, lock);
    // Switching is locked with the lock's console in front, and only then is SysRq turned off.
    EXPECT_LT(kernel.IndexOf("WaitActive 3"), kernel.IndexOf("LockSwitch"));
    EXPECT_LT(kernel.IndexOf("LockSwitch"), kernel.IndexOf("WriteSysRq 0"));
    kernel.Calls.clear();
    ASSERT_TRUE(lock.Unlock(error)) << error;
    ExpectAsBefore(kernel);
    EXPECT_FALSE(lock.Locked());
    // A console cannot be brought to the front while switching is locked: the kernel takes
    // the call and does nothing, and the wait after it would never end.
    EXPECT_LT(kernel.IndexOf("UnlockSwitch"), kernel.IndexOf("Activate 2"));
    // Freed only once closed and no longer in front.
    EXPECT_LT(kernel.IndexOf("WaitActive 2"), kernel.IndexOf("Disallocate 3"));
    EXPECT_LT(kernel.IndexOf("CloseConsole 3"), kernel.IndexOf("Disallocate 3"));
    // Given back once only.
    kernel.Calls.clear();
    EXPECT_TRUE(lock.Unlock(error));
    EXPECT_TRUE(kernel.Calls.empty());
}

TEST(ConsoleLockTest, TheDestructorUnlocks) {
    TFakeConsole kernel;
    {
        TConsoleLock lock(kernel);
        std::string error;
        ASSERT_TRUE(PrepareAndLock(lock, error)) << error;
    }
    ExpectAsBefore(kernel);
}

// What is off already is neither changed nor written back.
TEST(ConsoleLockTest, LeavesAloneWhatIsOffAlready) {
    TFakeConsole kernel;
    kernel.SysRq = 0;
    kernel.Level = 1;
    TConsoleLock lock(kernel);
    std::string error;
    ASSERT_TRUE(PrepareAndLock(lock, error)) << error;
    ASSERT_TRUE(lock.Unlock(error)) << error;
    EXPECT_EQ(kernel.IndexOf("WriteSysRq 0"), -1);
    EXPECT_EQ(kernel.IndexOf("SetConsoleLevel 1"), -1);
    EXPECT_EQ(kernel.SysRq, 0);
    EXPECT_EQ(kernel.Level, 1);
}

struct TPrepareCase {
    const char* Sentence;
    std::string Call;
    int Error;
    std::string Problem;
};

const TPrepareCase prepareCases[] = {
    {"front cannot be read", "ActiveConsole", ENOTTY,
     "cannot tell which console is in front: Inappropriate ioctl for device"},
    {"no console is free", "FreeConsole", EBUSY,
     "no free virtual console: Device or resource busy"},
};

class ConsolePrepareTest : public testing::TestWithParam<TPrepareCase> {};

TEST_P(ConsolePrepareTest, Refuses) {
    const TPrepareCase& c = GetParam();
    TFakeConsole kernel;
    kernel.Failures[c.Call] = {c.Error};
    TConsoleLock lock(kernel);
    std::string error;
    EXPECT_FALSE(lock.Prepare(error));
    EXPECT_EQ(error, c.Problem);
    EXPECT_FALSE(lock.Lock(error));
    ExpectAsBefore(kernel);
}

INSTANTIATE_TEST_SUITE_P(, ConsolePrepareTest, testing::ValuesIn(prepareCases),
                         [](const testing::TestParamInfo<TPrepareCase>& param) {
                             return TestName(param.param.Sentence);
                         });

TEST(ConsoleLockFreeTest, TheConsoleInFrontIsNoFreeOne) {
    TFakeConsole kernel;
    kernel.Opened = {1};
    TConsoleLock lock(kernel);
    std::string error;
    EXPECT_FALSE(lock.Prepare(error));
    EXPECT_EQ(error, "no free virtual console: the kernel offered the one in front");
}

// Each step failing in turn: the lock says which, and everything before it is undone.
struct TStepCase {
    const char* Sentence;
    std::string Call;
    TFakeConsole::TFailure Failure;
    std::string Problem;
};

const TStepCase stepCases[] = {
    {"console cannot be opened",
     "OpenConsole",
     {EACCES},
     "cannot open virtual console 3: Permission denied"},
    {"console cannot come to front",
     "Activate",
     {ENXIO},
     "cannot bring virtual console 3 to the front: No such device or address"},
    {"switching locked by another",
     "WaitActive",
     {ETIMEDOUT},
     "virtual console 3 did not come to the front: is another lock holding the consoles?"},
    {"wait for front is cut",
     "WaitActive",
     {EINTR},
     "cannot bring virtual console 3 to the front: Interrupted system call"},
    {"switching cannot be locked",
     "LockSwitch",
     {EPERM},
     "cannot lock console switching: Operation not permitted"},
    {"front unknown once locked",
     "ActiveConsole",
     {EIO},
     "cannot tell which console is in front: Input/output error"},
    {"sysrq cannot be read",
     "ReadSysRq",
     {EACCES},
     "cannot read the SysRq setting: Permission denied"},
    {"sysrq cannot be written",
     "WriteSysRq",
     {EPERM, 0, 1},
     "cannot turn SysRq off: Operation not permitted"},
    {"level cannot be read",
     "ReadConsoleLevel",
     {ENOENT},
     "cannot read the console's log level: No such file or directory"},
    {"level cannot be lowered",
     "SetConsoleLevel",
     {EPERM, 0, 1},
     "cannot lower the console's log level: Operation not permitted"},
};

class ConsoleStepTest : public testing::TestWithParam<TStepCase> {};

TEST_P(ConsoleStepTest, Undoes) {
    const TStepCase& c = GetParam();
    TFakeConsole kernel;
    TConsoleLock lock(kernel);
    std::string error;
    ASSERT_TRUE(lock.Prepare(error)) << error;
    kernel.Failures[c.Call] = c.Failure;
    EXPECT_FALSE(lock.Lock(error));
    EXPECT_EQ(error, c.Problem);
    EXPECT_FALSE(lock.Locked());
    ExpectAsBefore(kernel);
    // And the consoles can be locked afresh.
    kernel.Failures.clear();
    EXPECT_TRUE(PrepareAndLock(lock, error)) << error;
}

INSTANTIATE_TEST_SUITE_P(, ConsoleStepTest, testing::ValuesIn(stepCases),
                         [](const testing::TestParamInfo<TStepCase>& param) {
                             return TestName(param.param.Sentence);
                         });

// A key that switches between the wait and the lock would leave another console in front,
// locked there; the lock's console is brought back first.
TEST(ConsoleLockFrontTest, ASwitchBeforeTheLockIsTakenBack) {
    TFakeConsole kernel;
    kernel.SwitchAwayAfterWaits = 0;
    kernel.SwitchAwayTimes = TConsoleLock::frontTries - 1;
    TConsoleLock lock(kernel);
    std::string error;
    ASSERT_TRUE(PrepareAndLock(lock, error)) << error;
    ExpectLocked(kernel, lock);
}

TEST(ConsoleLockFrontTest, GivesUpWhenTheFrontKeepsChanging) {
    TFakeConsole kernel;
    kernel.SwitchAwayAfterWaits = 0;
    kernel.SwitchAwayTimes = TConsoleLock::frontTries;
    TConsoleLock lock(kernel);
    std::string error;
    ASSERT_TRUE(lock.Prepare(error)) << error;
    EXPECT_FALSE(lock.Lock(error));
    EXPECT_EQ(error, "another console kept coming to the front");
    // Console 1 came to the front by itself; switching is free again, and nothing is left.
    EXPECT_FALSE(kernel.SwitchLocked);
    EXPECT_EQ(kernel.SysRq, 438);
    EXPECT_EQ(kernel.Opened, (std::set<int>{1, 2}));
    EXPECT_FALSE(kernel.WaitedForEver);
}

// Switching that cannot be unlocked again before another try: no wait for a switch the lock
// keeps from happening.
TEST(ConsoleLockFrontTest, NoWaitWhileSwitchingStaysLocked) {
    TFakeConsole kernel;
    kernel.SwitchAwayAfterWaits = 0;
    kernel.SwitchAwayTimes = 1;
    kernel.Failures["UnlockSwitch"] = {EIO, 0, 1};
    TConsoleLock lock(kernel);
    std::string error;
    ASSERT_TRUE(lock.Prepare(error)) << error;
    EXPECT_FALSE(lock.Lock(error));
    EXPECT_EQ(error, "cannot unlock console switching: Input/output error");
    EXPECT_FALSE(kernel.WaitedForEver);
}

TEST(ConsoleLockUnlockTest, SwitchingLeftLockedIsNotWaitedFor) {
    TFakeConsole kernel;
    TConsoleLock lock(kernel);
    std::string error;
    ASSERT_TRUE(PrepareAndLock(lock, error)) << error;
    kernel.Failures["UnlockSwitch"] = {EPERM, 0, 1};
    EXPECT_FALSE(lock.Unlock(error));
    EXPECT_EQ(error, "cannot unlock console switching: Operation not permitted");
    EXPECT_FALSE(kernel.WaitedForEver);
    // What could be given back was.
    EXPECT_EQ(kernel.SysRq, 438);
    EXPECT_EQ(kernel.Level, 7);
}

// Someone else holding the lock's console open keeps it from being freed; the rest is back.
TEST(ConsoleLockUnlockTest, AConsoleStillOpenIsNotFreed) {
    TFakeConsole kernel;
    TConsoleLock lock(kernel);
    std::string error;
    ASSERT_TRUE(PrepareAndLock(lock, error)) << error;
    kernel.Failures["Disallocate"] = {EBUSY};
    EXPECT_FALSE(lock.Unlock(error));
    EXPECT_EQ(error, "cannot free virtual console 3: Device or resource busy");
    EXPECT_EQ(kernel.Front, former);
    EXPECT_FALSE(kernel.SwitchLocked);
    EXPECT_EQ(kernel.SysRq, 438);
    EXPECT_EQ(kernel.Level, 7);
}

TEST(ConsoleLockUnlockTest, OneLockAtATime) {
    TFakeConsole kernel, other;
    TConsoleLock lock(kernel), second(other);
    std::string error;
    ASSERT_TRUE(PrepareAndLock(lock, error)) << error;
    ASSERT_TRUE(second.Prepare(error)) << error;
    EXPECT_FALSE(second.Lock(error));
    EXPECT_EQ(error, "another lock holds the consoles");
    EXPECT_TRUE(other.SwitchLocked == false && other.Front == former);
    // The second's unlock leaves the first's lock alone.
    EXPECT_TRUE(second.Unlock(error));
    EXPECT_TRUE(kernel.SwitchLocked);
}

// The undo of an ending signal: switching first, then the console that was in front (no
// wait, no close, no free: the process is ending), SysRq and the level; once only.
TEST(ConsoleLockEndTest, UndoesSwitchingFirstAndOnce) {
    TFakeConsole kernel;
    TConsoleLock lock(kernel);
    std::string error;
    ASSERT_TRUE(PrepareAndLock(lock, error)) << error;
    kernel.Calls.clear();
    TConsoleLock::UndoForEnd();
    const std::vector<std::string> undo = {"UnlockSwitch", "Activate 2", "WriteSysRq 438",
                                           "SetConsoleLevel 7"};
    EXPECT_EQ(kernel.Calls, undo);
    EXPECT_EQ(kernel.Front, former);
    EXPECT_FALSE(kernel.SwitchLocked);
    EXPECT_EQ(kernel.SysRq, 438);
    EXPECT_EQ(kernel.Level, 7);
    TConsoleLock::UndoForEnd();
    EXPECT_EQ(kernel.Calls, undo);
}

// Each failure of the undo leaves the later steps to be tried all the same.
TEST(ConsoleLockEndTest, AFailedUndoStepStopsNoOther) {
    TFakeConsole kernel;
    TConsoleLock lock(kernel);
    std::string error;
    ASSERT_TRUE(PrepareAndLock(lock, error)) << error;
    kernel.Failures["UnlockSwitch"] = {EIO, 0, 1};
    TConsoleLock::UndoForEnd();
    EXPECT_EQ(kernel.SysRq, 438);
    EXPECT_EQ(kernel.Level, 7);
}

// An end in the middle of the steps undoes only what was done.
TEST(ConsoleLockEndTest, UndoesOnlyWhatWasDone) {
    TFakeConsole kernel;
    TConsoleLock lock(kernel);
    std::string error;
    ASSERT_TRUE(lock.Prepare(error)) << error;
    kernel.Failures["ReadSysRq"] = {EINTR};
    // The failure's own undo is what an end at that step would do; with no lock held the
    // signal's undo does nothing at all.
    EXPECT_FALSE(lock.Lock(error));
    kernel.Calls.clear();
    TConsoleLock::UndoForEnd();
    EXPECT_TRUE(kernel.Calls.empty());
    ExpectAsBefore(kernel);
}

TEST(ConsoleLockEndTest, WithoutALockDoesNothing) {
    TFakeConsole kernel;
    TConsoleLock lock(kernel);
    TConsoleLock::UndoForEnd();
    EXPECT_TRUE(kernel.Calls.empty());
}

}  // namespace
