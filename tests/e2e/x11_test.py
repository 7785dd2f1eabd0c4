# The real binary in real terminal emulators (xterm, rxvt-unicode, st, kitty, mlterm), each
# with Debian's defaults but the font under a virtual X server of its own, typed at and clicked
# with real X events and read back from the window's picture. Every way out is checked for
# its exit code, the terminal's settings, and a shell that works afterwards as it did before.
import os
import re
import sys
import time

from saver_screens import (DESKTOP_CHAR, SELECTED, DotCount, IsMainScreen, IsSaverScreen,
                           MainScreenProblems, RestoredParts, SaverProblems)
from x11_terminal import CalibrationRows, TXTerminal

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support",
                                "py"))
from pam_matrix import TPamMatrix  # noqa: E402
from program_case import Main, TProgramCase  # noqa: E402

EXIT_RE = re.compile(r"EXIT:(\d+) TTY:(\w+)")
DIALOG_TITLE = "Screensaver Pop up time"
# The idle time of the cases that end the saver: it comes back as long after, before they end
# the program (EndAtTheSaver).
SAVER_IDLE = "3"


def LayoutProblems(grab):
    """What is wrong with grab as the main screen's layout at any size: File at the left of
    the top row and the clock at its right, the desktop between, the status line's Alt-X
    Exit at the left of the last row and the free-memory figure ending a column short of
    its right."""
    w, h = grab.Width, grab.Height
    top, bottom = grab.Row(0), grab.Row(h - 1)
    problems = []
    if not top.startswith("  File ") or not re.fullmatch(r" +\d\d:\d\d:\d\d ", top[6:]):
        problems.append(f"row 0: {top!r}")
    problems += [f"row {y}: {grab.Row(y)!r}" for y in range(1, h - 1)
                 if grab.Row(y) != DESKTOP_CHAR * w]
    if not re.fullmatch(r" Alt-X Exit +Available Heap block: +\d+ ", bottom):
        problems.append(f"row {h - 1}: {bottom!r}")
    return problems


