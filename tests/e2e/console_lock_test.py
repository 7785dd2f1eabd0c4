# The lock of every virtual console on the real Linux console of a virtual machine
# (console_vm.py): started by root from the machine's serial shell, typed at on the emulated
# keyboard, the consoles, SysRq and the log level read back from the kernel.
#   python3 tests/e2e/console_lock_test.py build/app/saver TConsoleLockTest.testTheRightPassword
# Each case boots a machine of its own.
import os
import re
import sys

from console_vm import TEST_PASSWORD, TEST_USER, TConsoleVm

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support",
                                "py"))
from program_case import Main, TProgramCase  # noqa: E402

# Generous: TCG emulates every instruction, on a machine that may be running other tests.
TIMEOUT = 30
BOX = f"Password for {TEST_USER}:"
# The keys that switch consoles: each must go nowhere while the lock holds. Alt-F1 comes last:
# were switching free, console 1 would be in front at the end, whatever the others did.
SWITCH_KEYS = [("alt", "left"), ("alt", "right")] + [("alt", f"f{n}") for n in range(2, 7)] + [
    ("alt", "f1")]
NEED = "saver: locking every console needs root or the capability CAP_SYS_TTY_CONFIG"


class TConsoleLockTest(TProgramCase):
    def setUp(self):
        super().setUp()
        self.vm = TConsoleVm(self.Program, console_messages=True)
        self.addCleanup(self.vm.Kill)
        # What the machine had before any lock, to compare with after.
        self.sysrq = self.Read("/proc/sys/kernel/sysrq")
        self.assertNotEqual(self.sysrq, "0", "SysRq is off before the lock: nothing to show")
        # Every message on the console, so that one that is kept off it shows the lock did so.
        self.vm.Check("dmesg -n 8")
        self.level = self.Level()

    # What the kernel says.
    def Read(self, path):
        return self.vm.Check(f"cat {path}").strip()

    def Level(self):
        return self.Read("/proc/sys/kernel/printk").split()[0]

    def Active(self):
        return int(self.vm.ActiveConsole().removeprefix("tty"))

    def Allocated(self, console):
        """Whether the console exists: /dev/vcsN cannot be read for one that is freed."""
        status, _ = self.vm.Shell(f"cat /dev/vcs{console} >/dev/null")
        return status == 0

    def WaitUntil(self, condition, what):
        self.vm.WaitFor(lambda _: condition(), TIMEOUT, what)

    # The lock.
    def StartLock(self, *more):
        """Starts the lock from the root shell, in the background; its pid. Returns once it
        holds: another console in front, SysRq off, the log level low, the box's dots up."""
        pid = self.vm.Check(f"saver --all-consoles {' '.join(more)} >/tmp/lock.out "
                            "2>/tmp/lock.err & echo $!").strip()
        self.WaitUntil(lambda: self.Active() != 1 and self.Read("/proc/sys/kernel/sysrq") == "0"
                       and self.Level() == "1", "the lock to hold")
        self.lockConsole = self.Active()
        self.WaitLockDrawn()
        return pid

    def WaitLockDrawn(self):
        """Waits for the lock's first dots on its console, which was blank: the lock has its
        terminal, and drops no key typed from now on."""
        self.WaitLockScreen(lambda g: any(r.strip() for r in g.Text()), "the lock's dots")

    def WaitLockScreen(self, predicate, what):
        return self.vm.WaitFor(predicate, TIMEOUT, what, self.lockConsole)

    def OpenBox(self):
        self.vm.Key("spc")
        return self.WaitLockScreen(lambda g: g.Find(BOX) is not None, "the password box")

    def Status(self, pid):
        """The lock's exit status, once it has ended."""
        status, _ = self.vm.Shell(f"wait {pid}")
        return status

    def AssertGivenBack(self, what):
        """Everything as it was: console 1 in front with its text, switching free, SysRq and
        the log level as before, the lock's console freed."""
        with self.subTest(what=what):
            self.WaitUntil(lambda: self.Active() == 1, f"console 1 back after {what}")
            grab = self.vm.Grab(1)
            self.assertIsNotNone(grab.Find("before-the-lock"), grab.Dump())
            self.assertEqual(self.Read("/proc/sys/kernel/sysrq"), self.sysrq)
            self.assertEqual(self.Level(), self.level)
            self.vm.Key("alt", "f2")
            self.WaitUntil(lambda: self.Active() == 2, f"Alt-F2 to switch after {what}")
            self.vm.Key("alt", "f1")
            self.WaitUntil(lambda: self.Active() == 1, f"Alt-F1 to switch after {what}")

    def MarkConsoleOne(self):
        """Puts text on console 1 that must be there again after the lock."""
        self.vm.Type("echo before-the-lock\n")
        # The line typed and what echo wrote.
        self.vm.WaitFor(lambda g: sum(r.count("before-the-lock") for r in g.Text()) >= 2,
                        TIMEOUT, "the text on console 1")

    def testTheRightPasswordGivesEverythingBack(self):
        self.MarkConsoleOne()
        # The keys and messages work before the lock, so that their silence under it counts.
        self.vm.Check("dmesg -c >/dev/null")
        self.vm.Key("alt", "sysrq", "h")
        self.WaitUntil(lambda: "HELP" in self.vm.Check("dmesg"), "SysRq's help before the lock")
        self.vm.Check("echo kernel-says-before >/dev/kmsg")
        self.vm.WaitFor(lambda g: g.Find("kernel-says-before") is not None, TIMEOUT,
                        "a kernel message on console 1 before the lock")
        self.vm.Check("dmesg -c >/dev/null")

        pid = self.StartLock()
        self.assertNotIn(self.lockConsole, (1, 2))
        for keys in SWITCH_KEYS:
            self.vm.Key(*keys)
            self.assertEqual(self.Active(), self.lockConsole, f"{keys} switched the console")
        self.vm.Key("alt", "sysrq", "h")
        self.vm.Check("echo kernel-says-under-the-lock >/dev/kmsg")
        # The keyboard takes its keys in order: once the box is up, the ones before have done
        # whatever they were going to do.
        grab = self.OpenBox()
        self.assertEqual(self.Active(), self.lockConsole, "a key switched the console")
        # Drawn in the new console's UTF-8, though root's shell here has no locale at all.
        self.assertIsNotNone(grab.Find("═ Locked ═"), grab.Dump())
        # Both are in the kernel's log: the message, and no SysRq help (the keys are off).
        log = self.vm.Check("dmesg")
        self.assertIn("kernel-says-under-the-lock", log)
        self.assertNotIn("HELP", log)
        self.assertIsNone(grab.Find("kernel-says-under-the-lock"), grab.Dump())
        self.assertIsNone(grab.Find("HELP"), grab.Dump())

        self.vm.Type("not the password\n")
        self.WaitLockScreen(lambda g: g.Find("Wrong password.") is not None, "the refusal")
        self.assertEqual(self.Active(), self.lockConsole)
        self.assertEqual(self.Read("/proc/sys/kernel/sysrq"), "0")

        # Told after the pause, with the field empty for the next try.
        self.vm.Type(TEST_PASSWORD + "\n")
        self.AssertGivenBack("the right password")
        self.assertEqual(self.Status(pid), 0, self.Read("/tmp/lock.err"))
        self.assertEqual(self.Read("/tmp/lock.err"), "")
        self.assertFalse(self.Allocated(self.lockConsole), "the lock's console was not freed")
        # SysRq works again.
        self.vm.Key("alt", "sysrq", "h")
        self.WaitUntil(lambda: "HELP" in self.vm.Check("dmesg"), "SysRq's help after the lock")

    def testEndingSignalsUndoEverything(self):
        self.MarkConsoleOne()
        for name, number in (("TERM", 15), ("HUP", 1), ("SEGV", 11)):
            pid = self.StartLock()
            self.OpenBox()
            self.vm.Check(f"kill -{name} {pid}")
            self.assertEqual(self.Status(pid), 128 + number, name)
            self.AssertGivenBack(f"SIG{name}")

    def testKillAndTheWayBack(self):
        """SIGKILL cannot be caught: switching stays locked, until --unlock-consoles from a
        root shell frees it, as the manual page says."""
        self.MarkConsoleOne()
        pid = self.StartLock()
        self.vm.Check(f"kill -KILL {pid}")
        self.assertEqual(self.Status(pid), 128 + 9)
        self.vm.Key("alt", "f1")
        self.vm.Key("spc")
        # The key reached the lock's console, which nothing reads any more.
        self.assertEqual(self.Active(), self.lockConsole)
        self.assertEqual(self.vm.Check("saver --unlock-consoles; echo rc=$?").strip(), "rc=0")
        self.vm.Check(f"chvt 1; sysctl -w kernel.sysrq={self.sysrq}; dmesg -n {self.level}")
        self.AssertGivenBack("--unlock-consoles")

    def testRefusalsChangeNothing(self):
        """Without the privilege; and with no one whose password could open it: no logind
        here, console 1 given back to root, and root's account without a password."""
        refusals = [
            ("without the privilege", f"su {TEST_USER} -c 'saver --all-consoles'", NEED),
            ("with no one to ask", "chown root /dev/tty1 && "
             "sed -i 's/^root:[^:]*:/root:*:/' /etc/shadow && saver --all-consoles",
             'saver: the account "root" has no password ("*"): none opens the lock'),
        ]
        for what, command, problem in refusals:
            with self.subTest(what=what):
                status, out = self.vm.Shell(command)
                self.assertEqual(status, 1, out)
                self.assertEqual(out.strip(), problem)
                self.assertEqual(self.Active(), 1)
                self.assertEqual(self.Read("/proc/sys/kernel/sysrq"), self.sysrq)
                self.assertEqual(self.Level(), self.level)
                self.vm.Key("alt", "f2")
                self.WaitUntil(lambda: self.Active() == 2, f"Alt-F2 to switch {what}")
                self.vm.Key("alt", "f1")
                self.WaitUntil(lambda: self.Active() == 1, f"Alt-F1 to switch {what}")

    def testRootsPasswordWithNoOneAtTheConsole(self):
        """No logind here, and console 1 given back to root: root's password opens it."""
        self.MarkConsoleOne()
        self.vm.Check("chown root /dev/tty1")
        pid = self.StartLock()
        self.vm.Key("spc")
        self.WaitLockScreen(lambda g: g.Find("Password for root:") is not None, "root's box")
        self.vm.Type(TEST_PASSWORD + "\n")
        self.AssertGivenBack("root's password")
        self.assertEqual(self.Status(pid), 0, self.Read("/tmp/lock.err"))

    def testForkReturnsOnceLocked(self):
        self.MarkConsoleOne()
        out = self.vm.Check("saver --all-consoles --fork 2>/tmp/lock.err; echo rc=$?; "
                            "cat /sys/class/tty/tty0/active /proc/sys/kernel/sysrq; "
                            "cut -f1 /proc/sys/kernel/printk")
        rc, active, sysrq, level = out.split()
        # When the command has returned, the last step is taken already.
        self.assertEqual(rc, "rc=0")
        self.assertNotEqual(active, "tty1")
        self.assertEqual((sysrq, level), ("0", "1"))
        self.lockConsole = int(active.removeprefix("tty"))
        # No wait for the dots: the lock has its terminal already, and drops no key.
        self.vm.Key("alt", "f1")
        # A second lock cannot bring its console to the front: it says so and leaves the
        # first one holding.
        status, out = self.vm.Shell("saver --all-consoles")
        self.assertEqual(status, 1, out)
        self.assertRegex(out.strip(), r"^saver: virtual console \d+ did not come to the front: "
                         r"is another lock holding the consoles\?$")
        self.assertEqual(self.Active(), self.lockConsole)
        self.assertEqual(self.Read("/proc/sys/kernel/sysrq"), "0")
        self.OpenBox()
        self.assertEqual(self.Active(), self.lockConsole, "Alt-F1 switched the console")
        self.vm.Type(TEST_PASSWORD + "\n")
        self.AssertGivenBack("the password to the forked lock")


if __name__ == "__main__":
    Main()
