# TVtScreen: enough of an xterm to follow what a full-screen program writes (cursor moves,
# colours, erasing, scrolling, the alternate screen, auto-margins, line drawing), cell by cell.
# It keeps what the checks of a run need (the modes a program sets and must put back, every
# move or write beyond the screen, when each cell was last written) and what the benchmark
# needs: the least bytes that would have shown the same changes as a chunk of output.
import codecs
import re

from vt_style import (BLANK, PLAIN, TCell, TStyle, ApplySgr, Look, MoveCost, SgrCost,
                      Shown)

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
MOUSE_MODES = {9, 1000, 1001, 1002, 1003, 1005, 1006, 1015}
# Meta and Alt send ESC: a program may set them but must give back the user's own setting.
META_MODES = {1036, 1039}
HIGH_BYTES = bytes(range(0x80, 0x100))
# Cursor moves by their final byte, named for the reports of moves beyond the screen.
MOVES = {"H": "cursor position", "f": "cursor position", "A": "cursor up", "B": "cursor down",
         "e": "cursor down", "C": "cursor forward", "a": "cursor forward", "D": "cursor back",
         "E": "cursor next line", "F": "cursor previous line", "G": "cursor column",
         "`": "cursor column", "d": "cursor row"}


class TVtScreen:
    def __init__(self, cols, rows, utf8=True, alt_screen=True):
        """utf8: the terminal decodes UTF-8; otherwise each byte is a Latin-1 character.
        alt_screen: the alternate screen's modes switch screens; otherwise they are taken and
        ignored, and everything is written on the one screen, as some terminals do."""
        self.Utf8 = utf8
        self.AltScreen = alt_screen
        self.Cols, self.Rows = cols, rows
        self.Bytes = 0
        self.HighBytes = 0  # bytes from 0x80 up, which a non-UTF-8 terminal shows as junk
        self.Outside = []  # descriptions of what went beyond the screen
        self.Stamp = 0  # bumped by Mark(); cells remember when they were last written
        self._touched = None  # cells touched since BeginChunk, with how they looked before
        self._decoder = codecs.getincrementaldecoder("utf-8" if utf8 else "latin-1")("replace")
        self._Reset()

    def _Reset(self):
        self.Main = self._Blank()
        self.Alt = self._Blank()
        self.Cells = self.Main  # the screen showing
        self.X = self.Y = 0
        self.PendingWrap = False
        self.AutoWrap = True
        self.Insert = False
        self.CursorVisible = True
        self.Modes = set()  # other private modes set: mouse, paste, ...
        self.SavedModes = {}  # what xterm's save of private modes (CSI ? Pm s) keeps
        self.Style = PLAIN
        self.Acs = False  # line drawing in G0, G1 and which of them shows
        self.G1Acs = False
        self.ShiftOut = False
        self.Top, self.Bottom = 0, self.Rows - 1
        self.Saved = (0, 0, PLAIN)
        self._rest = ""
        self._TouchAll()

    def _Blank(self):
        return [[BLANK] * self.Cols for _ in range(self.Rows)]

    @property
    def AltActive(self):
        return self.Cells is self.Alt

    @AltActive.setter
    def AltActive(self, on):
        target = self.Alt if on else self.Main
        if target is not self.Cells:
            self.Cells = target
            self._TouchAll()

    def Resize(self, cols, rows):
        """The terminal's new size, as a window change makes it (content kept where it fits)."""
        alt = self.AltActive
        for name in ("Main", "Alt"):
            old = getattr(self, name)
            new = [[BLANK] * cols for _ in range(rows)]
            for y in range(min(rows, self.Rows)):
                new[y][:min(cols, self.Cols)] = old[y][:min(cols, self.Cols)]
            setattr(self, name, new)
        self.Cells = self.Alt if alt else self.Main
        self.Cols, self.Rows = cols, rows
        self.Top, self.Bottom = 0, rows - 1
        self.X, self.Y = min(self.X, cols - 1), min(self.Y, rows - 1)
        self.PendingWrap = False

    # Input.
    def Feed(self, data):
        self.Bytes += len(data)
        self.HighBytes += len(data) - len(data.translate(None, HIGH_BYTES))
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
        return "".join(c.Char for c in self.Cells[y])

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

    def Mark(self):
        """Starts a new stamp; AllWrittenSince tells whether every cell was written after it."""
        self.Stamp += 1
        return self.Stamp

    def AllWrittenSince(self, stamp):
        return all(cell.Stamp >= stamp for row in self.Cells for cell in row)

    def RestoredProblems(self):
        """What differs from the state a program must leave behind."""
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
        meta = sorted(self.Modes & META_MODES)
        if meta:
            problems.append(f"Meta sending ESC left on: {meta}")
        if not self.AutoWrap:
            problems.append("auto wrap off")
        if self.Acs or (self.ShiftOut and self.G1Acs):
            problems.append("line drawing on")
        if self.Style != PLAIN:
            problems.append(f"attributes left set: {self.Style}")
        return problems

    # Measuring a chunk of output against the least that would have shown its changes.
    def BeginChunk(self):
        self._touched = {}
        self._chunkStart = (self.X, self.Y, Shown(self.Style))

    def EndChunk(self):
        """The changed cells of the chunk, as (y, x) in order, and the least bytes that could
        have shown them: each as the shortest cursor move, the colour change and the
        character."""
        touched, self._touched = self._touched, None
        changed = sorted((y, x) for (x, y), before in touched.items()
                         if before is None or Look(before) != Look(self.Cells[y][x]))
        cx, cy, sgr = self._chunkStart
        cost = 0
        for y, x in changed:
            cell = self.Cells[y][x]
            target = Shown(cell.Style)
            if cell.Char == " " and not target[3]:
                target = (sgr[0], target[1], sgr[2], sgr[3])  # a blank shows only its background
            cost += MoveCost(cx, cy, x, y) + SgrCost(sgr, target) + len(cell.Char.encode())
            sgr = target
            cx, cy = x + 1, y
        return changed, cost

    # Text and cells.
    def _Outside(self, what):
        if len(self.Outside) < 50:
            self.Outside.append(what)

    def _TouchAll(self):
        if self._touched is not None:
            self._touched.update({(x, y): None for y in range(self.Rows)
                                  for x in range(self.Cols)})

    def _Put(self, x, y, cell):
        row = self.Cells[y]
        if self._touched is not None and (x, y) not in self._touched:
            self._touched[(x, y)] = row[x]
        row[x] = cell

    def _Text(self, text):
        style, stamp = self.Style, self.Stamp
        lines = self.G1Acs if self.ShiftOut else self.Acs
        for ch in text:
            if lines:
                ch = DEC_GRAPHICS.get(ch, ch)
            if self.PendingWrap:
                self.PendingWrap = False
                self.X = 0
                self._LineFeed()
            if self.Insert:
                row = self.Cells[self.Y]
                for x in range(self.Cols - 1, self.X, -1):
                    self._Put(x, self.Y, row[x - 1])
            self._Put(self.X, self.Y, TCell(ch, style, stamp))
            if self.X == self.Cols - 1:
                self.PendingWrap = self.AutoWrap
            else:
                self.X += 1

    def _EraseCell(self):
        return TCell(" ", TStyle(self.Style.Fg, self.Style.Bg, frozenset()), self.Stamp)

    def _Erase(self, y, x0, x1):
        blank = self._EraseCell()
        for x in range(max(x0, 0), min(x1, self.Cols)):
            self._Put(x, y, blank)

    def _Scroll(self, top, bottom, n):
        """Moves rows top..bottom up by n (down when n < 0), blanking what comes in."""
        rows = [list(self.Cells[y]) for y in range(top, bottom + 1)]
        blank = [self._EraseCell()] * self.Cols
        span = len(rows)
        for i in range(span):
            src = i + n
            new = rows[src] if 0 <= src < span else blank
            for x in range(self.Cols):
                if self.Cells[top + i][x] != new[x]:
                    self._Put(x, top + i, new[x])

    def _LineFeed(self):
        if self.Y == self.Bottom:
            if self.Top == 0 and self.Bottom == self.Rows - 1:
                self._Outside(f"line feed on the last row scrolls (at column {self.X})")
            self._Scroll(self.Top, self.Bottom, 1)
        elif self.Y < self.Rows - 1:
            self.Y += 1

    def _MoveTo(self, x, y, what=None):
        """what: the name of a move the program asked for, which is reported when it goes
        beyond the screen; the terminal's own moves (backspace, tab) stop at the edge."""
        if what and not (0 <= x < self.Cols and 0 <= y < self.Rows):
            self._Outside(f"{what} to column {x}, row {y} of a {self.Cols} x {self.Rows} screen")
        self.X = min(max(x, 0), self.Cols - 1)
        self.Y = min(max(y, 0), self.Rows - 1)
        self.PendingWrap = False

    def _SaveCursor(self):
        self.Saved = (self.X, self.Y, self.Style)

    def _RestoreCursor(self):
        x, y, self.Style = self.Saved
        self._MoveTo(x, y)

    # Controls.
    def _Control(self, seq):
        if len(seq) == 1:
            self._C0(seq)
        elif seq[1] == "[":
            m = CSI_RE.match(seq)
            if m:
                self._Csi(*m.groups())
        elif seq[1] in "()" and len(seq) == 3:
            if seq[1] == "(":
                self.Acs = seq[2] == "0"
            else:
                self.G1Acs = seq[2] == "0"
        elif seq == "\x1b7":
            self._SaveCursor()
        elif seq == "\x1b8":
            self._RestoreCursor()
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
            self._Reset()

    def _C0(self, ch):
        if ch == "\r":
            self._MoveTo(0, self.Y)
        elif ch in "\n\x0b\x0c":
            self.PendingWrap = False
            self._LineFeed()
        elif ch == "\x08":
            self._MoveTo(self.X - 1, self.Y)
        elif ch == "\t":
            self._MoveTo(min((self.X // 8 + 1) * 8, self.Cols - 1), self.Y)
        elif ch == "\x0e" or ch == "\x0f":
            self.ShiftOut = ch == "\x0e"

    def _Csi(self, private, params, inter, final):
        args = [int(p) if p.isdigit() else 0 for p in params.replace(":", ";").split(";")] \
            if params else []
        a = args[0] if args else 0
        n = max(a, 1)
        if private == "?" and final in "hl" and not inter:
            for mode in args:
                self._PrivateMode(mode, final == "h")
            return
        if private == "?" and final == "s" and not inter:
            self.SavedModes.update({mode: mode in self.Modes for mode in args})
            return
        if private == "?" and final == "r" and not inter:
            for mode in args:
                if mode in self.SavedModes:
                    self._PrivateMode(mode, self.SavedModes[mode])
            return
        if private or inter:
            return  # cursor shape (SP q) and the like change nothing here
        if final in MOVES:
            x, y = self.X, self.Y
            if final in "Hf":
                x, y = (args[1] if len(args) > 1 and args[1] else 1) - 1, n - 1
            elif final == "A":
                y -= n
            elif final in "Be":
                y += n
            elif final in "Ca":
                x += n
            elif final == "D":
                x -= n
            elif final in "EF":
                x, y = 0, y + (n if final == "E" else -n)
            elif final in "G`":
                x = n - 1
            else:
                y = n - 1
            self._MoveTo(x, y, MOVES[final])
        elif final == "m":
            self.Style = ApplySgr(self.Style, args)
            if any(code in (10, 11, 12) for code in args):
                self.Acs = 10 not in args  # the Linux console's line drawing
        elif final == "J":
            rows = {0: range(self.Y + 1, self.Rows), 1: range(0, self.Y),
                    2: range(self.Rows), 3: range(self.Rows)}.get(a, range(0))
            if a == 0:
                self._Erase(self.Y, self.X, self.Cols)
            elif a == 1:
                self._Erase(self.Y, 0, self.X + 1)
            for y in rows:
                self._Erase(y, 0, self.Cols)
        elif final == "K":
            x0, x1 = {0: (self.X, self.Cols), 1: (0, self.X + 1), 2: (0, self.Cols)}.get(
                a, (0, 0))
            self._Erase(self.Y, x0, x1)
        elif final == "X":
            self._Erase(self.Y, self.X, self.X + n)
        elif final in "@P":
            row = list(self.Cells[self.Y])
            blank = self._EraseCell()
            if final == "@":
                new = row[:self.X] + [blank] * n + row[self.X:]
            else:
                new = row[:self.X] + row[self.X + n:] + [blank] * n
            for x in range(self.X, self.Cols):
                if new[x] != row[x]:
                    self._Put(x, self.Y, new[x])
        elif final == "b" and self.X > 0:
            self._Text(self.Cells[self.Y][self.X - 1].Char * n)
        elif final == "r":
            self.Top = n - 1
            self.Bottom = (args[1] if len(args) > 1 and args[1] else self.Rows) - 1
            self._MoveTo(0, 0)
        elif final in "LM":
            if self.Top <= self.Y <= self.Bottom:
                self._Scroll(self.Y, self.Bottom, -n if final == "L" else n)
        elif final in "ST":
            self._Scroll(self.Top, self.Bottom, n if final == "S" else -n)
        elif final == "s":
            self._SaveCursor()
        elif final == "u":
            self._RestoreCursor()
        elif final in "hl" and 4 in args:
            self.Insert = final == "h"

    def _PrivateMode(self, mode, on):
        if mode == 7:
            self.AutoWrap = on
        elif mode == 25:
            self.CursorVisible = on
        elif mode in (47, 1047, 1049):
            if not self.AltScreen:
                return
            if on and not self.AltActive:
                if mode == 1049:
                    self._SaveCursor()
                self.Alt[:] = self._Blank()
            was = self.AltActive
            self.AltActive = on
            if mode == 1049 and not on and was:
                self._RestoreCursor()
        elif on:
            self.Modes.add(mode)
        else:
            self.Modes.discard(mode)
