# The lock in a pseudo-terminal, with PAM answered by pam_wrapper and pam_matrix, so that no
# real account is needed: only the right password (ASCII, or UTF-8 with spaces) ends it, with
# 0 and the terminal restored; wrong ones are told after a pause; no key, mouse report, paste,
# terminal reply, resize or stop gets past it; a huge paste, NUL bytes and terminal strings in
# the field leave it working; and the password never appears in what the program wrote.
# Failures that would leave a lock no password opens are refused before the screen is taken,
# an account whose entry says no password can open it too; where the entry cannot be read, a
# refusal tells how to end the lock from elsewhere. The terminal's signals (interrupt, quit,
# the stops) neither end nor stop it, whoever sends them to its process group; a module
# asking for a new password at authentication opens nothing; the process is closed to
# tracing before anything else. libpam is mapped by the lock alone.
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "reliability"))
import reliability_case  # noqa: E402
from pam_matrix import TPamMatrix  # noqa: E402
from pty_run import RunEnv  # noqa: E402

PASSWORD = "right pw"
WRONG = "Wrong password."
CHECKING = "Checking..."
# PAM's numbers for the statuses the test module answers.
PAM_SUCCESS, PAM_PERM_DENIED, PAM_NEW_AUTHTOK_REQD, PAM_ACCT_EXPIRED = 0, 6, 12, 13
TERMINAL_SIGNALS = (signal.SIGINT, signal.SIGQUIT, signal.SIGTSTP, signal.SIGTTIN,
                    signal.SIGTTOU)


def StatusModule(**statuses):
    """The test module's line arguments: what its authentication and account check answer."""
    module = os.environ.get("SAVER_STATUS_PAM_MODULE")
    if not module or not os.path.exists(module):
        raise AssertionError("SAVER_STATUS_PAM_MODULE does not name the test's PAM module")
    return module + "".join(f" {name}={number}" for name, number in statuses.items())


def Ignored(pid):
    """The signals the process ignores, from /proc/<pid>/status."""
    with open(f"/proc/{pid}/status") as status:
        mask = int(re.search(r"^SigIgn:\s*([0-9a-f]+)$", status.read(), re.M).group(1), 16)
    return {sig for sig in signal.Signals if mask & (1 << (sig - 1))}



