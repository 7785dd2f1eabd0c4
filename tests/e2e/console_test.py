# The program on the real Linux console of a virtual machine (console_vm.py): typed at on the
# emulated keyboard, read back from the console's own screen memory.
#   python3 tests/e2e/console_test.py build/app/saver TConsoleTest.testAltFAndF10
# Each case boots a machine of its own; SAVER_CONSOLE_PICTURES=<folder> keeps a picture of
# the VGA screen (PNG) of every wait that fails.
import os
import re
import sys

from console_vm import PROMPT, TEST_PASSWORD, TEST_USER, TConsoleVm
from saver_screens import (DESKTOP_CHAR, DOT_CHAR, DotCount, IsMainScreen, IsSaverScreen,
                           MainScreenProblems, RestoredParts, SaverProblems, SELECTED)
from x11_image import Rgb

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support",
                                "py"))
from program_case import Main, TProgramCase  # noqa: E402

EXIT_RE = re.compile(r"EXIT:(\d+) TTY:(\w+)")
DIALOG_TITLE = "Screensaver Pop up time"
# What the console shows in its own colours: light grey on black.
CONSOLE_ATTR = 0x07
# Every character of the program's screens but plain ASCII: none of them may stay on the
# console after the program.
PROGRAM_CHARS = set(DESKTOP_CHAR + DOT_CHAR + "┌─┐│└┘╔═╗║╚╝■▄▀")
# The idle time of the cases that end the saver and then quit from the main screen: the key
# that quits must come before the saver comes again, after a few reads of the screen.
SAVER_IDLE = "4"
# The cases that take their time without a key for the program (fonts loaded from the root
# shell, keys typed on another console) keep the saver away.
NO_SAVER = ("--idle", "900")
# Generous: TCG emulates every instruction, on a machine that may be running other tests.
TIMEOUT = 30


def FontProblems(grab, font):
    """The cells that the loaded font cannot show as themselves: a character it has no glyph
    for (the console then draws its replacement glyph), U+FFFD itself, or a glyph that is not
    the one the font's map gives the character."""
    problems = []
    for y in range(grab.Height):
        for x in range(grab.Width):
            ch = grab.Cells[y][x].Char
            code = ord(ch)
            glyph = grab.Glyphs[y][x]
            if font.Count > 256:
                # The VGA takes the ninth bit of a glyph's number from the attribute's bit 3.
                glyph |= (grab.Attrs[y][x] & 0x08) << 5
            if code == 0xFFFD or (code >= 0x80 and code not in font.Has):
                problems.append(f"({x}, {y}) {ch!r} U+{code:04X}: not in the font")
            elif code in font.GlyphOf and glyph != font.GlyphOf[code]:
                problems.append(f"({x}, {y}) {ch!r} U+{code:04X}: glyph {glyph}, "
                                f"not {font.GlyphOf[code]}")
    return problems


def ShadowPixels(image, grab):
    """The colours of the pixels of the shadow under the Ok button, as the VGA shows them."""
    x, y = grab.Find(" Ok ")
    width, height = image.Width // grab.Width, image.Height // grab.Height
    return {p for row in image.Pixels[(y + 1) * height:(y + 2) * height]
            for p in row[(x - 1) * width:(x + 8) * width]}


def Shadow(grab):
    """The characters of the dialog's button shadows: the row under the Ok button; None while
    the button is not drawn (a grab in the middle of a frame after a new font)."""
    found = grab.Find(" Ok ")
    if found is None:
        return None
    x, y = found
    return grab.Row(y + 1)[x - 1:x + 8]


