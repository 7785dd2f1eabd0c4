# TVtScreen: what an xterm-like terminal would show after a stream of output bytes, kept to
# what the reliability checks need: the cells of the main and the alternate screen, the modes
# a program sets and must put back (alternate screen, cursor, mouse reports, bracketed paste,
# auto wrap, line drawing), and every attempt to write or move outside the screen.


class TCell:
    __slots__ = ("Char", "Style", "Stamp")

    def __init__(self, char=" ", style=(), stamp=0):
        self.Char, self.Style, self.Stamp = char, style, stamp


MOUSE_MODES = {9, 1000, 1001, 1002, 1003, 1005, 1006, 1015}
# VT100 line-drawing characters as the Unicode ones they stand for.
ACS = dict(zip("jklmnqtuvwxa`~ofgy", "┘┐┌└┼─├┤┴┬│▒◆·°±≤"))


class TVtScreen:
    def __init__(self, cols, rows, utf8=True):
        self.Utf8 = utf8
        self.Cols, self.Rows = cols, rows
        self.Main = self._Blank()
        self.Alt = self._Blank()
        self.AltActive = False
        self.X = self.Y = 0
        self.Saved = (0, 0)
        self.WrapPending = False
        self.CursorVisible = True
        self.AutoWrap = True
        self.Modes = set()  # private modes set: mouse, paste, ...
        self.Acs = False
        self.G1Acs = False
        self.ShiftOut = False
        self.Style = ()
        self.Stamp = 0  # bumped by Mark(); cells remember when they were last written
        self.Outside = []  # descriptions of what went beyond the screen
        self.Bytes = 0
        self.HighBytes = 0  # bytes from 0x80 up, which a non-UTF-8 terminal shows as junk
        self._pending = b""

    def _Blank(self):
        return [[TCell() for _ in range(self.Cols)] for _ in range(self.Rows)]

    @property
    def Cells(self):
        return self.Alt if self.AltActive else self.Main

    def Resize(self, cols, rows):
        """The terminal's new size, as a window change makes it (content kept where it fits)."""
        for name in ("Main", "Alt"):
            old = getattr(self, name)
            new = [[TCell() for _ in range(cols)] for _ in range(rows)]
            for y in range(min(rows, self.Rows)):
                for x in range(min(cols, self.Cols)):
                    new[y][x] = old[y][x]
            setattr(self, name, new)
        self.Cols, self.Rows = cols, rows
        self.X, self.Y = min(self.X, cols - 1), min(self.Y, rows - 1)
        self.WrapPending = False

    def Mark(self):
        """Starts a new stamp; AllWrittenSince tells whether every cell was written after it."""
        self.Stamp += 1
        return self.Stamp

    def AllWrittenSince(self, stamp):
        return all(cell.Stamp >= stamp for row in self.Cells for cell in row)

    def Row(self, y):
        return "".join(cell.Char for cell in self.Cells[y])

    def Text(self):
        return [self.Row(y) for y in range(self.Rows)]

    def Find(self, text):
        for y in range(self.Rows):
            x = self.Row(y).find(text)
            if x >= 0:
                return x, y
        return None

    def Dump(self):
        return "\n".join(f"{y:3}|{row}|" for y, row in enumerate(self.Text()))

    # The restored state a program must leave behind.
    def RestoredProblems(self):
        problems = []
        if self.AltActive:
            problems.append("still on the alternate screen")
        if not self.CursorVisible:
            problems.append("cursor hidden")
        mouse = sorted(self.Modes & MOUSE_MODES)
        if mouse:
            problems.append(f"mouse reports on: {mouse}")
        if 2004 in self.Modes:
            problems.append("bracketed paste on")
        if not self.AutoWrap:
            problems.append("auto wrap off")
        if self.Acs or (self.ShiftOut and self.G1Acs):
            problems.append("line drawing on")
        if self.Style:
            problems.append(f"attributes left set: {self.Style}")
        return problems

    # Output.
    def Feed(self, data):
        self.Bytes += len(data)
        self.HighBytes += sum(1 for b in data if b >= 0x80)
        data = self._pending + data
        self._pending = b""
        i = 0
        while i < len(data):
            b = data[i]
            if b == 0x1B:
                used = self._Escape(data, i)
                if used == 0:
                    self._pending = data[i:]
                    return
                i += used
            elif b < 0x20 or b == 0x7F:
                self._Control(b)
                i += 1
            elif b < 0x80 or not self.Utf8:
                self._Print(chr(b) if b < 0x80 else bytes([b]).decode("latin-1"))
                i += 1
            else:
                length = 2 if b >= 0xC0 and b < 0xE0 else 3 if b < 0xF0 else 4
                if i + length > len(data):
                    self._pending = data[i:]
                    return
                self._Print(data[i:i + length].decode("utf-8", "replace"))
                i += length

    def _Outside(self, what):
        if len(self.Outside) < 50:
            self.Outside.append(what)

    def _Control(self, b):
        if b == 0x0D:
            self.X, self.WrapPending = 0, False
        elif b == 0x0A:
            self._LineFeed()
        elif b == 0x08:
            self.X, self.WrapPending = max(0, self.X - 1), False
        elif b == 0x09:
            self.X = min(self.Cols - 1, (self.X // 8 + 1) * 8)
        elif b == 0x0E:
            self.ShiftOut = True
        elif b == 0x0F:
            self.ShiftOut = False

    def _LineFeed(self):
        self.WrapPending = False
        if self.Y + 1 >= self.Rows:
            self._Outside(f"line feed on the last row scrolls (at column {self.X})")
            cells = self.Cells
            cells.pop(0)
            cells.append([TCell() for _ in range(self.Cols)])
        else:
            self.Y += 1

    def _Print(self, ch):
        if (self.Acs and not self.ShiftOut) or (self.ShiftOut and self.G1Acs):
            ch = ACS.get(ch, ch)
        if self.WrapPending and self.AutoWrap:
            self.X = 0
            self._LineFeed()
        cell = self.Cells[self.Y][self.X]
        cell.Char, cell.Style, cell.Stamp = ch, self.Style, self.Stamp
        if self.X + 1 < self.Cols:
            self.X += 1
        else:
            self.WrapPending = True

    def _Escape(self, data, i):
        """Bytes used by the sequence at i, 0 when it has not all come."""
        if i + 1 >= len(data):
            return 0
        c = data[i + 1]
        if c == ord("["):
            j = i + 2
            while j < len(data) and not (0x40 <= data[j] <= 0x7E):
                j += 1
            if j >= len(data):
                return 0
            self._Csi(data[i + 2:j].decode("latin-1"), chr(data[j]))
            return j + 1 - i
        if c == ord("]"):
            j = i + 2
            while j < len(data):
                if data[j] == 0x07:
                    return j + 1 - i
                if data[j] == 0x1B and j + 1 < len(data) and data[j + 1] == ord("\\"):
                    return j + 2 - i
                j += 1
            return 0
        if c in (ord("("), ord(")")):
            if i + 2 >= len(data):
                return 0
            acs = data[i + 2] == ord("0")
            if c == ord("("):
                self.Acs = acs
            else:
                self.G1Acs = acs
            return 3
        if c == ord("7"):
            self.Saved = (self.X, self.Y)
        elif c == ord("8"):
            self.X, self.Y = self.Saved
        elif c == ord("c"):
            self.__init__(self.Cols, self.Rows, self.Utf8)
        return 2

    def _Csi(self, body, final):
        private = body[:1] if body[:1] in ("?", ">", "<", "=") else ""
        intermediates = "".join(ch for ch in body if " " <= ch <= "/")
        params_text = body[len(private):len(body) - len(intermediates)]
        params = [int(p) if p.isdigit() else 0 for p in params_text.split(";")] if params_text else []

        def P(n, default):
            return params[n] if n < len(params) and params[n] != 0 else default

        if intermediates:
            return  # cursor shape (SP q) and the like change nothing here
        if private == "?" and final in "hl":
            for mode in params:
                self._PrivateMode(mode, final == "h")
            return
        if private:
            return
        if final in "Hf":
            self._MoveTo(P(1, 1) - 1, P(0, 1) - 1, "cursor position")
        elif final == "A":
            self._MoveTo(self.X, self.Y - P(0, 1), "cursor up")
        elif final == "B":
            self._MoveTo(self.X, self.Y + P(0, 1), "cursor down")
        elif final == "C":
            self._MoveTo(self.X + P(0, 1), self.Y, "cursor forward")
        elif final == "D":
            self._MoveTo(self.X - P(0, 1), self.Y, "cursor back")
        elif final == "G":
            self._MoveTo(P(0, 1) - 1, self.Y, "cursor column")
        elif final == "d":
            self._MoveTo(self.X, P(0, 1) - 1, "cursor row")
        elif final == "m":
            self._Sgr(params or [0])
        elif final == "J":
            self._Erase(P(0, 0), whole_screen=True)
        elif final == "K":
            self._Erase(P(0, 0), whole_screen=False)

    def _MoveTo(self, x, y, what):
        if not (0 <= x < self.Cols and 0 <= y < self.Rows):
            self._Outside(f"{what} to column {x}, row {y} of a {self.Cols} x {self.Rows} screen")
        self.X = min(max(x, 0), self.Cols - 1)
        self.Y = min(max(y, 0), self.Rows - 1)
        self.WrapPending = False

    def _PrivateMode(self, mode, on):
        if mode in (1049, 1047, 47):
            if on and not self.AltActive:
                if mode == 1049:
                    self.Saved = (self.X, self.Y)
                self.Alt = self._Blank()
            if not on and self.AltActive and mode == 1049:
                self.X, self.Y = self.Saved
            self.AltActive = on
        elif mode == 25:
            self.CursorVisible = on
        elif mode == 7:
            self.AutoWrap = on
        elif on:
            self.Modes.add(mode)
        else:
            self.Modes.discard(mode)

    def _Sgr(self, params):
        style = set(self.Style)
        for p in params:
            if p == 0:
                style = set()
            else:
                # Colours replace colours of their kind; other attributes add up.
                kind = "fg" if 30 <= p <= 37 or 90 <= p <= 97 else "bg" if 40 <= p <= 47 or 100 <= p <= 107 else None
                if kind:
                    style = {s for s in style if not (isinstance(s, tuple) and s[0] == kind)}
                    style.add((kind, p))
                elif p in (22, 24, 27):
                    style.discard({22: 1, 24: 4, 27: 7}[p])
                elif p in (10, 11, 12):
                    self.Acs = p != 10  # the Linux console's line drawing
                else:
                    style.add(p)
        self.Style = tuple(sorted(style, key=str))

    def _Erase(self, how, whole_screen):
        cells = self.Cells
        for y in range(self.Rows) if whole_screen else [self.Y]:
            for x in range(self.Cols):
                here = y == self.Y
                if how == 2 or (how == 0 and ((here and x >= self.X) or y > self.Y)) or \
                        (how == 1 and ((here and x <= self.X) or y < self.Y)):
                    cells[y][x] = TCell(" ", self.Style, self.Stamp)
