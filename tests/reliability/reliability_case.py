# TReliabilityCase: a unittest case that runs the program given on the command line in a
# pseudo-terminal and checks that it leaves the terminal as it found it. A script is run as
#   python3 <script>.py <program> <TCase.testName>
# and fails, never skips, when the program is missing.
import os
import sys
import unittest

from pty_run import RunEnv, TPtyRun

PROGRAM = None


class TReliabilityCase(unittest.TestCase):
    def setUp(self):
        self.assertTrue(PROGRAM and os.access(PROGRAM, os.X_OK), f"no program at {PROGRAM}")
        self.runs = []

    def tearDown(self):
        for run in self.runs:
            run.Close()

    def Start(self, argv=None, **options):
        run = TPtyRun(argv or [PROGRAM], **options)
        self.runs.append(run)
        return run

    def StartMainScreen(self, **options):
        run = self.Start(**options)
        run.WaitMainScreen()
        return run

    def AssertRestored(self, run, when="after the run"):
        """termios as before, main screen, cursor visible, mouse reports and the rest off."""
        problems = run.TermiosProblems() + run.Screen.RestoredProblems()
        self.assertEqual(problems, [], f"the terminal is not as it was {when}")

    def AssertInside(self, run):
        self.assertEqual(run.Screen.Outside, [], "the program wrote outside the screen")


def Main():
    global PROGRAM
    if len(sys.argv) < 2:
        sys.exit(f"usage: {sys.argv[0]} <program> [TCase.testName ...]")
    PROGRAM = os.path.abspath(sys.argv[1])
    unittest.main(module="__main__", argv=[sys.argv[0]] + sys.argv[2:], verbosity=2)