class TX11Case(TProgramCase):
    EMULATOR = None
    # Generous: the machine may be busy running other tests beside these.
    TIMEOUT = 15

    def setUp(self):
        super().setUp()
        self.term = None

    def tearDown(self):
        if self.term is not None:
            self.term.Kill()

    def StartProgram(self, *args, main_screen=True, command=None, options=()):
        """Opens the emulator (with its own options, if any) and starts the program with args
        from its shell (or command instead, a whole command line); returns its first whole
        main screen (or nothing, when main_screen is false). A case that is not about the
        saver gives "--idle 900": at the five seconds of the default, the saver would come
        in the middle of it on a busy machine, where reading the window back is slow."""
        self.term = TXTerminal(self.EMULATOR, options=options)
        self.stockMeta = not options
        self.commandRow = CalibrationRows()
        # Whether the shell's screen stays where it was: xterm and st move it up when their
        # window grows and shrinks back, which is theirs to do.
        self.screenKept = True
        # What the shell showed before: the calibration page, and the cursor after the prompt,
        # caught while it shows (kitty's blinks), unlike the blank beside it.
        x, y = len(TXTerminal.PROMPT), self.commandRow
        before = self.term.WaitFor(lambda g: g.Cells[y][x].Look() != g.Cells[y][x + 1].Look(),
                                   self.TIMEOUT, "the cursor after the prompt")
        self.rowsBefore = before.Text()[:self.commandRow]
        self.cursorLook = before.Cells[y][x].Look()
        self.term.Run(*(command or [self.Program, *args]))
        if main_screen:
            return self.WaitMainScreen()
        return None

    def WaitMainScreen(self):
        try:
            return self.term.WaitFor(IsMainScreen, self.TIMEOUT, "the main screen")
        except AssertionError as e:
            problems = MainScreenProblems(self.term.Grab(), colours=False)
            raise AssertionError(f"{e}\nwhat is wrong:\n  " + "\n  ".join(problems)) from None

    def WaitSaver(self):
        """Waits for the screensaver with its first dots."""
        try:
            return self.term.WaitFor(lambda g: IsSaverScreen(g) and DotCount(g) > 0,
                                     self.TIMEOUT, "the screensaver with dots")
        except AssertionError as e:
            problems = SaverProblems(self.term.Grab()) or ["no dot yet"]
            raise AssertionError(f"{e}\nwhat is wrong:\n  " + "\n  ".join(problems)) from None

    def WaitMenu(self):
        """Waits for the open File menu with Exit highlighted."""
        def IsMenu(g):
            return (g.Row(2)[1:16] == "│ Exit  Alt-X │" and g.Row(3)[1:16] == "│ Screensaver │"
                    and g.AttrAt(3, 2) == SELECTED)
        return self.term.WaitFor(IsMenu, self.TIMEOUT, "the open File menu")

    def WaitExit(self):
        """Waits for the program to end and returns its exit code, having checked that the
        terminal came back as it was: its settings, the shell's screen, the cursor, no mouse
        reports, and a command typed at the prompt that runs and shows."""
        grab = self.term.WaitFor(lambda g: any(EXIT_RE.match(r) for r in g.Text()),
                                 self.TIMEOUT, "the program to end")
        y = next(i for i, r in enumerate(grab.Text()) if EXIT_RE.match(r))
        code, tty = EXIT_RE.match(grab.Row(y)).groups()
        self.assertEqual(tty, "same", "the terminal's settings (stty -g) were not restored")
        prompt = y + 1
        grab = self.term.WaitFor(lambda g: g.Row(prompt).rstrip() == TXTerminal.PROMPT.rstrip(),
                                 self.TIMEOUT, "the shell prompt after the program")
        if self.screenKept:
            self.assertEqual(y, self.commandRow + 1)
            self.assertEqual(grab.Text()[:self.commandRow], self.rowsBefore,
                             "the shell's screen did not come back (the alternate screen "
                             "left on?)")
        # A cursor that blinks shows as before within one blink.
        x = len(TXTerminal.PROMPT)
        self.term.WaitFor(lambda g: g.Cells[prompt][x].Look() == self.cursorLook, self.TIMEOUT,
                          "the cursor after the prompt to look as before the program")
        # With mouse reporting left on, the click would reach the shell as text on its line.
        self.term.Click(60, prompt)
        command = "echo shell-$((6*7))"
        self.term.Type(command)
        self.term.Key("Return")
        self.term.WaitFor(lambda g: g.Row(prompt + 1).rstrip() == "shell-42", self.TIMEOUT,
                          "the shell to run a command typed after the program")
        grab = self.term.Grab()
        self.assertEqual(grab.Row(prompt).rstrip(), TXTerminal.PROMPT + command)
        if self.EMULATOR in ("xterm", "mlterm") and self.stockMeta:
            self.CheckEightBitMeta(prompt + 2)
        return int(code)

    def CheckEightBitMeta(self, prompt):
        """Stock xterm and mlterm send Alt-x as x with the eighth bit set, ø in UTF-8: the
        user's own setting must be in force again after the program."""
        self.term.Type("echo ")
        self.term.Key("alt+x", "Return")
        self.term.WaitFor(lambda g: g.Row(prompt + 1).rstrip() == "ø", self.TIMEOUT,
                          f"Alt-x at the shell typing ø, as stock {self.EMULATOR} sends it")

    def EndAtTheSaver(self, *keys):
        """Waits for the saver to come again, SAVER_IDLE seconds after the last event, and
        types keys at once: the first ends the saver, the rest end the program there, and
        its exit is checked. A key typed at the main screen instead would race the saver's
        return: on a busy machine, reading the window back can take longer than the idle
        time, and the key then only ends the saver."""
        self.WaitSaver()
        self.term.Key(*keys)
        self.assertEqual(self.WaitExit(), 0)

    def PressUntil(self, keys, predicate, what):
        """Presses keys once, then waits for predicate."""
        self.term.Key(*keys)
        return self.term.WaitFor(predicate, self.TIMEOUT, what)

    # The cases, the same in every emulator.
    def testDesktopDrawn(self):
        grab = self.StartProgram("--idle", "900")
        self.assertEqual(MainScreenProblems(grab), [], grab.Dump())
        self.term.Key("ctrl+c")
        self.assertEqual(self.WaitExit(), 0)

    def testClickOnFileThenExit(self):
        grab = self.StartProgram("--idle", "900")
        x, y = grab.Find("File")
        self.term.Click(x + 1, y)
        self.WaitMenu()
        self.term.Click(4, 2)
        self.assertEqual(self.WaitExit(), 0)

    def testAltFOpensTheMenu(self):
        self.StartProgram("--idle", "900")
        self.term.Key("alt+f")
        self.WaitMenu()
        self.PressUntil(["Escape", "Escape"], IsMainScreen, "the menu to close")
        self.term.Key("alt+x")
        self.assertEqual(self.WaitExit(), 0)

    def testF10AndAltCInTheDialog(self):
        self.StartProgram("--idle", "900")
        self.term.Key("F10", "Return")
        self.WaitMenu()
        self.term.Key("Down", "Return")
        self.term.WaitFor(lambda g: g.Find(DIALOG_TITLE) is not None, self.TIMEOUT,
                          "the pop-up time dialog")
        self.PressUntil(["alt+c"], IsMainScreen, "Alt-C to cancel the dialog")
        self.term.Key("alt+x")
        self.assertEqual(self.WaitExit(), 0)

    def testWindowResizedBothWays(self):
        self.StartProgram("--idle", "900")
        self.term.Resize(100, 30)
        self.term.WaitFor(lambda g: not LayoutProblems(g), self.TIMEOUT,
                          "the main screen laid out for 100 x 30")
        self.term.Resize(80, 25)
        self.screenKept = False
        grab = self.WaitMainScreen()
        self.assertEqual(MainScreenProblems(grab), [], grab.Dump())
        self.term.Key("ctrl+c")
        self.assertEqual(self.WaitExit(), 0)

    def testCtrlZStopsTheJobAndFgBringsItBack(self):
        # The program runs under the script that Run types (as under any wrapper): Ctrl-Z
        # stops the whole job, as the terminal's own Ctrl-Z would, so the shell shows the job
        # stopped and its prompt, and fg brings the program back as it was, menu open.
        self.StartProgram("--idle", "900")
        self.term.Key("alt+f")
        self.WaitMenu()
        self.term.Key("ctrl+z")
        row = self.commandRow + 1
        self.term.WaitFor(lambda g: "Stopped" in g.Row(row) and
                          g.Row(row + 1).rstrip() == TXTerminal.PROMPT.rstrip(), self.TIMEOUT,
                          "the shell to tell the job stopped")
        self.term.Type("fg")
        self.term.Key("Return")
        self.WaitMenu()
        self.screenKept = False
        self.term.Key("alt+x")
        self.assertEqual(self.WaitExit(), 0)

    def testNoMouseLeavesSelection(self):
        # The pointer is no use here, so the saver must not come meanwhile.
        grab = self.StartProgram("--no-mouse", "--idle", "900")
        # Had the program asked for mouse reports, this click would end it.
        x, y = grab.Find("Alt-X Exit")
        self.term.Click(x + 1, y)
        # Apart by more than a double click's time, so the drag is no double click's second.
        time.sleep(0.6)
        # A drag over the desktop is the emulator's own selection: reversed, or in kitty's
        # selection colours, but in other colours than the desktop's, and only where the drag
        # went (up to the cell it ended on, which only st takes in). (On a row the program
        # writes to later, xterm would drop the selection then.)
        row = 12
        looks = [c.Colours() for c in grab.Cells[row]]
        self.term.Drag((10, row), (30, row))

        def Selected(g):
            now = [c.Colours() for c in g.Cells[row]]
            return (all(a != b for a, b in zip(now[10:30], looks[10:30])) and
                    now[:10] == looks[:10] and now[31:] == looks[31:])
        self.term.WaitFor(Selected, self.TIMEOUT, "the emulator's own selection over the desktop")
        # Alt-F, typed after the click and the drag, opens the menu: the program is still there.
        self.term.Key("alt+f")
        self.WaitMenu()
        self.term.Key("alt+x")
        self.assertEqual(self.WaitExit(), 0)

    def testPointerMoveEndsTheSaver(self):
        main = self.StartProgram("--idle", SAVER_IDLE)
        self.WaitSaver()
        # A real movement of the pointer ends it, and the screen comes back as it was.
        self.term.MoveTo(40, 12)
        self.term.MoveTo(41, 13)
        back = self.WaitMainScreen()
        self.assertEqual(RestoredParts(back), RestoredParts(main))
        self.EndAtTheSaver("space", "ctrl+c")

    def testAltXEndsSaverThenProgram(self):
        main = self.StartProgram("--idle", SAVER_IDLE)
        self.WaitSaver()
        self.term.Key("alt+x")
        back = self.WaitMainScreen()
        self.assertEqual(RestoredParts(back), RestoredParts(main))
        self.EndAtTheSaver("alt+x", "alt+x")

    def testWheelEndsTheSaver(self):
        main = self.StartProgram("--idle", SAVER_IDLE)
        # The pointer goes over the window first (which is use), so that the wheel is all that
        # reaches the saver.
        self.term.MoveTo(40, 12)
        self.WaitSaver()
        # Wheel up, as the X server reports it: button 4.
        self.term.Xdotool("click", "4")
        back = self.WaitMainScreen()
        self.assertEqual(RestoredParts(back), RestoredParts(main))
        self.EndAtTheSaver("space", "ctrl+c")

    def testCyrillicEndsTheSaver(self):
        main = self.StartProgram("--idle", SAVER_IDLE)
        self.WaitSaver()
        self.term.Key("Cyrillic_a")
        back = self.WaitMainScreen()
        self.assertEqual(RestoredParts(back), RestoredParts(main))
        self.EndAtTheSaver("space", "ctrl+c")

    def testScreensaverEndsAtAKey(self):
        self.StartProgram("--screensaver", main_screen=False)
        self.WaitSaver()
        # Nothing but the saver until the key.
        deadline = time.monotonic() + 1
        while time.monotonic() < deadline:
            grab = self.term.Grab()
            self.assertEqual(SaverProblems(grab), [], grab.Dump())
        self.term.Key("q")
        self.assertEqual(self.WaitExit(), 0)

    def testLockOpensOnlyWithThePassword(self):
        # PAM from pam_wrapper and pam_matrix; the password typed with real X key events, in
        # two scripts and with a space.
        pam = TPamMatrix("p\u00e4ss \u0436")
        self.addCleanup(pam.Remove)
        variables = [f"{name}={value}" for name, value in pam.Env().items()]
        # One start under pam_wrapper at a time (see TPamMatrix.Starting).
        with TPamMatrix.Starting():
            self.StartProgram(main_screen=False,
                              command=["/usr/bin/env", *variables, self.Program, "--lock"])
            self.WaitSaver()

        def Box(g):
            return any("Password for " + pam.User + ":" in row for row in g.Text())

        def Said(text):
            return lambda g: Box(g) and any(text in row for row in g.Text())
        self.PressUntil(["Escape"], Box, "the lock's box")
        self.term.Type("p\u00e4ss")
        self.term.Key("Return")
        self.term.WaitFor(Said("Wrong password."), self.TIMEOUT, "the refusal")
        for keys in (["ctrl+c"], ["ctrl+z"], ["ctrl+backslash"], ["ctrl+d"], ["alt+x"],
                     ["Escape"], ["F10"]):
            self.term.Key(*keys)
        self.term.Click(2, 2)
        time.sleep(0.5)
        grab = self.term.Grab()
        self.assertTrue(Box(grab), f"the box went after keys that end other things:\n"
                        f"{grab.Dump()}")
        self.assertFalse(any(EXIT_RE.match(r) for r in grab.Text()), "the lock ended")
        self.term.Type("p\u00e4ss \u0436")
        self.term.Key("Return")
        self.assertEqual(self.WaitExit(), 0)


