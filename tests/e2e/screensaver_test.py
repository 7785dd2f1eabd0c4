# The screensaver in a real terminal: it comes after the idle time, turns the screen black with
# coloured dots, and a key or a mouse movement brings the main screen back exactly; the File
# menu's dialog changes the idle time.
import time

import saver_case
from saver_screens import (DotColours, IsMainScreen, IsSaverScreen, RestoredParts,
                           ClockSeconds)

# The program starts with a pop-up time of 5 s: the saver comes 5 to 6 s after the last event.
NOT_BEFORE = 4.0
BY = 14.0


class TScreenSaverTest(saver_case.TSaverCase):
    def HoldMainScreen(self, seconds, what):
        """Fails if the main screen goes away within the next seconds."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            grab = self.pane.Grab()
            self.assertTrue(IsMainScreen(grab), f"{what}; the screen:\n{grab.Dump()}")
            time.sleep(0.1)

    def WaitColouredSaver(self, start):
        """Waits for the saver, then for dots in several colours; returns the saver's delay."""
        self.WaitSaver(BY)
        delay = time.monotonic() - start
        self.pane.WaitFor(lambda g: IsSaverScreen(g) and len(DotColours(g)) >= 3, 15,
                          "dots of at least three colours on the black screen")
        return delay

    def testComesWhenIdleAKeyRestores(self):
        before = self.StartProgram()
        start = time.monotonic()
        self.HoldMainScreen(NOT_BEFORE, f"the saver came before {NOT_BEFORE} s of idle time")
        self.WaitColouredSaver(start)
        # Alt-X only ends the saver: the key is consumed, the program goes on.
        self.pane.Keys("M-x")
        after = self.WaitMainScreen(5, "the main screen after a key")
        self.assertEqual(RestoredParts(after), RestoredParts(before),
                         f"the screen came back different:\n{after.Dump()}")
        shown = ClockSeconds(after)
        self.pane.WaitFor(lambda g: ClockSeconds(g) not in (None, shown), 3.5,
                          "the clock to tick again after the saver")
        self.assertFalse(any("EXIT:" in row for row in self.pane.Grab().Text()),
                         "the key that ended the saver also ended the program")

    def testMouseMovementEndsIt(self):
        before = self.StartProgram()
        flags = self.pane.Flags(["mouse_all_flag", "mouse_sgr_flag"])
        self.assertEqual(flags, {"mouse_all_flag": "1", "mouse_sgr_flag": "1"},
                         "the program should ask for every mouse motion in SGR form")
        self.WaitColouredSaver(time.monotonic())
        # A motion without buttons (35) over some cell.
        self.pane.MouseSgr(35, 10, 10)
        after = self.WaitMainScreen(5, "the main screen after a mouse movement")
        self.assertEqual(RestoredParts(after), RestoredParts(before),
                         f"the screen came back different:\n{after.Dump()}")

    def testIdleTwoBringsItAfterTwoSeconds(self):
        self.StartProgram(args=("--idle", "2"))
        start = time.monotonic()
        self.HoldMainScreen(1.5, "the saver came before 1.5 s of idle time")
        self.WaitSaver(6)
        # Between 2 and 3 s after the last event, give or take the polling of the pane.
        delay = time.monotonic() - start
        self.assertLess(delay, 4.5)

    def testCtrlCEndsOnlyTheSaver(self):
        before = self.StartProgram(args=("--idle", "1"))
        self.WaitSaver(BY)
        self.pane.Keys("C-c")
        after = self.WaitMainScreen(5, "the main screen after Ctrl-C")
        self.assertEqual(RestoredParts(after), RestoredParts(before),
                         f"the screen came back different:\n{after.Dump()}")
        self.assertFalse(any("EXIT:" in row for row in self.pane.Grab().Text()),
                         "the Ctrl-C that ended the saver also ended the program")
        self.pane.Keys("C-c")
        self.assertEqual(self.WaitExit(), 0)

    def testCtrlCDoesNothingInTheDialog(self):
        self.StartProgram()
        self.pane.Keys("M-f")
        self.pane.WaitFor(lambda g: g.Find("Screensaver") is not None, 5, "the File menu")
        self.pane.Keys("Down", "Enter")
        opened = self.pane.WaitFor(lambda g: g.Find("Screensaver Pop up time") is not None, 5,
                                   "the pop-up time dialog")
        # On Help, then in the input line; for a second the desktop and the dialog on it stay
        # as they were (the input line still showing 5) and the program runs on.
        self.pane.Keys("C-c", "Tab", "C-c")
        deadline = time.monotonic() + 1.0
        while time.monotonic() < deadline:
            grab = self.pane.Grab()
            self.assertEqual(grab.Text()[1:-1], opened.Text()[1:-1],
                             f"the dialog changed:\n{grab.Dump()}")
            self.assertFalse(any("EXIT:" in row for row in grab.Text()),
                             "Ctrl-C ended the program")
            time.sleep(0.1)
        self.pane.Keys("Escape")
        self.WaitMainScreen(5, "the main screen after Esc")
        self.pane.Keys("M-x")
        self.assertEqual(self.WaitExit(), 0)

    def testDialogSetsTenSeconds(self):
        self.StartProgram()
        self.pane.Keys("M-f")
        self.pane.WaitFor(lambda g: g.Find("Screensaver") is not None, 5, "the File menu")
        self.pane.Keys("Down", "Enter")
        grab = self.pane.WaitFor(lambda g: g.Find("Screensaver Pop up time") is not None, 5,
                                 "the pop-up time dialog")
        self.assertIsNotNone(grab.Find(" 5 "), f"the dialog should show 5:\n{grab.Dump()}")
        # The dialog opens on Help; Tab reaches the input line.
        self.pane.Keys("Tab", "End", "BSpace", "BSpace", "BSpace")
        self.pane.Literal("10")
        self.pane.WaitFor(lambda g: g.Find(" 10 ") is not None, 5, "10 in the input line")
        self.pane.Keys("Tab", "Enter")
        self.WaitMainScreen(5, "the main screen after Ok")
        start = time.monotonic()
        self.HoldMainScreen(8.5, "the saver came before 10 s of idle time")
        delay = self.WaitColouredSaver(start)
        self.assertGreater(delay, 8.5)


if __name__ == "__main__":
    saver_case.Main()
