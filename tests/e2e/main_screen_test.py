# The main screen as a person sees it in a real terminal: layout and colours at 25 and 50
# rows, and the clock showing the local time and ticking.
import time

import saver_case
from saver_screens import ClockSeconds, MainScreenProblems, SecondsNow


class TMainScreenTest(saver_case.TSaverCase):
    def testLayoutAndColours(self):
        for height in (25, 50):
            with self.subTest(size=f"80x{height}"):
                grab = self.StartProgram(80, height)
                problems = MainScreenProblems(grab)
                self.assertEqual(problems, [], f"the main screen is wrong:\n{grab.Dump()}")
                self.assertEqual(self.pane.Flag("alternate_on"), "1",
                                 "the program should run on the alternate screen")
                self.assertEqual(self.pane.Flag("cursor_flag"), "0",
                                 "no view shows the cursor on the main screen")
                self.pane.Keys("M-x")
                self.assertEqual(self.WaitExit(), 0)

    def testClockShowsLocalTimeAndTicks(self):
        grab = self.StartProgram()
        shown = ClockSeconds(grab)
        # The clock may lag the second it polls by up to one second, and the grab took time.
        drift = (SecondsNow() - shown) % 86400
        self.assertTrue(drift <= 3 or drift >= 86400 - 1,
                        f"the clock shows {grab.Row(0)[71:79]}, the time is "
                        f"{time.strftime('%H:%M:%S')}")
        self.pane.WaitFor(lambda g: ClockSeconds(g) not in (None, shown), 3.5,
                          "the clock's seconds to change")


if __name__ == "__main__":
    saver_case.Main()
