# TReliabilityCase: a case that runs the program given on the command line in a
# pseudo-terminal and checks that it leaves the terminal as it found it.
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support",
                                "py"))
from program_case import Main, TProgramCase  # noqa: E402,F401
from pty_run import RunEnv, TPtyRun  # noqa: E402,F401


class TReliabilityCase(TProgramCase):
    def setUp(self):
        super().setUp()
        self.runs = []

    def tearDown(self):
        for run in self.runs:
            run.Close()

    def Start(self, argv=None, **options):
        run = TPtyRun(argv or [self.Program], **options)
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

    def AssertQuitRestores(self, run):
        """Alt-X ends the program with 0, the terminal as it was."""
        run.Send(b"\x1bx")
        self.assertEqual(run.WaitStatus("exited").Number, 0)
        self.AssertRestored(run)

    def AssertInside(self, run):
        self.assertEqual(run.Screen.Outside, [], "the program wrote outside the screen")