class TXtermTest(TX11Case):
    EMULATOR = "xterm"

    def testModifyOtherKeys(self):
        # Set so (by a resource, or by a program run before), xterm sends a key with
        # modifiers as CSI 27 ; <modifiers> ; <character> ~: Alt-F, Ctrl-C and even a capital
        # letter.
        self.StartProgram("--idle", "900", options=["-xrm", "*modifyOtherKeys:2"])
        self.term.Key("alt+f")
        self.WaitMenu()
        self.PressUntil(["s"], lambda g: g.Find(DIALOG_TITLE) is not None,
                        "the pop-up time dialog")
        # To the field, its three digits out, a new time in, and Alt-O to take it.
        self.term.Key("alt+p", "End", "BackSpace", "BackSpace", "BackSpace", "1", "2", "0",
                      "alt+o")
        self.WaitMainScreen()
        # The menu opens on Screensaver now, the item chosen last.
        self.PressUntil(["alt+f"], lambda g: g.Row(3)[1:16] == "│ Screensaver │",
                        "the open File menu")
        grab = self.PressUntil(["s"], lambda g: g.Find(DIALOG_TITLE) is not None,
                               "the pop-up time dialog again")
        x, y = grab.Find("seconds")
        self.assertEqual(grab.Row(y)[x - 7:x].strip(), "120", grab.Dump())
        self.PressUntil(["alt+c"], IsMainScreen, "Alt-C to cancel the dialog")
        self.term.Key("ctrl+c")
        self.assertEqual(self.WaitExit(), 0)


class TUrxvtTest(TX11Case):
    EMULATOR = "urxvt"


class TStTest(TX11Case):
    EMULATOR = "st"


class TKittyTest(TX11Case):
    EMULATOR = "kitty"


class TMltermTest(TX11Case):
    EMULATOR = "mlterm"


del TX11Case  # the base runs no case of its own

if __name__ == "__main__":
    Main()
