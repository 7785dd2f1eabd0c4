# TStyle and TCell: the colours and attributes a terminal draws a character in, and one cell
# of its screen; with what a person sees of a cell and the least bytes of an xterm's cursor
# moves and colour changes, for measuring a program's output against the least it needed.
from collections import namedtuple

# Colours are ANSI numbers (8-15 the bright ones, up to 255), None the terminal's own; Attrs
# the other SGR attributes that are on (1 bold, 4 underline, 7 reverse, ...).
TStyle = namedtuple("TStyle", "Fg Bg Attrs")
PLAIN = TStyle(None, None, frozenset())

# Stamp: the screen's stamp when the cell was last written (see TVtScreen.Mark).
TCell = namedtuple("TCell", "Char Style Stamp")
BLANK = TCell(" ", PLAIN, 0)

# The attributes each "off" code turns off.
_OFF = {22: (1, 2), 23: (3,), 24: (4,), 25: (5, 6), 27: (7,), 28: (8,), 29: (9,)}


def ApplySgr(style, args):
    """style after the SGR parameters args (an empty list resets, as SGR 0 does)."""
    fg, bg, attrs = style.Fg, style.Bg, set(style.Attrs)
    args = args or [0]
    i = 0
    while i < len(args):
        code = args[i]
        if code == 0:
            fg, bg, attrs = None, None, set()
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
        elif code in _OFF:
            attrs.difference_update(_OFF[code])
        elif code not in (10, 11, 12):  # fonts: the Linux console's line drawing, not a style
            attrs.add(code)
        i += 1
    return TStyle(fg, bg, frozenset(attrs))


def Shown(style):
    """The part of a style the least-bytes measure follows: (fg, bg, bold, reverse)."""
    return (style.Fg, style.Bg, 1 in style.Attrs, 7 in style.Attrs)


def Look(cell):
    """What a person sees of a cell: its character and the colours it shows in; a blank
    shows only its background."""
    fg, bg, bold, reverse = Shown(cell.Style)
    if reverse:
        fg, bg = bg, fg
    return (" ", None, bg, False) if cell.Char == " " else (cell.Char, fg, bg, bold)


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
    """Bytes of the shortest SGR sequence taking the shown colours sgr to target."""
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
