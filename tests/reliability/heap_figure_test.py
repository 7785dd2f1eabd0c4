# The free-heap figure of the real program in a pseudo-terminal: it falls while the pop-up
# time dialog is open and rises again when the dialog closes, since every freed block counts
# as free at once; and opening and closing the dialog again brings it back to about the same
# figure. Not exactly: a buffer that grows with what the terminal sent in the meantime (the
# events waiting, the frame being composed) may take a few bytes more or less than the first
# time, so only a change of a good part of what the dialog takes would be a leak.
import re

import reliability_case

DIALOG_TITLE = "Screensaver Pop up time"


class THeapFigureTest(reliability_case.TReliabilityCase):
    def Figure(self, run):
        """The number right of the label at the right of the bottom row."""
        row = run.Screen.Row(run.Screen.Rows - 1)
        found = re.search(r"Available Heap block:\s*(\d+)", row)
        self.assertIsNotNone(found, f"no free-heap figure on the bottom row: {row!r}")
        return int(found.group(1))

    def OpenDialog(self, run):
        run.Send(b"\x1bf")
        run.WaitText("Exit")
        run.Send(b"s")
        run.WaitText(DIALOG_TITLE)
        run.Settle()

    def CloseDialog(self, run):
        run.Send(b"\x1b")
        run.WaitFor(lambda: run.Screen.Find(DIALOG_TITLE) is None, 10, "the dialog to close")
        run.Settle()

    def testRisesWhenTheDialogCloses(self):
        # Long enough that the saver stays away while the figures are read.
        run = self.Start([self.Program, "--idle", "900"])
        run.WaitMainScreen()
        run.Settle()
        start = self.Figure(run)
        self.OpenDialog(run)
        open_figure = self.Figure(run)
        self.CloseDialog(run)
        closed = self.Figure(run)
        self.assertLess(open_figure, start, "the figure did not fall when the dialog opened")
        self.assertGreater(closed, open_figure, "the figure did not rise when the dialog closed")
        dialog = closed - open_figure
        self.OpenDialog(run)
        open_again = self.Figure(run)
        self.assertLess(abs(open_again - open_figure), dialog // 4, "the dialog open again")
        self.CloseDialog(run)
        closed_again = self.Figure(run)
        self.assertGreater(closed_again, open_again, "the figure did not rise the second time")
        self.assertLess(abs(closed_again - closed), dialog // 4, "the dialog closed again")
        self.AssertQuitRestores(run)


if __name__ == "__main__":
    reliability_case.Main()