class TConsoleCase(TProgramCase):
    # Who is logged in on how many consoles, tty1 first; the cases type at tty1.
    LOGIN = TEST_USER
    CONSOLES = 2

    def setUp(self):
        super().setUp()
        self.vm = TConsoleVm(self.Program, self.LOGIN, self.CONSOLES)
        self.addCleanup(self.vm.Kill)
        self.pictures = 0

    # The screen.
    def WaitFor(self, predicate, what, console=1, timeout=TIMEOUT):
        try:
            return self.vm.WaitFor(predicate, timeout, what, console)
        except AssertionError:
            folder = os.environ.get("SAVER_CONSOLE_PICTURES")
            if folder:
                self.pictures += 1
                os.makedirs(folder, exist_ok=True)
                self.vm.ScreenDump(os.path.join(folder, f"{self.id()}.{self.pictures}.png"))
            raise

    def WaitMainScreen(self, what="the main screen"):
        try:
            return self.WaitFor(IsMainScreen, what)
        except AssertionError as e:
            problems = MainScreenProblems(self.vm.Grab(), colours=False)
            raise AssertionError(f"{e}\nwhat is wrong:\n  " + "\n  ".join(problems)) from None

    def WaitSaver(self):
        """Waits for the screensaver with its first dots."""
        try:
            return self.WaitFor(lambda g: IsSaverScreen(g) and DotCount(g) > 0,
                                "the screensaver with dots")
        except AssertionError as e:
            problems = SaverProblems(self.vm.Grab()) or ["no dot yet"]
            raise AssertionError(f"{e}\nwhat is wrong:\n  " + "\n  ".join(problems)) from None

    def WaitMenu(self, highlighted="Exit"):
        """Waits for the open File menu with the item highlighted (either, for None)."""
        def Highlighted(g):
            # Column 5: a letter of either item that is not its hot letter.
            if g.Row(2)[1:16] != "│ Exit  Alt-X │" or g.Row(3)[1:16] != "│ Screensaver │":
                return None
            return {2: "Exit", 3: "Screensaver"}.get(
                next((y for y in (2, 3) if g.AttrAt(5, y) == SELECTED), None))
        grab = self.WaitFor(lambda g: Highlighted(g) == highlighted if highlighted else
                            Highlighted(g) is not None,
                            f"the open File menu with {highlighted or 'an item'} highlighted")
        return grab, Highlighted(grab)

    def WaitBarPicked(self):
        return self.WaitFor(lambda g: g.AttrAt(3, 0) == SELECTED, "File highlighted")

    def WaitPlainMainScreen(self, what):
        """Waits for the main screen in its colours: nothing open, nothing highlighted."""
        return self.WaitFor(lambda g: not MainScreenProblems(g), what)

    def WaitDialog(self):
        return self.WaitFor(lambda g: g.Find(DIALOG_TITLE) is not None, "the pop-up time dialog")

    def OpenDialog(self):
        """F10, Enter, Screensaver (the menu opens on the item chosen last), Enter."""
        self.vm.Key("f10")
        self.WaitBarPicked()
        self.vm.Key("ret")
        _, item = self.WaitMenu(None)
        if item == "Exit":
            self.vm.Key("down")
            self.WaitMenu("Screensaver")
        self.vm.Key("ret")
        return self.WaitDialog()

    # The program's run.
    def Start(self, *args, main_screen=True):
        """Types the command line that starts the program with args at tty1's prompt; returns
        its first whole main screen (or nothing, when main_screen is false)."""
        self.vm.Type(" ".join(["r", "saver", *args]) + "\n")
        return self.WaitMainScreen() if main_screen else None

    def WaitExit(self):
        """Waits for the program to end and returns its exit code, having checked that the
        console came back as it was: its settings and colours, nothing of the program's screen
        left, the prompt after the exit line, and the keyboard typing at the shell."""
        grab = self.WaitFor(lambda g: any(EXIT_RE.match(r) for r in g.Text()),
                            "the program to end")
        y = next(i for i, r in enumerate(grab.Text()) if EXIT_RE.match(r))
        code, tty = EXIT_RE.match(grab.Row(y)).groups()
        self.assertEqual(tty, "same", "the console's settings (stty -g) were not restored")
        prompt = y + 1
        grab = self.WaitFor(lambda g: g.Row(prompt).rstrip() == PROMPT.rstrip(),
                            "the shell prompt after the program")
        self.assertEqual((grab.CursorX, grab.CursorY), (len(PROMPT), prompt),
                         "the cursor is not after the prompt")
        left = [(x, yy) for yy in range(grab.Height) for x in range(grab.Width)
                if grab.Cells[yy][x].Char in PROGRAM_CHARS]
        self.assertEqual(left, [], f"the program's screen is left on the console:\n"
                         f"{grab.Dump()}")
        coloured = [(x, yy) for yy in range(grab.Height) for x in range(grab.Width)
                    if grab.Attrs[yy][x] != CONSOLE_ATTR]
        self.assertEqual(coloured, [], "cells left in the program's colours")
        self.assertEqual(self.vm.Check("kbd_mode -C /dev/tty1").strip(),
                         "The keyboard is in Unicode (UTF-8) mode",
                         "the keyboard's mode was not restored")
        command = "echo shell-$((6*7))"
        self.vm.Type(command + "\n")
        self.WaitFor(lambda g: g.Row(prompt + 1).rstrip() == "shell-42",
                     "the shell to run a command typed after the program")
        self.assertEqual(self.vm.Grab().Row(prompt).rstrip(), PROMPT + command)
        return int(code)

    def SetFont(self, font):
        self.vm.Check(f"setfont -C /dev/tty1 /usr/share/consolefonts/{font}.psf")


