# The lock in a pseudo-terminal, with PAM answered by pam_wrapper and pam_matrix, so that no
# real account is needed: only the right password (ASCII, or UTF-8 with spaces) ends it, with
# 0 and the terminal restored; wrong ones are told after a pause; no key, mouse report, paste,
# terminal reply, resize or stop gets past it; a huge paste, NUL bytes and terminal strings in
# the field leave it working; and the password never appears in what the program wrote.
# Failures that would leave a lock no password opens are refused before the screen is taken.
# libpam is mapped by the lock alone.
import os
import re
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "reliability"))
import reliability_case  # noqa: E402
from pam_matrix import TPamMatrix  # noqa: E402
from pty_run import RunEnv  # noqa: E402

PASSWORD = "right pw"
WRONG = "Wrong password."
CHECKING = "Checking..."


class TLockTest(reliability_case.TReliabilityCase):
    def Limited(self, argv, limitKb):
        """argv run under an address-space limit of limitKb (none for None)."""
        if limitKb is None:
            return argv
        return ["/bin/sh", "-c", f'ulimit -v {limitKb} && exec "$0" "$@"', *argv]

    def StartLock(self, password=PASSWORD, *more, cols=80, rows=25, limitKb=None, **env):
        self.pam = TPamMatrix(password)
        self.addCleanup(self.pam.Remove)
        run = self.Start(self.Limited([self.Program, "--lock", *more], limitKb), cols=cols,
                         rows=rows, env=RunEnv(**self.pam.Env(), **env))
        run.WaitFor(lambda: run.Screen.AltActive and run.SaverShows() and
                    run.Screen.Find("·") is not None, 20, "the saver's dots")
        return run

    def OpenBox(self, run, key=b"x"):
        run.Send(key)
        run.WaitText(f"Password for {self.pam.User}:", 10)

    def AssertLocked(self, run, what):
        run.Settle()
        self.assertEqual(run.Status.Kind, "running", f"{what} ended the lock")

    def SendWrong(self, run, text):
        """Sends text and Enter, and waits for the refusal after its pause."""
        run.Send(text + b"\r")
        run.WaitText(CHECKING, 10)
        run.WaitText(WRONG, 10)

    def AssertUnlocks(self, run, rest=None):
        """Sends the rest of the password (all of it by default) and Enter: the lock ends."""
        password = self.pam.Password
        run.Send((password if rest is None else rest).encode() + b"\r")
        self.assertEqual(run.WaitStatus("exited", 20).Number, 0)
        self.AssertRestored(run)
        self.assertEqual(run.Stderr, b"")
        output = bytes(run.Output)
        self.assertNotIn(password.encode(), output, "the password reached the terminal")
        for half in (password[:4], password[4:]):
            self.assertNotIn(half.encode(), output, "part of the password reached the terminal")

    def testTheRightPasswordEndsItWithZero(self):
        run = self.StartLock()
        self.OpenBox(run)
        self.AssertUnlocks(run)

    def testAUtf8PasswordWithSpaces(self):
        password = "gr\u00fc\u00df dich \u2603 \u4e2d"
        run = self.StartLock(password)
        self.OpenBox(run)
        self.AssertUnlocks(run)

    def testWrongEmptyAndOneLetterLongerDoNot(self):
        run = self.StartLock()
        self.OpenBox(run)
        for text in (b"wrong", b"", PASSWORD.encode() + b"s", PASSWORD.encode()[:-1],
                     PASSWORD.upper().encode()):
            with self.subTest(text=text):
                self.SendWrong(run, text)
                self.AssertLocked(run, repr(text))
        self.AssertUnlocks(run)

    def testNoKeyOrEventEndsIt(self):
        run = self.StartLock()
        inputs = [
            ("Ctrl-C", b"\x03"), ("Ctrl-Z", b"\x1a"), ("Ctrl-backslash", b"\x1c"),
            ("Ctrl-D", b"\x04"), ("Alt-X", b"\x1bx"), ("Esc", b"\x1b"), ("F10", b"\x1b[21~"),
            ("a click", b"\x1b[<0;40;12M\x1b[<0;40;12m"),
            ("a drag of the frame", b"\x1b[<0;30;9M\x1b[<32;5;3M\x1b[<0;5;3m"),
            ("the wheel", b"\x1b[<64;40;12M"),
            ("a cursor position report", b"\x1b[12;40R"),
            ("a device attributes reply", b"\x1b[?62;22c"), ("focus in and out", b"\x1b[I\x1b[O"),
            ("a paste with a line break", b"\x1b[200~right\rpw\r\x1b[201~"),
        ]
        # Each first at the saver, then with the box open.
        for where in ("the saver", "the box"):
            for name, data in inputs:
                with self.subTest(where=where, input=name):
                    run.Send(data)
                    self.AssertLocked(run, f"{name} at {where}")
                    self.assertEqual(run.Screen.Find("File"), None, "the desktop was drawn")
            if where == "the saver":
                self.OpenBox(run)
            run.Send(b"\x15")
        run.Send(b"\x15")
        self.AssertUnlocks(run)

    def testStopAndContinueKeepItLocked(self):
        run = self.StartLock()
        self.OpenBox(run)
        run.Send(b"righ")
        run.Kill(signal.SIGTSTP)
        run.WaitStatus("stopped", 10)
        run.Kill(signal.SIGCONT)
        run.WaitStatus("running", 10)
        run.WaitText(f"Password for {self.pam.User}:", 10)
        self.AssertLocked(run, "a stop and continue")
        # Typed before the stop, it may have been read, or given back with the terminal and
        # dropped: Ctrl-U makes the field empty either way.
        self.AssertUnlocks(run, "\x15" + PASSWORD)

    def testHugePastesAndNulBytesLeaveItWorking(self):
        run = self.StartLock()
        self.OpenBox(run)
        cases = [
            ("a megabyte pasted", b"\x1b[200~" + b"p" * (1 << 20) + b"\x1b[201~"),
            ("the password then a NUL byte and more", PASSWORD.encode() + b"\x00x"),
            ("a NUL byte pasted after the password",
             b"\x1b[200~" + PASSWORD.encode() + b"\x00tail\x1b[201~"),
            ("terminal strings pasted",
             b"\x1b[200~\x1b]0;title\x07\x1b[2J\x1b[?1049l\x1bP+q544e\x1b\\\x1b[201~"),
        ]
        for name, data in cases:
            with self.subTest(input=name):
                self.SendWrong(run, data)
                self.AssertLocked(run, name)
        self.AssertUnlocks(run)

    def testFiveWrongTriesTakeAtLeastFourSeconds(self):
        run = self.StartLock()
        self.OpenBox(run)
        start = time.monotonic()
        for i in range(5):
            self.SendWrong(run, f"guess{i}".encode())
        self.assertGreaterEqual(time.monotonic() - start, 4.0)
        self.AssertUnlocks(run)

    def testResizesWithTheBoxOpen(self):
        run = self.StartLock()
        self.OpenBox(run)
        run.Send(b"right")
        for cols, rows in ((1, 1), (300, 100), (2, 2), (44, 8), (43, 7), (200, 60), (80, 25)):
            with self.subTest(size=f"{cols}x{rows}"):
                run.Resize(cols, rows)
                run.Settle()
                self.AssertInside(run)
                self.AssertLocked(run, f"a resize to {cols} x {rows}")
        run.WaitText(f"Password for {self.pam.User}:", 10)
        self.AssertUnlocks(run, " pw")

    def testRefusedBeforeTheScreenIsTaken(self):
        pam = TPamMatrix(PASSWORD)
        self.addCleanup(pam.Remove)
        cases = [
            ("no terminal", pam.Env(), None, "saver: "),
            # Found before PAM is asked, so PAM needs no wrapper here.
            ("no user entry for the real user id", {}, 54321,
             "saver: no user entry for user id 54321"),
        ]
        for name, env, uid, said in cases:
            with self.subTest(case=name):
                result = subprocess.run(
                    [self.Program, "--lock"], stdin=subprocess.DEVNULL, capture_output=True,
                    timeout=20, env=RunEnv(**env),
                    preexec_fn=(lambda: os.setuid(uid)) if uid is not None else None)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stdout, b"")
                lines = result.stderr.decode().splitlines()
                self.assertEqual(len(lines), 1, result.stderr)
                self.assertTrue(lines[0].startswith(said), lines[0])

    def testOnlyTheLockLoadsPam(self):
        def Mapped(run):
            with open(f"/proc/{run.Pid}/maps") as maps:
                return "/libpam.so" in maps.read()
        for name, argv in (("desktop", [self.Program]),
                           ("screensaver", [self.Program, "--screensaver"])):
            with self.subTest(run=name):
                run = self.StartMainScreen(argv=argv) if name == "desktop" else self.Start(argv)
                if name == "screensaver":
                    run.WaitSaver()
                self.assertFalse(Mapped(run), f"the {name} mapped libpam")
                run.Kill(signal.SIGTERM)
                run.WaitStatus("signaled", 10)
        run = self.StartLock()
        self.assertTrue(Mapped(run), "the lock runs without libpam")
        self.OpenBox(run)
        self.AssertUnlocks(run)

    def testAnEndingSignalRestoresAndEnds(self):
        run = self.StartLock()
        self.OpenBox(run)
        run.Send(b"right")
        run.Kill(signal.SIGTERM)
        self.assertEqual(run.WaitStatus("signaled", 10).Number, signal.SIGTERM)
        self.AssertRestored(run)

    def CheckAHugeWindow(self, limitKb=None):
        """The largest window the kernel reports, 65535 x 65535, with the box open and with
        the saver alone: drawn in its top rows, where the box is centred (at column 32746) and
        the dots fall anywhere; the lock still opens with the password, a key ends the saver."""
        def WaitForAddress(run, mark, pattern, what):
            run.WaitFor(lambda: re.search(pattern, bytes(run.Output[mark:])), 20, what)

        with self.subTest(run="the lock"):
            run = self.StartLock(limitKb=limitKb)
            self.OpenBox(run)
            run.Send(b"right")
            mark = len(run.Output)
            # The screen read back stays 80 x 25: what lands beyond it is only counted.
            run.Resize(65535, 65535, model=False)
            WaitForAddress(run, mark, rb"\x1b\[27;32746H", "the box at the new size")
            self.AssertLocked(run, "the huge window")
            self.AssertUnlocks(run, " pw")
        with self.subTest(run="the saver alone"):
            run = self.Start(self.Limited([self.Program, "--screensaver"], limitKb))
            run.WaitFor(lambda: run.Screen.AltActive, 20, "the saver")
            mark = len(run.Output)
            run.Resize(65535, 65535, model=False)
            WaitForAddress(run, mark, rb"\x1b\[\d+;\d{4,5}H", "a dot beyond column 999")
            self.assertEqual(run.Status.Kind, "running", run.Stderr)
            run.Send(b" ")
            self.assertEqual(run.WaitStatus("exited").Number, 0, run.Stderr)
            self.AssertRestored(run)

    def testAHugeWindowKeepsItLocked(self):
        self.CheckAHugeWindow()

    def testAHugeWindowUnderAMemoryLimit(self):
        # Some eight times what the lock takes at 80 x 25, and far below what every cell of
        # the window would.
        self.CheckAHugeWindow(limitKb=65536)


if __name__ == "__main__":
    reliability_case.Main()
