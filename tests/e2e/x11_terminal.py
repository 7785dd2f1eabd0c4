# A real terminal emulator (xterm, rxvt-unicode, st, kitty, mlterm) in a virtual X server of
# its own, typed at with real X key events and clicked with real X mouse events (xdotool,
# through the XTEST extension, which the emulators take as a person's input), and read back
# from its window's picture as text and PC colours.
#
# The picture is read without knowing the emulator: at start the shell shows a calibration
# page (CalibrationPage below) with a band of a known colour on the first and
# last rows, which gives the cell grid, the sixteen colours as backgrounds, the default
# foreground, and every glyph the program draws, plain and bold, each with a blank on its
# right so that no glyph bleeds into another. A cell of a later picture is then its commonest
# colour as the background, the glyph whose pixels it shows, and the colour that glyph was
# drawn in: of an antialiased glyph, from how much it covers each pixel.
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from tmux_pane import ANSI_TO_PC, RUN_SCRIPT, TCell, TScreenGrab, WaitForGrab
from x11_image import ReadXwd, Rgb, WritePng

# Each emulator as Debian installs it, started with its defaults but for the font: no
# resources are given and HOME is a fresh folder, so no ~/.Xresources or ~/.config applies,
# and the server is new, so none were loaded into it. The font is named, from a package
# that tools/deps test installs, since the default is whatever fontconfig or the X server's
# aliases make of a name on this machine: the fonts a machine happens to have would decide
# how the glyphs look. (xterm and rxvt-unicode default to the same bitmap font, st, kitty and
# mlterm to an antialiased one.)
FIXED = "-misc-fixed-medium-r-semicondensed--13-120-75-75-c-60-iso10646-1"  # xfonts-base
MONO = "DejaVu Sans Mono"  # fonts-dejavu-core


class TEmulator:
    """How to start one emulator: font is ("core", an X font's name) or ("fontconfig", a
    pattern whose family must be on the machine); command(width, height) is the command
    line before the one to run."""

    def __init__(self, font, command):
        self.Font, self.Command = font, command


EMULATORS = {
    "xterm": TEmulator(("core", FIXED),
                       lambda w, h: ["xterm", "-fn", FIXED, "-geometry", f"{w}x{h}", "-e"]),
    "urxvt": TEmulator(("core", FIXED),
                       lambda w, h: ["urxvt", "-fn", FIXED, "-geometry", f"{w}x{h}", "-e"]),
    # st's own pattern, with the family named.
    "st": TEmulator(("fontconfig", MONO + ":pixelsize=12:antialias=true:autohint=true"),
                    lambda w, h: ["st", "-f", MONO + ":pixelsize=12:antialias=true:autohint=true",
                                  "-g", f"{w}x{h}", "-e"]),
    # kitty's own size (11 points), the family named; its window's size in cells.
    "kitty": TEmulator(("fontconfig", MONO),
                       lambda w, h: ["kitty", "-o", "font_family=" + MONO,
                                     "-o", f"initial_window_width={w}c",
                                     "-o", f"initial_window_height={h}c"]),
    # mlterm's own engine (cairo) and size (16 pixels), the family named.
    "mlterm": TEmulator(("fontconfig", MONO),
                        lambda w, h: ["mlterm", "--deffont=" + MONO, "-g", f"{w}x{h}", "-e"]),
}
# Every character the program's screens and the shell's lines show, besides printable ASCII.
SPECIAL_GLYPHS = "░·┌─┐│└┘╔═╗║╚╝■▄▀ø"
GLYPHS = "".join(chr(c) for c in range(0x21, 0x7F)) + SPECIAL_GLYPHS
GLYPHS_PER_ROW = 39
GLYPH_ROW0 = 2
BAND_COLOUR = 1  # ANSI red


def _Tool(name):
    path = shutil.which(name)
    if path is None:
        raise AssertionError(f"{name} is not installed: the x11 tests need it (tools/deps test)")
    return path


class TSeenAttr(int):
    """A PC attribute read from a picture. A blank cell shows no foreground, so its attribute
    is equal to any of the same background: the picture cannot tell them apart."""

    def __new__(cls, value, blank):
        attr = super().__new__(cls, value)
        attr.Blank = blank
        return attr

    def __eq__(self, other):
        if other is None:
            return False
        if self.Blank or getattr(other, "Blank", False):
            return (int(self) >> 4) == (int(other) >> 4)
        return int(self) == int(other)

    def __ne__(self, other):
        return not self.__eq__(other)

    __hash__ = int.__hash__


