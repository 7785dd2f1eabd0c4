# What the real program sends to take the terminal and to give it back, in a pseudo-terminal:
# the cursor's shape only from a run that set it, and then put back; an xterm or an mlterm
# asked to send ESC for Meta and Alt with the user's own setting saved first and restored on
# every way out, and no other terminal asked; a terminal description with only one half of
# the alternate screen gets neither half, and a terminal that ignores the alternate screen is
# left with a clean one.
import os
import re
import shutil
import signal
import subprocess
import tempfile

import reliability_case
from pam_matrix import TPamMatrix
from pty_run import RunEnv

SHAPE_RE = re.compile(rb"\x1b\[(\d*) q")
META_SAVE, META_ON, META_RESTORE = b"\x1b[?1036;1039s", b"\x1b[?1036;1039h", b"\x1b[?1036;1039r"


class TSetupTest(reliability_case.TReliabilityCase):
    def OpenDialog(self, run):
        """The dialog, with the seconds field focused (Alt-P), so that its cursor shows."""
        run.Send(b"\x1bf")
        run.WaitText("Screensaver")
        run.Send(b"s")
        run.WaitText("Pop up after")
        run.Send(b"\x1bp")
        run.WaitFor(lambda: run.Screen.CursorVisible, 10, "the field's cursor")

    def AltX(self, run):
        run.Send(b"\x1bx")
        self.assertEqual(run.WaitStatus("exited").Number, 0)

    def Term(self, run):
        run.Kill(signal.SIGTERM)
        self.assertEqual(run.WaitStatus("signaled").Number, signal.SIGTERM)

    # The cursor's shape.
    def testCursorShapeOnlyIfItSetIt(self):
        def SaverAlone(run):
            run.WaitFor(lambda: run.Screen.AltActive, 20, "the saver")
            run.Send(b" ")
            self.assertEqual(run.WaitStatus("exited").Number, 0)

        def MainScreenOnly(run):
            run.WaitMainScreen()
            self.AltX(run)

        def SignalOnTheMainScreen(run):
            run.WaitMainScreen()
            self.Term(run)

        def DialogThenAltX(run):
            run.WaitMainScreen()
            self.OpenDialog(run)
            run.Send(b"\x1b")
            run.WaitFor(lambda: run.Screen.Find("Pop up after") is None, 10, "the dialog to go")
            self.AltX(run)

        def DialogThenSignal(run):
            run.WaitMainScreen()
            self.OpenDialog(run)
            self.Term(run)

        cases = [("the saver alone", ["--screensaver"], SaverAlone, False),
                 ("the main screen, Alt-X", [], MainScreenOnly, False),
                 ("the main screen, SIGTERM", [], SignalOnTheMainScreen, False),
                 ("the field's cursor, then Alt-X", [], DialogThenAltX, True),
                 ("the field's cursor, then SIGTERM", [], DialogThenSignal, True)]
        for name, args, script, shaped in cases:
            with self.subTest(name):
                run = self.Start(argv=[self.Program] + args)
                script(run)
                shapes = SHAPE_RE.findall(bytes(run.Output))
                if shaped:
                    self.assertIn(b"0", shapes, "the shape was not put back")
                    self.assertEqual(shapes[-1], b"0", f"shapes sent: {shapes}")
                    self.assertGreater(len(shapes), 1)
                else:
                    self.assertEqual(shapes, [], "a run that never set the shape sent one")
                self.AssertRestored(run)

    # Meta and Alt in an xterm.
    def AssertMetaAround(self, run, when):
        out = bytes(run.Output)
        self.assertIn(META_SAVE, out, f"the user's setting not saved ({when})")
        self.assertLess(out.index(META_SAVE), out.index(META_ON), "set before it was saved")
        self.assertGreater(out.rindex(META_RESTORE), out.rindex(META_ON),
                           f"not given back ({when})")

    def testXtermSendsEscForMeta(self):
        def AltX(run):
            self.AltX(run)

        def Hangup(run):
            run.Kill(signal.SIGHUP)
            self.assertEqual(run.WaitStatus("signaled").Number, signal.SIGHUP)

        for name, end in [("Alt-X", AltX), ("SIGTERM", self.Term), ("SIGHUP", Hangup)]:
            with self.subTest(name):
                run = self.StartMainScreen()
                self.assertEqual(run.Screen.Modes & {1036, 1039}, {1036, 1039},
                                 "Meta does not send ESC while it runs")
                end(run)
                self.AssertMetaAround(run, name)
                self.AssertRestored(run)

    def testAStopGivesMetaBackAndRetakes(self):
        run = self.StartMainScreen()
        run.Send(b"\x1a")
        self.assertEqual(run.WaitStatus("stopped").Number, signal.SIGTSTP)
        run.Settle()
        self.AssertRestored(run, "while stopped")
        run.Foreground()
        run.WaitFor(lambda: run.Screen.Modes & {1036, 1039} == {1036, 1039}, 20,
                    "Meta sending ESC again")
        # Saved again after the give-back, so that the user's setting of the time between
        # is what comes back.
        out = bytes(run.Output)
        self.assertEqual(out.count(META_SAVE), 2)
        self.AltX(run)
        self.AssertRestored(run)

    def testOnlyTakersAreAskedForMeta(self):
        # Those that send the eighth bit for Meta and take the modes (xterm, mlterm), and no
        # terminal that translates keys itself or knows nothing of xterm's save and restore.
        for term, asked in [("xterm", True), ("xterm-256color", True), ("mlterm", True),
                            ("mlterm-256color", True), ("screen-256color", False),
                            ("screen.mlterm", False), ("tmux-256color", False),
                            ("linux", False), ("rxvt-unicode", False),
                            ("st-256color", False), ("vt220", False)]:
            with self.subTest(term):
                run = self.Start(env=RunEnv(TERM=term))
                run.WaitFor(lambda: run.Screen.Find("Available Heap block:") is not None, 30,
                            "the main screen")
                if asked:
                    self.assertEqual(run.Screen.Modes & {1036, 1039}, {1036, 1039},
                                     f"{term}: Meta does not send ESC while it runs")
                self.AltX(run)
                out = bytes(run.Output)
                self.assertEqual(b"1036" in out, asked, f"{term}: Meta modes sent: {asked}")
                self.assertEqual(b"1039" in out, asked)
                if asked:
                    self.AssertMetaAround(run, term)
                self.AssertRestored(run)

    def testTheSaverAloneLeavesMetaAlone(self):
        run = self.Start(argv=[self.Program, "--screensaver"])
        run.WaitFor(lambda: run.Screen.AltActive, 20, "the saver")
        run.Send(b"x")
        self.assertEqual(run.WaitStatus("exited").Number, 0)
        self.assertNotIn(b"1036", bytes(run.Output))

    # A terminal that takes the alternate screen's modes and keeps one screen, as a remote
    # shell that keeps its own copy of the screen does: every way out leaves it clean.
    def testOneScreenIsLeftClean(self):
        pam = TPamMatrix("right pw")
        self.addCleanup(pam.Remove)
        shown = {"main": "Available Heap block:", "saver": "·",
                 "lock": f"Password for {pam.User}:"}

        def AltX(run):
            self.AltX(run)

        def KeyEndsTheSaver(run):
            run.Send(b"x")
            self.assertEqual(run.WaitStatus("exited").Number, 0)

        def TermInTheDialog(run):
            run.Send(b"\x1bf")
            run.WaitText("Screensaver")
            run.Send(b"s")
            run.WaitText("Pop up after")
            self.Term(run)

        def Unlock(run):
            run.Send(b"x")
            run.WaitText(shown["lock"], 10)
            run.Send(pam.Password.encode() + b"\r")
            self.assertEqual(run.WaitStatus("exited", 20).Number, 0)

        def StopThenAltX(run):
            run.Send(b"\x1a")
            self.assertEqual(run.WaitStatus("stopped").Number, signal.SIGTSTP)
            run.Settle()
            self.AssertBlank(run, "while stopped")
            run.Foreground()
            run.WaitText(shown["main"])
            self.AltX(run)

        cases = [("the main screen, Alt-X", [], "main", AltX),
                 ("the dialog, SIGTERM", [], "main", TermInTheDialog),
                 ("a stop, then Alt-X", [], "main", StopThenAltX),
                 ("the saver alone, a key", ["--screensaver"], "saver", KeyEndsTheSaver),
                 ("the lock, the right password", ["--lock"], "saver", Unlock)]
        for name, args, first, script in cases:
            with self.subTest(name):
                run = self.Start(argv=[self.Program] + args, alt_screen=False,
                                 env=RunEnv(**pam.Env()) if "--lock" in args else None)
                run.WaitText(shown[first], 30)
                self.assertFalse(run.Screen.AltActive)
                script(run)
                self.AssertBlank(run, "at the end")
                self.assertEqual((run.Screen.X, run.Screen.Y), (0, 0),
                                 "the shell's next line is not at the top left")
                self.AssertRestored(run)

    def AssertBlank(self, run, when):
        self.assertEqual({run.Screen.Row(y).strip() for y in range(run.Screen.Rows)}, {""},
                         f"the program's screen is left {when}:\n{run.Screen.Dump()}")

    # Half an alternate screen.
    def testHalfAnAltScreenIsNeitherHalf(self):
        folder = tempfile.mkdtemp(prefix="saver-terminfo-")
        self.addCleanup(shutil.rmtree, folder)
        source = os.path.join(folder, "half.src")
        with open(source, "w") as entry:
            entry.write("xterm-smcup-only|xterm with smcup but no rmcup,\n"
                        "\trmcup@, use=xterm-256color,\n"
                        "xterm-rmcup-only|xterm with rmcup but no smcup,\n"
                        "\tsmcup@, use=xterm-256color,\n")
        subprocess.run(["tic", "-x", "-o", folder, source], check=True, capture_output=True)
        for term in ("xterm-smcup-only", "xterm-rmcup-only"):
            with self.subTest(term):
                run = self.Start(env=RunEnv(TERM=term, TERMINFO=folder))
                run.WaitFor(lambda: run.Screen.Find("Available Heap block:") is not None, 30,
                            "the main screen")
                self.assertFalse(run.Screen.AltActive)
                self.AltX(run)
                self.assertNotIn(b"1049", bytes(run.Output))
                # No alternate screen: the shell gets a clean one instead.
                self.assertEqual({run.Screen.Row(y).strip() for y in range(run.Screen.Rows)},
                                 {""}, run.Screen.Dump())
                self.AssertRestored(run)


if __name__ == "__main__":
    reliability_case.Main()
