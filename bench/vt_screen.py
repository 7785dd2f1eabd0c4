# A small terminal screen: enough of an xterm to follow what a full-screen program writes
# (cursor moves, colours, erasing, the alternate screen, auto-margins), cell by cell, and to
# say what the least bytes were that would have shown the same changes.
import codecs
import re

# Control sequences, whole; text comes between them.
SEQUENCE_RE = re.compile(
    r"\x1b\[[0-?]*[ -/]*[@-~]"          # CSI
    r"|\x1b\][^\x07\x1b]*(?:\x07|\x1b\\)"  # OSC
    r"|\x1b[P^_X][^\x1b]*\x1b\\"         # DCS, PM, APC, SOS
    r"|\x1b[ -/]*[0-OQ-WYZ\\`-~]"         # other escapes
    r"|[\x00-\x1a\x1c-\x1f\x7f]")
CSI_RE = re.compile(r"\x1b\[([<=>?]?)([0-9;:]*)([ -/]*)([@-~])")
# DEC special graphics, for a program that draws lines through the terminal's alternate set.
DEC_GRAPHICS = dict(zip("`afgjklmnopqrstuvwxyz{|}~",
                        "◆▒°±┘┐┌└┼⎺⎻─⎼⎽├┤┴┬│≤≥π≠£·"))

DEFAULT_SGR = (None, None, False, False)  # fg, bg, bold, reverse
BLANK = (" ",) + DEFAULT_SGR


def Look(cell):
    """What a person sees of a cell: its character and the colours it shows in; a blank
    shows only its background."""
    ch, fg, bg, bold, reverse = cell
    if reverse:
        fg, bg = bg, fg
    return (" ", None, bg, False) if ch == " " else (ch, fg, bg, bold)


