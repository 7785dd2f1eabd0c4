# The command line of the real program: the help, the version and every refusal without a
# terminal (a refusal in a terminal touches it not at all); the screensaver alone, blank
# from its first frame, ended with 0 by a key, a mouse movement or Ctrl-C with the terminal
# restored; and --no-mouse, which never asks the terminal for mouse reports. These run the
# program in a pseudo-terminal of their own (tests/support/py/pty_run.py).
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "reliability"))
import reliability_case  # noqa: E402
from pty_run import RunEnv  # noqa: E402

TRY_HELP = "Try 'saver --help'."
# Any mouse mode switched on: clicks, drags, any motion, and the report encodings.
MOUSE_ON_RE = re.compile(rb"\x1b\[\?(?:[0-9]+;)*(?:9|100[0-6]|1015)(?:;[0-9]+)*h")
# Text only the main screen shows: the heap label and the desktop's shade.
MAIN_SCREEN_TEXTS = ("Available Heap block:".encode(), "\u2591".encode())

REFUSALS = [
    (["nonsense"], "saver: unexpected argument 'nonsense'"),
    (["--bogus"], "saver: unknown option '--bogus'"),
    (["-x"], "saver: unknown option '-x'"),
    (["--idle"], "saver: option '--idle' needs a number of seconds"),
    (["-t", "0"], "saver: invalid idle time '0': give a whole number of seconds from 1 to 900"),
    (["--idle=901"],
     "saver: invalid idle time '901': give a whole number of seconds from 1 to 900"),
    (["--screensaver=yes"], "saver: option '--screensaver' takes no value"),
    (["--idle=5", "-xs"], "saver: unknown option '-x'"),
    (["--idle=30", "-qb"], "saver: unknown option '-q'"),
    # A title sequence and line breaks reach the terminal escaped, never as themselves.
    (["-t", "a\x1b]0;x\x07b"],
     "saver: invalid idle time 'a\\e]0;x\\ab': give a whole number of seconds from 1 to 900"),
    (["one\ntwo\r"], "saver: unexpected argument 'one\\ntwo\\r'"),
    (["-t", "9" * 100000],
     f"saver: invalid idle time '{'9' * 40}'...: give a whole number of seconds from 1 to 900"),
]


