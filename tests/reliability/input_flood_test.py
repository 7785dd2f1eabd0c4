# Floods of input on the real program in a pseudo-terminal: however much arrives, the program
# holds little of it at a time (its peak resident memory, read from /proc, stays near where it
# was), and it answers the key that follows soon after; a paste whose end never comes lets go
# of the keyboard and the mouse after a short silence.
import os
import time

import reliability_case
from pty_run import RunEnv

MEGABYTE = 1 << 20
# A generous bound that catches a queue growing with the input: an 8 MB flood held in memory
# as events takes well over a hundred megabytes.
MOST_GROWTH_KB = 24 * 1024


def QuietSanitizerEnv():
    """The sanitizers' allocator keeps freed memory aside for a while (256 MB by default);
    with little kept, resident memory shows what the program itself holds."""
    options = os.environ.get("ASAN_OPTIONS", "")
    return RunEnv(ASAN_OPTIONS=(options + ":" if options else "") + "quarantine_size_mb=4")


class TInputFloodTest(reliability_case.TReliabilityCase):
    def StartFlooded(self):
        run = self.StartMainScreen(env=QuietSanitizerEnv())
        # No idle pass comes while a flood lasts, and the first one after it counts the whole
        # flood as idle time: with the longest pop-up time the saver stays away, so that the
        # key after the flood reaches the screen it was meant for.
        self.OpenDialog(run)
        run.Send(b"900\x1bo")
        run.WaitFor(lambda: run.Screen.Find("Pop up after") is None, 20, "Ok to close the dialog")
        return run, run.ResidentKb()

    def OpenDialog(self, run):
        run.Send(b"\x1bfs")
        run.WaitText("Pop up after")
        run.Send(b"\t")  # from Help to the input line
        run.Settle()

    def AssertHeldLittle(self, run, before_kb):
        growth = run.PeakKb() - before_kb
        self.assertLess(growth, MOST_GROWTH_KB, f"peak resident memory grew by {growth} kB")

    def AssertEndsOnAltX(self, run, timeout=60):
        run.Send(b"\x1bx")
        self.assertEqual(run.WaitStatus("exited", timeout).Number, 0)
        self.AssertRestored(run)

    def testEightMBPastedOnMainScreen(self):
        run, before = self.StartFlooded()
        run.Send(b"\x1b[200~" + b"abc\r" * (2 * MEGABYTE) + b"\x1b[201~", timeout=300)
        # The menu opening shows the program got through the paste to the key after it.
        run.Send(b"\x1bf")
        run.WaitText("Screensaver", timeout=60)
        self.AssertHeldLittle(run, before)
        run.Send(b"\x1b\x1b")
        run.WaitFor(lambda: run.Screen.Find("Screensaver") is None, 20, "Esc to close the menu")
        self.AssertEndsOnAltX(run)

    def testEightMBPastedInTheDialog(self):
        run, before = self.StartFlooded()
        self.OpenDialog(run)
        run.Send(b"\x1b[200~" + b"0000000900" + b"9" * (8 * MEGABYTE) + b"\x1b[201~",
                 timeout=300)
        run.Send(b"\x1bo")
        run.WaitFor(lambda: run.Screen.Find("Pop up after") is None, 60, "Ok to close the dialog")
        self.AssertHeldLittle(run, before)
        self.AssertEndsOnAltX(run)

    def testEightMBTypedInTheDialog(self):
        run, before = self.StartFlooded()
        self.OpenDialog(run)
        run.Send(b"7" * (8 * MEGABYTE), timeout=300)
        run.Send(b"\x1b")
        run.WaitFor(lambda: run.Screen.Find("Pop up after") is None, 60, "Esc to close the dialog")
        self.AssertHeldLittle(run, before)
        self.AssertEndsOnAltX(run)

    def testEndlessPasteLetsGo(self):
        run = self.StartMainScreen()
        run.Send(b"\x1b[200~hello")
        run.Settle()
        # The silence that ends an open paste, reading the output meanwhile.
        quiet_until = time.monotonic() + 1.5
        run.WaitFor(lambda: time.monotonic() >= quiet_until, 10, "a silence of 1.5 s")
        # A click on "File" opens the menu, Esc twice closes it, Alt-X ends the program.
        x, y = run.Screen.Find("File")
        run.Send(f"\x1b[<0;{x + 1};{y + 1}M\x1b[<0;{x + 1};{y + 1}m".encode())
        run.WaitText("Screensaver")
        run.Send(b"\x1b\x1b")
        run.WaitFor(lambda: run.Screen.Find("Screensaver") is None, 20, "Esc to close the menu")
        self.AssertEndsOnAltX(run)


if __name__ == "__main__":
    reliability_case.Main()