class TVtScreen:
    def __init__(self, width, height):
        self.Width, self.Height = width, height
        self.Main = self._Blank()
        self.Alt = self._Blank()
        self.Rows = self.Main
        self.X = self.Y = 0
        self.PendingWrap = False
        self.AutoWrap = True
        self.Insert = False
        self.CursorVisible = True
        self.Sgr = DEFAULT_SGR
        self.Graphics = False
        self.Top, self.Bottom = 0, height - 1
        self.Saved = (0, 0, DEFAULT_SGR)
        self._decoder = codecs.getincrementaldecoder("utf-8")("replace")
        self._rest = ""
        # Cells touched since BeginChunk, with how they looked before.
        self._touched = None

    def _Blank(self):
        return [[BLANK] * self.Width for _ in range(self.Height)]

    # Input.
    def Feed(self, data):
        text = self._rest + self._decoder.decode(data)
        self._rest = ""
        pos = 0
        for m in SEQUENCE_RE.finditer(text):
            if m.start() > pos:
                self._Text(text[pos:m.start()])
            self._Control(m.group())
            pos = m.end()
        tail = text[pos:]
        esc = tail.find("\x1b")
        if esc >= 0:
            # An unfinished sequence waits for the rest of it; a broken one is dropped.
            self._rest = tail[esc:] if len(tail) - esc < 256 else ""
            tail = tail[:esc]
        if tail:
            self._Text(tail)

    # Reading back.
    def Row(self, y):
        return "".join(c[0] for c in self.Rows[y])

    def Cell(self, x, y):
        return self.Rows[y][x]

    # Measuring a chunk of output against the least that would have shown its changes.
    def BeginChunk(self):
        self._touched = {}
        self._chunkStart = (self.X, self.Y, self.Sgr)

    def EndChunk(self):
        """The changed cells of the chunk and the least bytes that could have shown them:
        each as the shortest cursor move, the colour change and the character."""
        touched, self._touched = self._touched, None
        changed = sorted((y, x) for (x, y), before in touched.items()
                         if before is None or Look(before) != Look(self.Rows[y][x]))
        cx, cy, sgr = self._chunkStart
        cost = 0
        for y, x in changed:
            cell = self.Rows[y][x]
            target = cell[1:]
            if cell[0] == " " and not cell[4]:
                target = (sgr[0], cell[2], sgr[2], sgr[3])  # a blank shows only its background
            cost += MoveCost(cx, cy, x, y) + SgrCost(sgr, target) + len(cell[0].encode())
            sgr = target
            cx, cy = x + 1, y
        return len(changed), cost

    # Text and cells.
    def _Put(self, x, y, cell):
        row = self.Rows[y]
        if self._touched is not None and (x, y) not in self._touched:
            self._touched[(x, y)] = row[x]
        row[x] = cell

    def _Text(self, text):
        sgr = self.Sgr
        for ch in text:
            if self.Graphics:
                ch = DEC_GRAPHICS.get(ch, ch)
            if self.PendingWrap:
                self.PendingWrap = False
                self.X = 0
                self._LineFeed()
            if self.Insert:
                row = self.Rows[self.Y]
                for x in range(self.Width - 1, self.X, -1):
                    self._Put(x, self.Y, row[x - 1])
            self._Put(self.X, self.Y, (ch,) + sgr)
            if self.X == self.Width - 1:
                self.PendingWrap = self.AutoWrap
            else:
                self.X += 1

    def _EraseCell(self):
        return (" ", self.Sgr[0], self.Sgr[1], False, False)

    def _Erase(self, y, x0, x1):
        blank = self._EraseCell()
        for x in range(max(x0, 0), min(x1, self.Width)):
            self._Put(x, y, blank)

    def _Scroll(self, top, bottom, n):
        """Moves rows top..bottom up by n (down when n < 0), blanking what comes in."""
        rows = [list(self.Rows[y]) for y in range(top, bottom + 1)]
        blank = [self._EraseCell()] * self.Width
        span = len(rows)
        for i in range(span):
            src = i + n
            new = rows[src] if 0 <= src < span else blank
            for x in range(self.Width):
                if self.Rows[top + i][x] != new[x]:
                    self._Put(x, top + i, new[x])

    def _LineFeed(self):
        if self.Y == self.Bottom:
            self._Scroll(self.Top, self.Bottom, 1)
        elif self.Y < self.Height - 1:
            self.Y += 1

    def _MoveTo(self, x, y):
        self.X = min(max(x, 0), self.Width - 1)
        self.Y = min(max(y, 0), self.Height - 1)
        self.PendingWrap = False

    # Controls.
    def _Control(self, seq):
        if len(seq) == 1:
            self._C0(seq)
        elif seq[1] == "[":
            m = CSI_RE.match(seq)
            if m:
                self._Csi(*m.groups())
        elif seq[1] in "()":
            if seq[1] == "(":
                self.Graphics = seq[-1] == "0"
        elif seq == "\x1b7":
            self.Saved = (self.X, self.Y, self.Sgr)
        elif seq == "\x1b8":
            x, y, self.Sgr = self.Saved
            self._MoveTo(x, y)
        elif seq == "\x1bM":
            if self.Y == self.Top:
                self._Scroll(self.Top, self.Bottom, -1)
            else:
                self._MoveTo(self.X, self.Y - 1)
        elif seq == "\x1bD":
            self._LineFeed()
        elif seq == "\x1bE":
            self.X = 0
            self._LineFeed()
        elif seq == "\x1bc":
            self.__init__(self.Width, self.Height)

    def _C0(self, ch):
        if ch == "\r":
            self._MoveTo(0, self.Y)
        elif ch in "\n\x0b\x0c":
            self.PendingWrap = False
            self._LineFeed()
        elif ch == "\x08":
            self._MoveTo(self.X - 1, self.Y)
        elif ch == "\t":
            self._MoveTo(min((self.X // 8 + 1) * 8, self.Width - 1), self.Y)
        elif ch == "\x0e" or ch == "\x0f":
            self.Graphics = ch == "\x0e"

    def _Csi(self, private, params, inter, final):
        args = [int(p) if p.isdigit() else 0 for p in params.replace(":", ";").split(";")] \
            if params else []
        a = args[0] if args else 0
        n = max(a, 1)
        if private == "?" and final in "hl":
            for mode in args:
                self._PrivateMode(mode, final == "h")
            return
        if private or inter:
            return
        if final in "Hf":
            self._MoveTo((args[1] if len(args) > 1 else 1) - 1, n - 1)
        elif final == "A":
            self._MoveTo(self.X, self.Y - n)
        elif final in "Be":
            self._MoveTo(self.X, self.Y + n)
        elif final in "Ca":
            self._MoveTo(self.X + n, self.Y)
        elif final == "D":
            self._MoveTo(self.X - n, self.Y)
        elif final == "E":
            self._MoveTo(0, self.Y + n)
        elif final == "F":
            self._MoveTo(0, self.Y - n)
        elif final in "G`":
            self._MoveTo(n - 1, self.Y)
        elif final == "d":
            self._MoveTo(self.X, n - 1)
        elif final == "m":
            self.Sgr = ApplySgr(self.Sgr, args)
        elif final == "J":
            rows = {0: range(self.Y + 1, self.Height), 1: range(0, self.Y),
                    2: range(self.Height), 3: range(self.Height)}.get(a, range(0))
            if a == 0:
                self._Erase(self.Y, self.X, self.Width)
            elif a == 1:
                self._Erase(self.Y, 0, self.X + 1)
            for y in rows:
                self._Erase(y, 0, self.Width)
        elif final == "K":
            x0, x1 = {0: (self.X, self.Width), 1: (0, self.X + 1), 2: (0, self.Width)}.get(
                a, (0, 0))
            self._Erase(self.Y, x0, x1)
        elif final == "X":
            self._Erase(self.Y, self.X, self.X + n)
        elif final in "@P":
            row = list(self.Rows[self.Y])
            blank = self._EraseCell()
            if final == "@":
                new = row[:self.X] + [blank] * n + row[self.X:]
            else:
                new = row[:self.X] + row[self.X + n:] + [blank] * n
            for x in range(self.X, self.Width):
                if new[x] != row[x]:
                    self._Put(x, self.Y, new[x])
        elif final == "b" and self.X > 0:
            self._Text(self.Rows[self.Y][self.X - 1][0] * n)
        elif final == "r":
            self.Top = n - 1
            self.Bottom = (args[1] if len(args) > 1 and args[1] else self.Height) - 1
            self._MoveTo(0, 0)
        elif final in "LM":
            if self.Top <= self.Y <= self.Bottom:
                self._Scroll(self.Y, self.Bottom, -n if final == "L" else n)
        elif final in "ST":
            self._Scroll(self.Top, self.Bottom, n if final == "S" else -n)
        elif final == "s":
            self.Saved = (self.X, self.Y, self.Sgr)
        elif final == "u":
            x, y, self.Sgr = self.Saved
            self._MoveTo(x, y)
        elif final in "hl" and 4 in args:
            self.Insert = final == "h"

    def _PrivateMode(self, mode, on):
        if mode == 7:
            self.AutoWrap = on
        elif mode == 25:
            self.CursorVisible = on
        elif mode in (47, 1047, 1049):
            if mode == 1049 and on:
                self.Saved = (self.X, self.Y, self.Sgr)
            target = self.Alt if on else self.Main
            if on and self.Rows is not self.Alt:
                self.Alt[:] = self._Blank()
            if target is not self.Rows:
                self.Rows = target
                if self._touched is not None:
                    self._touched.update({(x, y): None for y in range(self.Height)
                                          for x in range(self.Width)})
            if mode == 1049 and not on:
                x, y, self.Sgr = self.Saved
                self._MoveTo(x, y)


# ANSI colour numbers; 8-15 the bright ones.
def ApplySgr(sgr, args):
    fg, bg, bold, reverse = sgr
    args = args or [0]
    i = 0
    while i < len(args):
        code = args[i]
        if code == 0:
            fg, bg, bold, reverse = DEFAULT_SGR
        elif code == 1:
            bold = True
        elif code == 22:
            bold = False
        elif code == 7:
            reverse = True
        elif code == 27:
            reverse = False
        elif 30 <= code <= 37:
            fg = code - 30
        elif 90 <= code <= 97:
            fg = code - 90 + 8
        elif code == 39:
            fg = None
        elif 40 <= code <= 47:
            bg = code - 40
        elif 100 <= code <= 107:
            bg = code - 100 + 8
        elif code == 49:
            bg = None
        elif code in (38, 48) and i + 2 < len(args) and args[i + 1] == 5:
            if code == 38:
                fg = args[i + 2]
            else:
                bg = args[i + 2]
            i += 2
        elif code in (38, 48) and i + 4 < len(args) and args[i + 1] == 2:
            i += 4
        i += 1
    return (fg, bg, bold, reverse)


def _Num(n):
    return "" if n == 1 else str(n)


def MoveCost(cx, cy, x, y):
    """Bytes of the shortest cursor move from (cx, cy) to (x, y) on an xterm."""
    if (cx, cy) == (x, y):
        return 0
    cup = 3 + (len(str(y + 1)) if y else 0) + (len(f";{x + 1}") if x else 0)
    options = [cup]
    dx, dy = x - cx, y - cy
    horizontal = 0 if dx == 0 else 3 + len(_Num(abs(dx)))
    vertical = 0 if dy == 0 else 3 + len(_Num(abs(dy)))
    options.append(horizontal + vertical)
    if dy == 0:
        options.append(3 + len(str(x + 1)) if x else 3)  # CHA
    if dx == 0:
        options.append(3 + len(str(y + 1)))  # VPA
    if x == 0:
        options.append(1 + vertical)  # CR, then up or down
        if dy == 1:
            options.append(2)  # CR LF
    if dx == 0 and dy == 1:
        options.append(1)  # LF
    return min(options)


def _ColourParam(colour, base):
    if colour is None:
        return str(base + 9)
    if colour < 8:
        return str(base + colour)
    if colour < 16:
        return str(base + 60 + colour - 8)
    return f"{base + 8};5;{colour}"


def SgrCost(sgr, target):
    """Bytes of the shortest SGR sequence taking the colours sgr to target."""
    if sgr == target:
        return 0
    fg, bg, bold, reverse = sgr
    tfg, tbg, tbold, treverse = target
    params = []
    if fg != tfg:
        params.append(_ColourParam(tfg, 30))
    if bg != tbg:
        params.append(_ColourParam(tbg, 40))
    if bold != tbold:
        params.append("1" if tbold else "22")
    if reverse != treverse:
        params.append("7" if treverse else "27")
    return 3 + len(";".join(params))