class TCommandLineTest(reliability_case.TReliabilityCase):
    def RunPiped(self, *args):
        """The program with no terminal at all: input from /dev/null, output to pipes."""
        return subprocess.run([self.Program, *args], stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=20, env=RunEnv())

    def testHelpWithoutATerminal(self):
        for option in ("--help", "-h"):
            with self.subTest(option=option):
                result = self.RunPiped(option)
                self.assertEqual(result.returncode, 0)
                self.assertEqual(result.stderr, b"")
                text = result.stdout.decode()
                self.assertTrue(text.startswith("Usage: saver [OPTION]...\n"), text)
                for name in ("--idle SECONDS", "--screensaver", "--no-mouse", "--help",
                             "--version", "Alt-X", "Ctrl-C"):
                    self.assertIn(name, text)

    def testVersionWithoutATerminal(self):
        want = os.environ.get("SAVER_EXPECTED_VERSION")
        self.assertTrue(want, "SAVER_EXPECTED_VERSION (the project's version) is not set")
        for option in ("--version", "-V"):
            with self.subTest(option=option):
                result = self.RunPiped(option)
                self.assertEqual(result.returncode, 0)
                self.assertEqual(result.stdout, f"saver {want}\n".encode())
                self.assertEqual(result.stderr, b"")

    def testRefusalsWithoutATerminal(self):
        for args, problem in REFUSALS:
            with self.subTest(args=args):
                result = self.RunPiped(*args)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, b"")
                self.assertEqual(result.stderr.decode(), f"{problem}\n{TRY_HELP}\n")

    def testAllConsolesNeedThePrivilege(self):
        """Without CAP_SYS_TTY_CONFIG (root without it in its bounding set, or another user),
        the lock of every console and the unlock refuse in one line, before touching any
        console."""
        need = "saver: locking every console needs root or the capability CAP_SYS_TTY_CONFIG\n"
        unlock = ("saver: unlocking console switching needs root or the capability "
                  "CAP_SYS_TTY_CONFIG\n")
        setpriv = shutil.which("setpriv")
        self.assertIsNotNone(setpriv, "no setpriv (util-linux)")
        if os.geteuid() == 0:
            ways = [[setpriv, "--bounding-set=-sys_tty_config"],
                    [setpriv, "--reuid=65534", "--regid=65534", "--clear-groups"]]
        else:
            ways = [[]]
        for way in ways:
            for args, problem in ((["--all-consoles"], need), (["-la"], need),
                                  (["-a", "--fork"], need), (["--unlock-consoles"], unlock)):
                with self.subTest(way=way, args=args):
                    result = subprocess.run([*way, self.Program, *args],
                                            stdin=subprocess.DEVNULL, capture_output=True,
                                            timeout=20, env=RunEnv())
                    self.assertEqual(result.stderr.decode(), problem)
                    self.assertEqual(result.returncode, 1)
                    self.assertEqual(result.stdout, b"")

    def testARefusalLeavesTheTerminal(self):
        for args, problem in REFUSALS[:3]:
            with self.subTest(args=args):
                run = self.Start([self.Program, *args])
                self.assertEqual(run.WaitStatus("exited").Number, 2)
                self.assertEqual(run.Stderr.decode(), f"{problem}\n{TRY_HELP}\n")
                self.assertEqual(bytes(run.Output), b"", "it wrote to the terminal")
                self.assertEqual(run.TermiosProblems(), [])

    # The screensaver alone.
    def StartSaverOnly(self, *more):
        """Starts --screensaver and follows it until dots show, failing if anything but the
        saver was ever on the screen."""
        run = self.Start([self.Program, "--screensaver", *more])
        seen = []

        def DotsOrSomethingElse():
            if not run.Screen.AltActive:
                return False
            if not run.SaverShows():
                seen.append(run.Screen.Dump())
                return True
            return run.Screen.Find("·") is not None
        run.WaitFor(DotsOrSomethingElse, 20, "dots of the screensaver")
        self.assertEqual(seen, [], "something else than the saver was on the screen")
        for text in MAIN_SCREEN_TEXTS:
            self.assertNotIn(text, bytes(run.Output), "the main screen was drawn")
        return run

    def AssertEndsWithZero(self, run, data, what):
        run.Send(data)
        status = run.WaitStatus("exited", 10)
        self.assertEqual(status.Number, 0, f"{what} did not end it with 0")
        self.AssertRestored(run, f"after {what}")
        self.assertEqual(run.Stderr, b"")

    def testScreensaverBlankThenAKeyEnds(self):
        run = self.StartSaverOnly()
        self.assertTrue(MOUSE_ON_RE.search(bytes(run.Output)), "the saver asked for no mouse")
        self.AssertEndsWithZero(run, b"q", "a key")

    def testScreensaverEndsAtAMouseMovement(self):
        run = self.StartSaverOnly()
        self.AssertEndsWithZero(run, b"\x1b[<35;10;10M", "a mouse movement")

    def testScreensaverEndsAtCtrlC(self):
        run = self.StartSaverOnly()
        self.AssertEndsWithZero(run, b"\x03", "Ctrl-C")

    def testScreensaverWithoutTheMouse(self):
        run = self.StartSaverOnly("--no-mouse")
        output = bytes(run.Output)
        self.assertIsNone(MOUSE_ON_RE.search(output), "it asked for mouse reports")
        # Nor anything else that would outlast it if it were ended without a chance to
        # switch it back: bracketed paste on, auto-wrap off.
        self.assertNotIn(b"\x1b[?2004h", output)
        self.assertNotIn(b"\x1b[?7l", output)
        self.AssertEndsWithZero(run, b" ", "a key")

    def testNoMouseSendsNoMouseMode(self):
        run = self.Start([self.Program, "--no-mouse"])
        run.WaitMainScreen()
        run.Settle()
        output = bytes(run.Output)
        self.assertIsNone(MOUSE_ON_RE.search(output), f"it asked for mouse reports: {output!r}")
        run.Send(b"\x1bx")
        self.assertEqual(run.WaitStatus("exited").Number, 0)
        self.AssertRestored(run)
        self.assertIsNone(MOUSE_ON_RE.search(bytes(run.Output)))


if __name__ == "__main__":
    reliability_case.Main()