class TConsoleTest(TConsoleCase):
    def testMainScreenAndAltX(self):
        grab = self.Start()
        self.assertEqual(MainScreenProblems(grab), [], grab.Dump())
        self.assertEqual((grab.Width, grab.Height), (80, 25))
        self.vm.Key("alt", "x")
        self.assertEqual(self.WaitExit(), 0)

    def testAltFAndF10(self):
        self.Start()
        self.vm.Key("alt", "f")
        self.WaitMenu()
        self.vm.Key("down")
        self.WaitMenu("Screensaver")
        self.vm.Key("esc")
        self.vm.Key("esc")
        self.WaitPlainMainScreen("the menu to close and the bar to let go at Esc, Esc")
        self.vm.Key("f10")
        self.WaitBarPicked()
        self.vm.Key("down")
        # The menu opens on the item highlighted last.
        _, item = self.WaitMenu(None)
        if item != "Exit":
            self.vm.Key("up")
            self.WaitMenu("Exit")
        self.vm.Key("ret")
        self.assertEqual(self.WaitExit(), 0)

    def testDialogTakesDigits(self):
        self.Start()
        grab = self.OpenDialog()
        self.assertIsNotNone(grab.Find(" 5 "), f"the dialog should show 5:\n{grab.Dump()}")
        # The dialog opens on Help; Tab reaches the input line.
        self.vm.Key("tab")
        self.vm.Key("end")
        for _ in range(3):
            self.vm.Key("backspace")
        self.vm.Type("12")
        self.WaitFor(lambda g: g.Find(" 12 ") is not None, "12 in the input line")
        self.vm.Key("tab")
        self.vm.Key("ret")
        self.WaitPlainMainScreen("the main screen after Ok")
        grab = self.OpenDialog()
        self.assertIsNotNone(grab.Find(" 12 "), f"the dialog should show 12:\n{grab.Dump()}")
        self.vm.Key("alt", "c")
        self.WaitMainScreen("the main screen after Alt-C")
        self.vm.Key("alt", "x")
        self.assertEqual(self.WaitExit(), 0)

    def testSaverComesAndAKeyEndsIt(self):
        before = self.Start("--idle", SAVER_IDLE)
        self.WaitSaver()
        self.WaitFor(lambda g: IsSaverScreen(g) and DotCount(g) > 3, "more dots")
        self.vm.Key("a")
        after = self.WaitMainScreen("the main screen after a key")
        self.assertEqual(RestoredParts(after), RestoredParts(before),
                         f"the screen came back different:\n{after.Dump()}")
        # Ctrl-C ends the program from the main screen, before the saver comes again.
        self.vm.Key("ctrl", "c")
        self.assertEqual(self.WaitExit(), 0)

    def testEightLineFontAndBack(self):
        self.Start(*NO_SAVER)
        # An eight-line font gives the VGA text mode 50 rows; the program fills them.
        self.SetFont("Uni2-VGA8")
        grab = self.WaitFor(lambda g: g.Height == 50 and IsMainScreen(g),
                            "the main screen at 80 x 50")
        self.assertEqual(MainScreenProblems(grab), [], grab.Dump())
        self.SetFont("Lat15-Fixed16")
        grab = self.WaitFor(lambda g: g.Height == 25 and IsMainScreen(g),
                            "the main screen at 80 x 25 again")
        self.assertEqual(MainScreenProblems(grab), [], grab.Dump())
        self.vm.Key("alt", "f")
        self.WaitMenu()
        self.vm.Key("ret")
        self.assertEqual(self.WaitExit(), 0)

    def testOtherConsoleAndBack(self):
        before = self.Start(*NO_SAVER)
        self.vm.Key("alt", "f2")
        self.WaitFor(lambda g: self.vm.ActiveConsole() == "tty2", "tty2 in front")
        self.vm.Type("echo two\n")
        self.WaitFor(lambda g: any(r.rstrip() == "two" for r in g.Text()),
                     "the shell on tty2 answering", console=2)
        self.vm.Key("alt", "f1")
        self.WaitFor(lambda g: self.vm.ActiveConsole() == "tty1", "tty1 in front again")
        after = self.WaitMainScreen("the main screen on tty1 again")
        self.assertEqual(RestoredParts(after), RestoredParts(before))
        self.vm.Key("alt", "f")
        self.WaitMenu()
        self.vm.Key("esc")
        self.vm.Key("esc")
        self.WaitPlainMainScreen("the menu to close")
        self.vm.Key("alt", "x")
        self.assertEqual(self.WaitExit(), 0)

    def testCtrlZAndFg(self):
        self.Start()
        self.vm.Key("alt", "f")
        self.WaitMenu()
        self.vm.Key("ctrl", "z")
        # The program runs under a script (r): Ctrl-Z stops the whole job, and the shell says so
        # and prompts, in the console's own colours.
        grab = self.WaitFor(lambda g: g.Row(g.CursorY).startswith(PROMPT)
                            and any("Stopped" in r for r in g.Text()),
                            "the shell to tell the job stopped")
        self.assertEqual(grab.Attrs[grab.CursorY][0], CONSOLE_ATTR)
        self.vm.Type("fg\n")
        self.WaitMenu()
        self.vm.Key("esc")
        self.vm.Key("esc")
        self.WaitPlainMainScreen("the menu to close")
        self.vm.Key("alt", "x")
        self.assertEqual(self.WaitExit(), 0)

    def testRuKeymapCyrillicEndsTheSaver(self):
        before = self.Start("--idle", SAVER_IDLE)
        self.vm.Check("loadkeys -C /dev/tty1 /usr/share/keymaps/ru.kmap")
        self.WaitSaver()
        # The key of A types ф in this keymap: two bytes of UTF-8 for the program.
        self.vm.Key("a")
        after = self.WaitMainScreen("the main screen after a Cyrillic letter")
        self.assertEqual(RestoredParts(after), RestoredParts(before))
        self.vm.Check("loadkeys -C /dev/tty1 /usr/share/keymaps/us.kmap")
        self.vm.Key("alt", "x")
        self.assertEqual(self.WaitExit(), 0)

    def testDialogWithoutTheHalfBlocks(self):
        # Debian's default console font for a Latin codeset has no half blocks: the shadows
        # are whole blocks, and nothing on the screen is the font's replacement glyph.
        font = self.vm.Image.Fonts["Lat15-Fixed16"]
        self.SetFont("Lat15-Fixed16")
        grab = self.Start(*NO_SAVER)
        self.assertEqual(FontProblems(grab, font), [], grab.Dump())
        self.vm.Key("alt", "f")
        grab, _ = self.WaitMenu()
        self.assertEqual(FontProblems(grab, font), [], grab.Dump())
        self.vm.Key("esc")
        self.vm.Key("esc")
        self.WaitPlainMainScreen("the menu to close")
        grab = self.OpenDialog()
        self.assertEqual(FontProblems(grab, font), [], grab.Dump())
        self.assertEqual(Shadow(grab), "█" * 9, grab.Dump())
        # On the screen, the shadow is one dark colour through and through, its cells' ninth
        # columns too, as a blank in its colour would be.
        colours = ShadowPixels(self.vm.ScreenImage(), grab)
        self.assertEqual(len(colours), 1, [f"{c:06x}" for c in colours])
        self.assertLess(sum(Rgb(colours.pop())), 3 * 0x40, "the shadow is not dark")
        self.vm.Key("alt", "c")
        self.WaitMainScreen("the main screen after Alt-C")
        self.vm.Key("alt", "x")
        self.assertEqual(self.WaitExit(), 0)

    def testFontsLoadedWhileRunning(self):
        self.Start(*NO_SAVER)
        grab = self.OpenDialog()
        self.assertEqual(Shadow(grab), "▀" * 9, "the VGA's own font has the half blocks")
        self.assertEqual(len(ShadowPixels(self.vm.ScreenImage(), grab)), 2,
                         "half blocks show two colours")
        # Of the same height, the new font changes no size: the screen keeps the glyphs of the
        # old one, the half blocks the replacement glyph, until Ctrl-L draws it again.
        lat15 = self.vm.Image.Fonts["Lat15-Fixed16"]
        self.SetFont("Lat15-Fixed16")
        self.assertNotEqual(FontProblems(self.vm.Grab(), lat15), [])
        self.vm.Key("ctrl", "l")
        grab = self.WaitFor(lambda g: not FontProblems(g, lat15), "the font's own glyphs")
        self.assertEqual(Shadow(grab), "█" * 9, grab.Dump())
        # Eight lines, with the half blocks: a new size, and the half blocks drawn again (setfont
        # loads the map after the font, so perhaps a frame after the new size).
        uni2 = self.vm.Image.Fonts["Uni2-VGA8"]
        self.SetFont("Uni2-VGA8")
        grab = self.WaitFor(lambda g: g.Height == 50 and g.Find(DIALOG_TITLE) is not None
                            and Shadow(g) == "▀" * 9, "the dialog at 80 x 50, half blocks")
        self.assertEqual(FontProblems(grab, uni2), [], grab.Dump())
        # Sixteen lines without them: a new size, and whole blocks again.
        self.SetFont("Lat15-Fixed16")
        grab = self.WaitFor(lambda g: g.Height == 25 and g.Find(DIALOG_TITLE) is not None
                            and not FontProblems(g, lat15), "the dialog at 80 x 25, no ♦")
        self.assertEqual(Shadow(grab), "█" * 9, grab.Dump())
        self.vm.Key("alt", "c")
        self.WaitMainScreen("the main screen after Alt-C")
        self.vm.Key("alt", "x")
        self.assertEqual(self.WaitExit(), 0)

    def testLockWantsTheRightPassword(self):
        self.Start("--lock", main_screen=False)
        self.WaitFor(IsSaverScreen, "the lock's saver")
        box = f"Password for {TEST_USER}:"

        def Said(text):
            return lambda g: g.Find(box) is not None and g.Find(text) is not None
        self.vm.Key("esc")
        self.WaitFor(lambda g: g.Find(box) is not None, "the lock's box")
        self.vm.Type(TEST_PASSWORD[:-1] + "\n")
        self.WaitFor(Said("Wrong password."), "the wrong password refused")
        # Keys that end other things. (Esc not last: typed on at once, ESC and the next letter
        # are one Alt key to any terminal program.)
        for keys in (["esc"], ["ctrl", "c"], ["ctrl", "z"], ["ctrl", "backslash"], ["alt", "x"]):
            self.vm.Key(*keys)
        grab = self.WaitFor(lambda g: g.Find(box) is not None, "the lock's box still")
        self.assertFalse(any(EXIT_RE.match(r) for r in grab.Text()), "the lock ended")
        self.vm.Type(TEST_PASSWORD + "\n")
        self.assertEqual(self.WaitExit(), 0)


if __name__ == "__main__":
    Main()
