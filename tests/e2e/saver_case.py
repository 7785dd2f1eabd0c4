# The base of the end-to-end cases: the real binary started from a shell in its own tmux
# pane, waited for, and its way out checked; Main, the entry point, takes the binary's path.
import os
import re
import sys

from saver_screens import IsMainScreen, IsSaverScreen, MainScreenProblems, SaverProblems
from tmux_pane import TTmuxPane

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support",
                                "py"))
from program_case import Main, TProgramCase  # noqa: E402,F401

# The pane's modes that the program changes and must give back.
PANE_FLAGS = ["alternate_on", "cursor_flag", "mouse_any_flag", "mouse_all_flag",
              "mouse_sgr_flag", "mouse_button_flag", "mouse_standard_flag", "mouse_utf8_flag",
              "keypad_flag", "keypad_cursor_flag", "insert_flag", "origin_flag", "wrap_flag"]
EXIT_RE = re.compile(r"EXIT:(\d+) TTY:(\w+)")


class TSaverCase(TProgramCase):
    # Generous: the machine may be busy running other tests beside these.
    START_TIMEOUT = 10

    def setUp(self):
        super().setUp()
        self.pane = None

    def tearDown(self):
        self.ClosePane()

    def ClosePane(self):
        if self.pane is not None:
            self.pane.Kill()
            self.pane = None

    def StartProgram(self, width=80, height=25, args=()):
        """Starts the program with args in a new pane; returns its first whole main screen."""
        self.ClosePane()
        self.pane = TTmuxPane(width, height)
        self.flagsBefore = self.pane.Flags(PANE_FLAGS)
        self.pane.Run(self.Program, *args)
        return self.WaitMainScreen(self.START_TIMEOUT, "the main screen")

    def WaitMainScreen(self, timeout, what="the main screen"):
        try:
            return self.pane.WaitFor(IsMainScreen, timeout, what)
        except AssertionError as e:
            problems = MainScreenProblems(self.pane.Grab(), colours=False)
            raise AssertionError(f"{e}\nwhat is wrong:\n  " + "\n  ".join(problems)) from None

    def WaitSaver(self, timeout):
        try:
            return self.pane.WaitFor(IsSaverScreen, timeout, "the screensaver")
        except AssertionError as e:
            problems = SaverProblems(self.pane.Grab())
            raise AssertionError(f"{e}\nwhat is wrong:\n  " + "\n  ".join(problems)) from None

    def WaitExit(self, timeout=10):
        """Waits for the program to end; returns its exit code, having checked that the
        terminal is back as it was: settings, modes, and the prompt on the normal screen."""
        grab = self.pane.WaitFor(lambda g: any(EXIT_RE.search(r) for r in g.Text()), timeout,
                                 "the program to end")
        rows = grab.Text()
        y = next(i for i, r in enumerate(rows) if EXIT_RE.search(r))
        code, tty = EXIT_RE.search(rows[y]).groups()
        self.assertEqual(tty, "same", "the terminal's settings (stty -g) were not restored")
        self.pane.WaitFor(lambda g: g.Row(y + 1).startswith(TTmuxPane.PROMPT), timeout,
                          "the shell prompt after the program")
        self.assertEqual(self.pane.Flags(PANE_FLAGS), self.flagsBefore,
                         "the pane's modes differ from before the program")
        return int(code)