class TSeenCell(TCell):
    __slots__ = ()

    def Attr(self):
        fg, bg = self.Colours()
        if bg is None:
            return None
        blank = self.Char == " "
        return TSeenAttr((bg & 0x07) << 4 | (0 if blank else fg), blank)


class TCalibration:
    """What the calibration page showed: where the cells are, the sixteen colours, the
    glyphs' pixels."""

    def __init__(self, x0, y0, cell_w, cell_h, palette, glyphs):
        self.X0, self.Y0, self.CellW, self.CellH = x0, y0, cell_w, cell_h
        self.Palette = palette  # [(0xRRGGBB, pc colour)]
        self.Glyphs = glyphs  # {mask: (char, bold, coverage)}
        self.Font = None  # what the emulator was told to use, and what that is on this machine
        self.Interior = (1 << cell_w * cell_h) - 1
        self._nearest = {}

    def Colour(self, pixel):
        """The PC colour nearest to pixel."""
        pc = self._nearest.get(pixel)
        if pc is None:
            pc = min(self.Palette, key=lambda entry: _Distance(entry[0], pixel))[1]
            self._nearest[pixel] = pc
        return pc

    def CellPixels(self, image, x, y):
        px, py = self.X0 + x * self.CellW, self.Y0 + y * self.CellH
        return [p for row in image.Pixels[py:py + self.CellH] for p in row[px:px + self.CellW]]

    def Ink(self, pixels, background, coverage):
        """The PC colour a glyph of that coverage was drawn in over background. An antialiased
        glyph's pixels are its colour blended with the background, each by its coverage,
        and a thin stroke covers no pixel whole: the colour is the one that best explains
        them all (least squares), not the nearest to the strongest pixel, which may lie
        nearer another palette colour than its own."""
        weight = sum(a * a for a in coverage)
        if weight == 0:
            return self.Colour(_Ink(set(pixels), background))
        b = Rgb(background)
        sums = [0.0, 0.0, 0.0]
        for p, a in zip(pixels, coverage):
            if a:
                for i, (c, d) in enumerate(zip(Rgb(p), b)):
                    sums[i] += a * (c - d)
        fit = [min(255, max(0, round(d + s / weight))) for s, d in zip(sums, b)]
        return self.Colour(fit[0] << 16 | fit[1] << 8 | fit[2])

    def Glyph(self, mask):
        """(char, bold, coverage) of the glyph whose pixels are mask, or of the nearest one when
        no glyph has exactly those pixels and one differs in few; None otherwise."""
        found = self.Glyphs.get(mask)
        if found is not None:
            return found
        best, distance = None, max(2, bin(mask).count("1") // 8)
        for glyph, seen in self.Glyphs.items():
            d = bin(glyph ^ mask).count("1")
            if d <= distance:
                best, distance = seen, d
        return best


def _Mask(pixels, background, ink, interior):
    """The glyph's pixels: those at least half as far from the background as its ink, and
    not in the cell's first or last column (interior), where an antialiased font's glyphs
    spill over from a neighbour."""
    reach = _Distance(ink, background)
    mask = 0
    for p in pixels:
        mask = mask << 1 | (p != background and 4 * _Distance(p, background) >= reach)
    return mask & interior


def _Coverage(pixels, background, ink, interior):
    """How much of each pixel the glyph covers, from 0 to 1: where it lies between the
    background and the ink (the colour of a pixel wholly covered). Nothing outside
    interior, where a neighbour's glyph may spill over."""
    b, f = Rgb(background), Rgb(ink)
    span = sum((x - y) ** 2 for x, y in zip(f, b))
    coverage = [min(1.0, max(0.0, sum((c - y) * (x - y) for c, x, y in zip(Rgb(p), f, b))
                             / span)) for p in pixels]
    return _Inside(coverage, interior)


def _Inside(coverage, interior):
    n = len(coverage)
    return tuple(a if interior >> (n - 1 - i) & 1 else 0.0 for i, a in enumerate(coverage))


def _Column(cell_w, cell_h, x):
    """The mask of column x of a cell."""
    mask = 0
    for _ in range(cell_h):
        mask = mask << cell_w | 1 << (cell_w - 1 - x)
    return mask


def _Interior(cell_w, cell_h):
    row = ((1 << cell_w) - 1) & ~(1 << (cell_w - 1)) & ~1 if cell_w > 2 else (1 << cell_w) - 1
    mask = 0
    for _ in range(cell_h):
        mask = mask << cell_w | row
    return mask


def CalibrationPage(width, height):
    """The bytes of the page the shell shows at start, for Calibrate below."""
    out = ["\x1b[H\x1b[2J", f"\x1b[1;1H\x1b[4{BAND_COLOUR}m{' ' * width}\x1b[0m", "\x1b[2;1H"]
    out += [f"\x1b[4{i}m  " for i in range(8)] + [f"\x1b[10{i}m  " for i in range(8)]
    # The default foreground, as the background of reversed blanks.
    out.append("\x1b[0;7m  \x1b[0m")
    rows = [GLYPHS[i:i + GLYPHS_PER_ROW] for i in range(0, len(GLYPHS), GLYPHS_PER_ROW)]
    for bold in (False, True):
        for i, row in enumerate(rows):
            y = GLYPH_ROW0 + i + (len(rows) if bold else 0)
            out.append(f"\x1b[{y + 1};1H" + ("\x1b[1m" if bold else "") + " ".join(row) +
                       "\x1b[0m")
    out.append(f"\x1b[{height};1H\x1b[4{BAND_COLOUR}m{' ' * width}\x1b[0m")
    out.append(f"\x1b[{GLYPH_ROW0 + 2 * len(rows) + 1};1H")
    return "".join(out).encode()


def CalibrationRows():
    """The rows the page fills above the shell's next prompt."""
    return GLYPH_ROW0 + 2 * ((len(GLYPHS) + GLYPHS_PER_ROW - 1) // GLYPHS_PER_ROW)


def Calibrate(image, background, width, height):
    """The TCalibration of a picture of the page, or None while it is not shown whole;
    background is the emulator's own background colour."""
    mid = image.Width // 2
    column = [image.Pixels[y][mid] for y in range(image.Height)]
    top = next((y for y, p in enumerate(column) if p != background), None)
    if top is None:
        return None
    band = column[top]
    bottom = max(y for y, p in enumerate(column) if p == band)
    xs = [x for x, p in enumerate(image.Pixels[top]) if p == band]
    cell_w, rest = divmod(xs[-1] - xs[0] + 1, width)
    cell_h, rest_h = divmod(bottom - top + 1, height)
    if rest or rest_h or cell_w == 0 or cell_h == 0:
        return None
    # The band must hold the first row exactly, and the last row the same colour.
    if any(column[y] != band for y in range(top, top + cell_h)) or \
            column[top + cell_h] == band or column[bottom - cell_h + 1] != band:
        return None
    palette = []
    cal = TCalibration(xs[0], top, cell_w, cell_h, palette, {})
    for i in range(16):
        pixels = cal.CellPixels(image, 2 * i, 1)
        if len(set(pixels)) != 1:
            return None
        palette.append((pixels[0], ANSI_TO_PC[i % 8] + (8 if i >= 8 else 0)))
    ink = cal.CellPixels(image, 2 * 16, 1)
    if len(set(ink)) != 1 or ink[0] == background:
        return None
    ink = ink[0]
    rows = (len(GLYPHS) + GLYPHS_PER_ROW - 1) // GLYPHS_PER_ROW
    # A font whose plain glyphs spill into the blanks between them on the page (an
    # antialiased one) is read without the cells' first and last columns. (xterm's bold box
    # lines spill too, but a 6-pixel font cannot spare two columns.)
    for y in range(GLYPH_ROW0, GLYPH_ROW0 + rows):
        if any(p != background for x in range(1, 2 * GLYPHS_PER_ROW, 2)
               for p in cal.CellPixels(image, x, y)):
            cal.Interior = _Interior(cell_w, cell_h)
            break
    # Where two glyphs look the same (Cyrillic а and Latin a, a bold dash and a line), the
    # first wins: plain ASCII, then the rest, then bold.
    for bold in (False, True):
        for i, char in enumerate(GLYPHS):
            y = GLYPH_ROW0 + i // GLYPHS_PER_ROW + (rows if bold else 0)
            pixels = cal.CellPixels(image, 2 * (i % GLYPHS_PER_ROW), y)
            if all(p == background for p in pixels):
                continue  # a glyph the font lacks, drawn as nothing
            mask = _Mask(pixels, background, _Ink(set(pixels), background), cal.Interior)
            if mask == 0:
                continue  # a glyph the font lacks, drawn as nothing
            coverage = _Coverage(pixels, background, ink, cal.Interior)
            cal.Glyphs.setdefault(mask, (char, bold, coverage))
    # A terminal without a bold font, or without a glyph in it, draws bold by striking the
    # plain glyph again one pixel to the right (xterm does so for some colours).
    first_column = _Column(cell_w, cell_h, 0)
    for mask, (char, bold, coverage) in list(cal.Glyphs.items()):
        if not bold:
            struck = [0.0 if i % cell_w == 0 else max(a, coverage[i - 1])
                      for i, a in enumerate(coverage)]
            cal.Glyphs.setdefault((mask | mask >> 1) & ~first_column & cal.Interior,
                                  (char, True, _Inside(struck, cal.Interior)))
    if len(cal.Glyphs) < len("".join(chr(c) for c in range(0x21, 0x7F))):
        return None
    return cal


def _Distance(a, b):
    return sum((x - y) ** 2 for x, y in zip(Rgb(a), Rgb(b)))


def _Ink(colours, background):
    """The glyph's own colour: of an antialiased glyph's shades, the one farthest from the
    background (its core); a bitmap font has only the one."""
    return max((c for c in colours if c != background), key=lambda c: _Distance(c, background))


def ReadCells(image, cal, width, height):
    """The TScreenGrab that image shows."""
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            pixels = cal.CellPixels(image, x, y)
            counts = {}
            for p in pixels:
                counts[p] = counts.get(p, 0) + 1
            order = sorted(counts, key=counts.get, reverse=True)
            if len(order) == 1:
                row.append(TSeenCell(" ", None, cal.Colour(order[0])))
                continue
            cell = None
            # The commoner colour is most often the background; a glyph that covers half the
            # cell or more (the half blocks) reads the other way round.
            for bg in order[:2]:
                mask = _Mask(pixels, bg, _Ink(order, bg), cal.Interior)
                if mask == 0:
                    cell = TSeenCell(" ", None, cal.Colour(bg))  # only a neighbour's fringe
                    break
                seen = cal.Glyph(mask)
                if seen is not None:
                    char, bold, coverage = seen
                    cell = TSeenCell(char, cal.Ink(pixels, bg, coverage), cal.Colour(bg), bold)
                    break
            row.append(cell or TSeenCell("\ufffd", cal.Colour(_Ink(order, order[0])),
                                         cal.Colour(order[0])))
        rows.append(row)
    return TScreenGrab(rows)


class TXTerminal:
    """One emulator window of width x height cells in an X server of its own, running an
    interactive /bin/sh whose prompt is PROMPT, in a folder of its own (also its HOME)."""

    PROMPT = "x11$ "
    START_TIMEOUT = 30

    def __init__(self, emulator, width=80, height=25, options=()):
        """options: the emulator's own, given before the rest (xterm's -xrm resources...)."""
        if emulator not in EMULATORS:
            raise AssertionError(f"no such emulator in the harness: {emulator}")
        self.Emulator, self.Width, self.Height = emulator, width, height
        self._xvfb, self._xdotool, self._xwd, self._xmodmap = (
            _Tool(n) for n in ("Xvfb", "xdotool", "xwd", "xmodmap"))
        command = EMULATORS[emulator].Command(width, height)
        command[1:1] = options
        _Tool(command[0])
        self.Font = None
        self.Dir = tempfile.mkdtemp(prefix=f"saver-x11-{emulator}-")
        self._server = self._terminal = self._watchdog = None
        try:
            self._StartServer()
            self.Font = self._FindFont(*EMULATORS[emulator].Font)
            self._StartTerminal(command)
        except BaseException:
            self.Kill()
            raise

    def _StartServer(self):
        # Xvfb picks a display no other server holds and tells its number on a pipe.
        read_end, write_end = os.pipe()
        with open(os.path.join(self.Dir, "xvfb.log"), "w") as log:
            self._server = subprocess.Popen(
                [self._xvfb, "-displayfd", str(write_end), "-screen", "0", "1600x1200x24",
                 "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,),
                stdout=subprocess.DEVNULL, stderr=log, start_new_session=True)
        os.close(write_end)
        # Ends the server when this process ends, however it ends (a timeout kills it): the
        # watchdog waits for the end of a pipe only this process holds. The emulator, and the
        # shell and program in it, end with their server.
        self._watchdog = subprocess.Popen(
            ["/bin/sh", "-c", 'cat >/dev/null; kill "$0"; sleep 1; rm -rf "$1"',
             str(self._server.pid), self.Dir], stdin=subprocess.PIPE,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
        number = b""
        deadline = time.monotonic() + self.START_TIMEOUT
        with os.fdopen(read_end, "rb") as f:
            while not number.endswith(b"\n") and time.monotonic() < deadline:
                chunk = f.read(1)
                if not chunk:
                    break
                number += chunk
        if not number.strip().isdigit():
            raise AssertionError("Xvfb did not start: " + self._Log("xvfb.log"))
        self.Display = ":" + number.strip().decode()
        self._MapKeys()
        # No key repeats by themselves: on a busy machine the release of a key xdotool
        # pressed can come later than the server's repeat delay, and a held key then typed
        # itself again ("6*7" came out as "6*888887").
        subprocess.run([_Tool("xset"), "r", "off"], env=self._Env(), timeout=10, check=True)

    # Keys the tests type that the server's keyboard has none for. xdotool would lend each
    # one a spare key for the moment of the press and take it back at once; an emulator that
    # reads the keyboard's map late, as any does on a loaded machine, then reads another
    # character. So they get spare keys of their own before the emulator starts.
    EXTRA_KEYSYMS = ("adiaeresis", "Cyrillic_zhe", "Cyrillic_a")

    def _MapKeys(self):
        table = subprocess.run([self._xmodmap, "-pke"], env=self._Env(), capture_output=True,
                               text=True, timeout=10, check=True).stdout
        spare = [int(m.group(1)) for m in re.finditer(r"^keycode\s+(\d+)\s*=\s*$", table,
                                                      re.MULTILINE)]
        if len(spare) < len(self.EXTRA_KEYSYMS):
            raise AssertionError("the X server's keyboard has no spare keys:\n" + table)
        expressions = []
        for code, keysym in zip(reversed(spare), self.EXTRA_KEYSYMS):
            expressions += ["-e", f"keycode {code} = {keysym}"]
        subprocess.run([self._xmodmap, *expressions], env=self._Env(), timeout=10, check=True)

    def _FindFont(self, kind, name):
        """What name stands for on this machine, as the emulator will find it: the X server's
        font, or fontconfig's match. A missing font fails here, since anything else found in
        its place would be the machine's choice."""
        if kind == "core":
            found = subprocess.run([_Tool("xlsfonts"), "-fn", name], env=self._Env(),
                                   capture_output=True, text=True, timeout=10).stdout.split()
            if not found:
                raise AssertionError(f"the X server has no font {name} (tools/deps test)")
            return f"{name} (X core font)"
        found = subprocess.run([_Tool("fc-match"), "-f", "%{family}\t%{style}\t%{file}", name],
                               env=self._Env(), capture_output=True, text=True,
                               timeout=10).stdout.split("\t")
        family = name.split(":")[0]
        if len(found) != 3 or family not in found[0].split(","):
            raise AssertionError(f"fontconfig has no {family}, only {found[0]} "
                                 "(tools/deps test)")
        return f"{name} ({found[0]} {found[1]}, {found[2]})"

    def _Env(self):
        env = {"PATH": "/usr/bin:/bin", "DISPLAY": self.Display, "HOME": self.Dir,
               "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8", "PS1": self.PROMPT, "SHELL": "/bin/sh",
               "USER": os.environ.get("USER", "root")}
        env.update({k: v for k, v in os.environ.items()
                    if k.startswith(("ASAN_", "UBSAN_", "LSAN_"))})
        return env

    def _StartTerminal(self, command):
        with open(os.path.join(self.Dir, "calibrate"), "wb") as f:
            f.write(CalibrationPage(self.Width, self.Height))
        with open(os.path.join(self.Dir, "terminal.log"), "w") as log:
            self._terminal = subprocess.Popen(
                command + ["/bin/sh", "-i"], cwd=self.Dir, env=self._Env(),
                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=log,
                start_new_session=True)
        windows = self.Xdotool("search", "--sync", "--onlyvisible", "--pid",
                               str(self._terminal.pid), timeout=self.START_TIMEOUT).split()
        if not windows:
            raise AssertionError(f"{self.Emulator} showed no window: "
                                 + self._Log("terminal.log"))
        self.Window = windows[0]
        self.Xdotool("windowfocus", "--sync", self.Window)
        # Where the window's inside is on the screen, for the pointer's moves.
        where = dict(line.split("=", 1) for line in
                     self.Xdotool("getwindowgeometry", "--shell", self.Window).split())
        self._origin = (int(where["X"]), int(where["Y"]))
        # The shell's prompt on the emulator's own background, before anything else shows.
        blank = self._WaitImage(lambda i: len({p for row in i.Pixels for p in row}) > 1,
                                "the shell's prompt")
        counts = {}
        for row in blank.Pixels:
            for p in row:
                counts[p] = counts.get(p, 0) + 1
        self.Background = max(counts, key=counts.get)
        self.Type("cat calibrate")
        self.Key("Return")
        found = []
        self._WaitImage(lambda i: found.append(Calibrate(i, self.Background, self.Width,
                                                         self.Height)) or found[-1],
                        "the calibration page")
        self.Cal = found[-1]
        self.Cal.Font = self.Font
        print(f"{self.Emulator}: font {self.Font}, cells {self.Cal.CellW} x {self.Cal.CellH} "
              "pixels", file=sys.stderr)
        self.WaitFor(lambda g: g.Row(CalibrationRows()).startswith(self.PROMPT), 10,
                     "the shell prompt after the calibration page")

    def _Log(self, name):
        try:
            with open(os.path.join(self.Dir, name)) as f:
                return f.read().strip()[-2000:]
        except OSError:
            return ""

    def Kill(self):
        for process in (self._terminal, self._server):
            if process is not None and process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait(timeout=10)
        self._terminal = self._server = None
        if self._watchdog is not None:
            self._watchdog.stdin.close()
            self._watchdog.wait(timeout=10)
            self._watchdog = None
        shutil.rmtree(self.Dir, ignore_errors=True)

    def Xdotool(self, *args, timeout=10):
        result = subprocess.run([self._xdotool, *args], env=self._Env(), capture_output=True,
                                text=True, timeout=timeout)
        if result.returncode != 0:
            raise AssertionError(f"xdotool {' '.join(args)} failed: {result.stderr.strip()}")
        return result.stdout

    # Input, as X events from the keyboard and the mouse.
    def Key(self, *keys):
        """Keys by their X names, with modifiers: Return, F10, alt+f, Cyrillic_a..."""
        self.Xdotool("key", "--delay", "40", *keys)

    def Type(self, text):
        self.Xdotool("type", "--delay", "15", text)

    def CellCentre(self, x, y):
        return (self.Cal.X0 + x * self.Cal.CellW + self.Cal.CellW // 2,
                self.Cal.Y0 + y * self.Cal.CellH + self.Cal.CellH // 2)

    def MoveTo(self, x, y):
        """Moves the pointer over the cell (x, y) through XTEST, as a mouse would: a warp of
        the pointer (xdotool mousemove --window) moves it too, but rxvt-unicode makes no
        selection from a drag of warps. It arrives in two steps, one pixel apart, as a hand's
        movement does: kitty learns where the pointer is from a movement inside its window,
        not from its entering it, and took a click on entering for one on the first cell."""
        px, py = self.CellCentre(x, y)
        px, py = self._origin[0] + px, self._origin[1] + py
        self.Xdotool("mousemove", str(px - 1), str(py), "mousemove", str(px), str(py))

    def Click(self, x, y):
        """A press and release of the left button on the cell (x, y)."""
        self.MoveTo(x, y)
        self.Xdotool("click", "1")

    def Resize(self, width, height):
        """Resizes the window to width x height cells, as a person dragging its corner would
        (the emulator tells the program through its terminal), and waits until it has. The
        size is given in pixels, the cells' difference added to the window's: kitty gives
        the window manager no size of a cell to count in."""
        where = dict(line.split("=", 1) for line in
                     self.Xdotool("getwindowgeometry", "--shell", self.Window).split())
        self.Xdotool("windowsize", self.Window,
                     str(int(where["WIDTH"]) + (width - self.Width) * self.Cal.CellW),
                     str(int(where["HEIGHT"]) + (height - self.Height) * self.Cal.CellH))
        cells = (self.Cal.X0 + width * self.Cal.CellW, self.Cal.Y0 + height * self.Cal.CellH)
        deadline = time.monotonic() + self.START_TIMEOUT
        while True:
            image = self.Image()
            if image.Width >= cells[0] and image.Height >= cells[1]:
                break
            if time.monotonic() > deadline:
                raise AssertionError(f"{self.Emulator}: the window stayed {image.Width} x "
                                     f"{image.Height} pixels, not {width} x {height} cells")
            time.sleep(0.1)
        self.Width, self.Height = width, height

    def Drag(self, start, end):
        """The left button pressed on the cell start, the pointer moved with it held over each
        cell of the row to the cell end, as a hand would (rxvt-unicode starts no selection
        from a movement that comes at once), and released there."""
        self.MoveTo(*start)
        self.Xdotool("mousedown", "1")
        step = 1 if end[0] >= start[0] else -1
        for x in range(start[0] + step, end[0] + step, step):
            time.sleep(0.05)
            self.MoveTo(x, start[1])
        if end[1] != start[1]:
            self.MoveTo(*end)
        self.Xdotool("mouseup", "1")

    # Output.
    def Image(self):
        result = subprocess.run([self._xwd, "-silent", "-nobdrs", "-id", self.Window],
                                env=self._Env(), capture_output=True, timeout=10)
        if result.returncode != 0:
            raise AssertionError(f"xwd failed: {result.stderr.decode().strip()}")
        return ReadXwd(result.stdout)

    def _WaitImage(self, predicate, what, timeout=None):
        deadline = time.monotonic() + (timeout or self.START_TIMEOUT)
        while True:
            image = self.Image()
            if predicate(image):
                return image
            if time.monotonic() > deadline:
                WritePng(image, os.path.join(self.Dir, "last.png"))
                raise AssertionError(f"{self.Emulator}: waited for {what} in vain (font "
                                     f"{self.Font})")
            time.sleep(0.1)

    def Grab(self):
        return ReadCells(self.Image(), self.Cal, self.Width, self.Height)

    def TextArea(self, image):
        """The part of image that shows cells, without the emulator's border or scroll bar."""
        return image.Crop(self.Cal.X0, self.Cal.Y0, self.Width * self.Cal.CellW,
                          self.Height * self.Cal.CellH)

    def WaitFor(self, predicate, timeout, what):
        """Polls the window until predicate(grab) holds; returns that grab, or fails naming
        what it waited for and showing the last screen as read."""
        return WaitForGrab(self.Grab, predicate, timeout,
                           lambda g: (f"{self.Emulator}: waited {timeout} s for {what}; the "
                                      f"window as read (font {self.Font}, cells "
                                      f"{self.Cal.CellW} x {self.Cal.CellH} pixels):\n"
                                      f"{g.Dump()}"), 0.1)

    def Run(self, binary, *args):
        """Types a command line that runs binary with args and then prints its exit code and
        whether the terminal's settings (stty) came back as they were:
        'EXIT:<code> TTY:same|changed'."""
        with open(os.path.join(self.Dir, "run"), "w") as f:
            f.write(RUN_SCRIPT)
        with open(os.path.join(self.Dir, "program"), "w") as f:
            f.write("#!/bin/sh\nexec " + " ".join(_Quote(a) for a in (binary,) + args) + "\n")
        os.chmod(os.path.join(self.Dir, "program"), 0o755)
        # Typed short: the paths live in the shell's own folder.
        self.Type("sh run ./program")
        self.Key("Return")


def _Quote(text):
    return "'" + text.replace("'", "'\\''") + "'"
