# A thousand window changes between 1 x 1 and 300 x 100, as fast as they can be made, on the
# real program in a pseudo-terminal, with the main screen, the File menu or the saver
# showing: it keeps running, and after the last one (and the menu or saver closed) its screen
# is cell for cell what a fresh start at that size shows, but for the clock's time and the
# free-heap figure. And window changes made while it is stopped, in the saver alone and on the
# desktop: once it goes on, nothing it writes is for the size before.
import os
import random
import signal
import sys
import time

import reliability_case

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support",
                                "py"))
from vt_screen import TVtScreen  # noqa: E402

LAST = (100, 30)
# The cases not about the saver keep it away: window changes are no use of the program, and
# on a busy machine a storm lasts longer than the five seconds of the default pop-up time.
NO_SAVER = ["--idle", "900"]


class TResizeTest(reliability_case.TReliabilityCase):
    def Look(self, screen):
        """Rows of (character, style), the clock's time and the free-heap figure left out."""
        rows = [[(cell.Char, cell.Style) for cell in row] for row in screen.Cells]
        rows[0][-9:] = [None] * 9
        rows[-1][-10:-1] = [None] * 9
        return rows

    def Storm(self, run, then=None):
        real = run.Screen
        # Takes the output of the sizes in between, which no one screen could show; once the
        # output has settled at the last size it knows where the terminal's cursor is.
        sink = TVtScreen(*LAST, utf8=real.Utf8)
        run.Screen = sink
        sizes = random.Random(7)
        for i in range(1000):
            corner = [(1, 1), (300, 100), (1, 100), (300, 1)][i % 4] if i % 25 == 0 else None
            cols, rows = corner or (sizes.randint(1, 300), sizes.randint(1, 100))
            run.Resize(cols, rows, model=False)
            run.Pump(0)
        run.Resize(*LAST, model=False)
        if then:
            then()
        # Output made for an earlier size may still be on its way; it goes to the sink too.
        run.Settle()
        self.assertEqual(run.Status.Kind, "running", run.Stderr[-2000:])
        # A screen of the last size, filled by a full redraw, which Ctrl-L asks for.
        run.Screen = TVtScreen(*LAST, utf8=real.Utf8)
        run.Screen.AltActive = real.AltActive
        run.Screen.Modes = real.Modes
        run.Screen.SavedModes = real.SavedModes
        # The program may go on from where its cursor is, as a terminal's would.
        run.Screen.X, run.Screen.Y = sink.X, sink.Y

    def FreshStart(self):
        """The screen of a fresh start at the last size, taken before the case's own run, so
        that nothing slow comes between the end of its storm and its last key."""
        fresh = self.Start(argv=[self.Program] + NO_SAVER, cols=LAST[0], rows=LAST[1])
        fresh.WaitMainScreen()
        fresh.Settle()
        return fresh.Screen

    def AssertLikeAFreshStart(self, run, fresh):
        mark = run.Screen.Mark()
        run.Send(b"\x0c")
        run.WaitMainScreen()
        run.Settle()
        self.assertTrue(run.Screen.AllWrittenSince(mark), "cells left unwritten")
        self.assertEqual(self.Look(run.Screen), self.Look(fresh),
                         f"after the storm:\n{run.Screen.Dump()}\nfresh:\n{fresh.Dump()}")
        self.AssertInside(run)
        self.AssertQuitRestores(run)

    def testOnTheMainScreen(self):
        fresh = self.FreshStart()
        run = self.StartMainScreen(argv=[self.Program] + NO_SAVER)
        self.Storm(run)
        self.AssertLikeAFreshStart(run, fresh)

    def testWithTheMenuOpen(self):
        fresh = self.FreshStart()
        run = self.StartMainScreen(argv=[self.Program] + NO_SAVER)
        run.Send(b"\x1bf")
        run.WaitText("Screensaver")
        self.Storm(run)
        # The first window change closed the menu, so Esc finds the main screen; each lone Esc
        # once its timeout has passed.
        for _ in range(2):
            run.Send(b"\x1b")
            run.Settle()
        self.AssertLikeAFreshStart(run, fresh)

    def testInTheSaver(self):
        fresh = self.FreshStart()
        run = self.StartMainScreen()
        run.WaitSaver()
        # The saver's output never goes quiet: a key ends it before the screen is read. The
        # reference screen was taken first, so what comes between that key and Alt-X is one
        # redraw of the program's read back, well inside the five seconds of the pop-up time.
        self.Storm(run, then=lambda: run.Send(b" "))
        self.AssertLikeAFreshStart(run, fresh)

    def testNoFrameForAnOldSize(self):
        # Each round stops the program, takes all it wrote, changes the window's size a few
        # times and lets it go on: all it writes then is for the last size. A frame for the
        # size before, larger by turns, would reach beyond the screen.
        for name, args, end in [("the saver alone", ["--screensaver"], b" "),
                                ("the desktop", ["--idle", "900"], b"\x1bx")]:
            with self.subTest(name):
                run = self.Start(argv=[self.Program] + args)
                run.WaitFor(lambda: run.Screen.AltActive, 20, "the first screen")
                self.StopResizeAndContinue(run)
                run.Send(end)
                self.assertEqual(run.WaitStatus("exited").Number, 0)
                self.AssertRestored(run)

    def StopResizeAndContinue(self, run):
        sizes = random.Random(11)
        for turn in range(20):
            run.Kill(signal.SIGSTOP)
            self.assertEqual(run.WaitStatus("stopped").Number, signal.SIGSTOP)
            run.Settle(0.05)
            for _ in range(4):
                run.Resize(sizes.randint(5, 120), sizes.randint(3, 40))
            if turn % 2 == 0:
                run.Resize(sizes.randint(80, 120), sizes.randint(25, 40))
            else:
                run.Resize(sizes.randint(5, 20), sizes.randint(3, 8))
            run.Kill(signal.SIGCONT)
            run.WaitFor(lambda: run.Status.Kind == "running", 10, "the program to go on")
            end = time.monotonic() + 0.2
            while time.monotonic() < end:
                run.Pump(0.02)
            self.AssertInside(run)

if __name__ == "__main__":
    reliability_case.Main()
