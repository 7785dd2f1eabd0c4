# The ways out of the program in a real terminal, each leaving the terminal as it was: Alt-X,
# Ctrl-C, a click on the status line's Alt-X Exit, and SIGTERM.
import os
import signal

import saver_case


class TExitTest(saver_case.TSaverCase):
    def testAltXEndsWithZero(self):
        self.StartProgram()
        self.pane.Keys("M-x")
        self.assertEqual(self.WaitExit(), 0)

    def testCtrlCEndsWithZero(self):
        self.StartProgram()
        self.pane.Keys("C-c")
        self.assertEqual(self.WaitExit(), 0)

    def testStatusLineClickEndsWithZero(self):
        grab = self.StartProgram()
        x, y = grab.Find("Alt-X Exit")
        self.pane.Click(x + 1, y)
        self.assertEqual(self.WaitExit(), 0)

    def testSigtermRestoresTheTerminal(self):
        self.StartProgram()
        pid = self.pane.ProgramPid(self.Program)
        self.assertIsNotNone(pid, "the program's process was not found under the pane")
        os.kill(pid, signal.SIGTERM)
        # Ended by the signal itself, as the shell reports it: 128 + 15.
        self.assertEqual(self.WaitExit(), 128 + signal.SIGTERM)


if __name__ == "__main__":
    saver_case.Main()