class TLockTest(reliability_case.TReliabilityCase):
    def Limited(self, argv, limitKb):
        """argv run under an address-space limit of limitKb (none for None)."""
        if limitKb is None:
            return argv
        return ["/bin/sh", "-c", f'ulimit -v {limitKb} && exec "$0" "$@"', *argv]

    def StartLock(self, password=PASSWORD, *more, cols=80, rows=25, limitKb=None, pam=None,
                  preload=None, **env):
        self.pam = TPamMatrix(password, **(pam or {}))
        self.addCleanup(self.pam.Remove)
        variables = self.pam.Env()
        if preload:
            variables["LD_PRELOAD"] += ":" + preload
        with TPamMatrix.Starting():
            run = self.Start(self.Limited([self.Program, "--lock", *more], limitKb), cols=cols,
                             rows=rows, env=RunEnv(**variables, **env))
            run.WaitFor(lambda: run.Screen.AltActive and run.SaverShows() and
                        run.Screen.Find("·") is not None, 20, "the saver's dots")
        return run

    def OpenBox(self, run, key=b"x"):
        run.Send(key)
        run.WaitText(f"Password for {self.pam.User}:", 10)

    def WaitSaid(self, run, text, timeout=10):
        """Waits for text in the box's message, whose lines the box wraps at its blanks. Only
        what lies inside the box's sides is read: a saver's dot beside the box would come
        between two words of a wrapped line."""
        def Said():
            inside = []
            for y in range(run.Screen.Rows):
                row = run.Screen.Row(y)
                if row.count("\u2551") >= 2:
                    inside.append(row[row.index("\u2551") + 1:row.rindex("\u2551")])
            return text in " ".join(" ".join(inside).split())
        run.WaitFor(Said, timeout, repr(text))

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

    def testUtf8PasswordsWithNoCharset(self):
        # As over an ssh login that forwards no locale, the terminal sending UTF-8: each
        # password is taken as typed.
        cases = [("Stra\u00dfe-Zq7", {"LANG": "C"}), ("\u20acuro-Zq7", {"LANG": "POSIX"}),
                 ("\u043f\u0430\u0440\u043e\u043b\u044c-Zq7", {"LANG": None}),
                 ("\u0141\u00f3d\u017a-Zq7", {"LANG": "C.UTF-8", "LC_ALL": "C"})]
        for password, env in cases:
            with self.subTest(password=password, env=env):
                run = self.StartLock(password, **env)
                self.assertFalse(run.Screen.Utf8)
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
                # The account's entry says a password can open it: no way out is offered.
                self.assertIsNone(run.Screen.Find("Elsewhere"))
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

    def testTerminalSignalsKeepItLocked(self):
        # As xterm's "Send INT Signal" and the like do: to the process group of the program
        # the terminal runs, which under tmux holds the lock. None may end or stop it.
        run = self.StartLock()
        self.OpenBox(run)
        run.Send(b"righ")
        self.assertLessEqual(set(TERMINAL_SIGNALS), Ignored(run.Pid),
                             "the lock does not ignore every signal of the terminal")
        group = os.getpgid(run.Pid)
        for sig in TERMINAL_SIGNALS:
            with self.subTest(signal=sig.name):
                os.killpg(group, sig)
                self.AssertLocked(run, sig.name)
                self.assertTrue(run.Screen.AltActive, f"{sig.name} gave the terminal back")
        # SIGSTOP cannot be refused; continued, the lock is there as it was.
        run.Kill(signal.SIGSTOP)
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
        # A copy that the other user id may run: the build may lie in a folder only its
        # owner enters (a clone in /root).
        folder = tempfile.mkdtemp(prefix="saver-uid-")
        self.addCleanup(shutil.rmtree, folder, True)
        os.chmod(folder, 0o755)
        program = shutil.copy(self.Program, folder)
        os.chmod(program, 0o755)
        for name, env, uid, said in cases:
            with self.subTest(case=name):
                with TPamMatrix.Starting():
                    result = subprocess.run(
                        [program, "--lock"], stdin=subprocess.DEVNULL, capture_output=True,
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

    def testNewPasswordAtAuthOpensNothing(self):
        # A module in front of the stack that answers "new password required" from its
        # authentication: only the account check may say that, after a right password.
        first = f"auth sufficient {StatusModule(authenticate=PAM_NEW_AUTHTOK_REQD)}\n"
        run = self.StartLock(pam={"first": first})
        self.OpenBox(run)
        for text in (b"anything", PASSWORD.encode()):
            with self.subTest(password=text):
                run.Send(b"\x15" + text + b"\r")
                run.WaitText("could not be checked", 10)
                self.AssertLocked(run, f"{text!r} with a new password asked for")
        run.Kill(signal.SIGTERM)
        self.assertEqual(run.WaitStatus("signaled", 10).Number, signal.SIGTERM)
        self.AssertRestored(run)

    def testARefusedAccountSaysWhy(self):
        # The right password on an account the account check refuses: the box says so, not
        # "Wrong password.", and the lock stays; an expired password still opens it.
        cases = [("expired", PAM_ACCT_EXPIRED,
                  "The account is refused: User account has expired"),
                 ("denied", PAM_PERM_DENIED, "The account is refused: Permission denied")]
        for name, status, said in cases:
            with self.subTest(account=name):
                account = f"account required {StatusModule(account=status)}"
                run = self.StartLock(pam={"account": account})
                self.OpenBox(run)
                run.Send(PASSWORD.encode() + b"\r")
                self.WaitSaid(run, said)
                self.assertIsNone(run.Screen.Find(WRONG))
                self.AssertLocked(run, f"the right password on an account {name}")
                run.Kill(signal.SIGTERM)
                self.assertEqual(run.WaitStatus("signaled", 10).Number, signal.SIGTERM)
        account = f"account required {StatusModule(account=PAM_NEW_AUTHTOK_REQD)}"
        run = self.StartLock(pam={"account": account})
        self.OpenBox(run)
        self.AssertUnlocks(run)

    def testAccountsNoPasswordOpensAreRefusedFirst(self):
        cases = [("no password", "*", 'has no password ("*")'),
                 ("locked", "!$6$salt$hash", 'has its password locked ("!")'),
                 ("never set", "!", 'has its password locked ("!")'),
                 ("empty", "", "has no password, so no lock can hold it"),
                 ("expired in 1970", "$6$salt$hash:20000:0:99999:7::1:", "has expired")]
        for name, field, said in cases:
            with self.subTest(account=name):
                pam = TPamMatrix(PASSWORD, shadow=field)
                self.addCleanup(pam.Remove)
                with TPamMatrix.Starting():
                    run = self.Start([self.Program, "--lock"], env=RunEnv(**pam.Env()))
                    self.assertEqual(run.WaitStatus("exited", 20).Number, 1)
                self.assertEqual(bytes(run.Output), b"", "the terminal was touched")
                lines = run.Stderr.decode().splitlines()
                self.assertEqual(len(lines), 1, run.Stderr)
                self.assertIn(f'the account "{pam.User}" {said}', lines[0])
                self.assertNotIn("hash", lines[0], "the password field was shown")

    def testAnUnreadableEntryTellsTheWayOut(self):
        # No shadow entry the process may read (a user's lock, on most systems): whether a
        # password opens it is unknown, so a refusal says how to end it from elsewhere.
        run = self.StartLock(pam={"shadow": None})
        self.OpenBox(run)
        self.SendWrong(run, b"wrong")
        self.WaitSaid(run, f"Wrong password. Elsewhere, kill {run.Pid} ends the lock.")
        self.AssertUnlocks(run, "\x15" + PASSWORD)

    def testUndumpableAndUntracedFirst(self):
        # Under strace: the first thing the program does is to close itself to other
        # processes, before it reads anything or loads PAM; then, traced, it refuses to lock
        # and never touches the terminal.
        strace = shutil.which("strace")
        self.assertIsNotNone(strace, "strace is missing")
        pam = TPamMatrix(PASSWORD)
        self.addCleanup(pam.Remove)
        folder = tempfile.mkdtemp(prefix="saver-strace-")
        self.addCleanup(shutil.rmtree, folder, True)
        log = os.path.join(folder, "log")
        with TPamMatrix.Starting():
            run = self.Start([strace, "-o", log, "-e", "trace=!rt_sigprocmask", self.Program,
                              "--lock"], env=RunEnv(**pam.Env()))
            self.assertEqual(run.WaitStatus("exited", 30).Number, 1)
        self.assertEqual(bytes(run.Output), b"", "the terminal was touched")
        self.assertRegex(run.Stderr.decode(), r"saver: will not lock while process \d+ traces it")
        with open(log) as f:
            calls = f.read().splitlines()
        # What the program does from its own code on: after the loader and libc's start.
        first = next((i for i, call in enumerate(calls) if "PR_SET_DUMPABLE" in call), None)
        self.assertIsNotNone(first, "the program never made itself undumpable")
        self.assertIn("SUID_DUMP_DISABLE", calls[first])
        before = calls[:first]
        for call in before:
            self.assertNotRegex(call, r"^(ioctl|read|write)\((0|1|2),",
                                "the terminal was used before the process was closed")
            self.assertNotIn("libpam.so", call, "PAM was loaded before the process was closed")
            self.assertNotIn("/proc/self/status", call)
        self.assertTrue(any(re.search(r"RLIMIT_CORE, \{rlim_cur=0", call)
                            for call in calls[first:first + 3]), "core files still allowed")

    def testClosedBeforeTheTerminalIsTouched(self):
        # Not traced, as a user runs it: at the first look at the terminal, and at every one,
        # the process is no longer dumpable and leaves no core.
        probe = os.environ.get("SAVER_TERMINAL_PROBE")
        self.assertTrue(probe and os.path.exists(probe), "SAVER_TERMINAL_PROBE names no probe")
        folder = tempfile.mkdtemp(prefix="saver-probe-")
        self.addCleanup(shutil.rmtree, folder, True)
        log = os.path.join(folder, "log")
        run = self.StartLock(preload=probe, SAVER_PROBE_LOG=log)
        self.OpenBox(run)
        self.AssertUnlocks(run)
        with open(log) as f:
            looks = f.read().splitlines()
        self.assertTrue(any(look.startswith("isatty 0 ") for look in looks), looks)
        self.assertTrue(any(look.startswith("tcgetattr ") for look in looks), looks)
        for look in looks:
            self.assertTrue(look.endswith(" dumpable=0 core=0"), f"open at {look!r}: {looks}")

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
            # Row 27 when every row that the screen holds is drawn; fewer where memory is short.
            WaitForAddress(run, mark, rb"\x1b\[\d+;32746H", "the box at the new size")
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

    def testAHugeWindowInLittleMemory(self):
        # Room for the lock at 80 x 25 and not for the rows that the screen holds of the
        # window: fewer of them are drawn, and the lock goes on.
        self.CheckAHugeWindow(limitKb=16384)


if __name__ == "__main__":
    reliability_case.Main()
