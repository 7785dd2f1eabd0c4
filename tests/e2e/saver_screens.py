# What the program's screens look like to a person: the main screen (menu bar with the clock,
# desktop, status line with the free-memory figure) and the screensaver, as checks on a grab.
import re
import time

DESKTOP_CHAR = "\u2591"  # light shade
DOT_CHAR = "\u00b7"  # middle dot
HEAP_LABEL = "Available Heap block:"
CLOCK_RE = re.compile(r"^(\d\d):(\d\d):(\d\d)$")

# Attributes: the menu bar's and status line's text, their hot letters, the desktop pattern.
BAR_TEXT, BAR_HOT, DESKTOP = 0x70, 0x74, 0x71
# A menu item or bar entry while highlighted.
SELECTED = 0x20


def _Hex(attr):
    return "none" if attr is None else f"{attr:02X}h"


def _Shows(grab, x, y, want):
    """Whether the cell looks as in attribute want: a blank shows its background only, so
    the program need not change the foreground for one."""
    attr = grab.AttrAt(x, y)
    if grab.Cells[y][x].Char == " " and attr is not None:
        return attr & 0xF0 == want & 0xF0
    return attr == want


def _CheckColours(grab, y, xs, want, what, problems):
    bad = [x for x in xs if not _Shows(grab, x, y, want)]
    if bad:
        x = bad[0]
        problems.append(f"{what}: row {y} column {x} {grab.Cells[y][x].Char!r} is "
                        f"{_Hex(grab.AttrAt(x, y))}, not {_Hex(want)} ({len(bad)} such cells)")


def MainScreenProblems(grab, colours=True):
    """What is wrong with grab as the main screen; empty when it is whole and right. Without
    colours, only the texts and their places count."""
    w, h = grab.Width, grab.Height
    problems = []
    _CheckAttrs = _CheckColours if colours else lambda *args: None
    top, bottom = grab.Row(0), grab.Row(h - 1)

    # The menu bar: "File" at the left, nothing else up to the clock.
    x = top.find("File")
    if not 0 <= x <= 2 or top[:71].strip() != "File":
        problems.append(f"row 0 should hold only 'File' at its left: {top!r}")
    else:
        _CheckAttrs(grab, 0, [x], BAR_HOT, "File's hot letter", problems)
        _CheckAttrs(grab, 0, [i for i in range(71) if i != x], BAR_TEXT, "menu bar", problems)
    if not CLOCK_RE.match(top[71:79]) or top[79] != " ":
        problems.append(f"the clock should fill columns 71-78 of row 0: {top[70:]!r}")
    _CheckAttrs(grab, 0, range(71, 80), BAR_TEXT, "clock", problems)

    # The desktop.
    for y in range(1, h - 1):
        if grab.Row(y) != DESKTOP_CHAR * w:
            problems.append(f"row {y} should be the desktop pattern: {grab.Row(y)!r}")
            break
        _CheckAttrs(grab, y, range(w), DESKTOP, "desktop", problems)

    # The status line: "Alt-X Exit" at the left, the label, then the figure ending at 78.
    x = bottom.find("Alt-X Exit")
    if not 0 <= x <= 2 or bottom[:49].strip() != "Alt-X Exit":
        problems.append(f"row {h - 1} should start with 'Alt-X Exit': {bottom!r}")
    else:
        hot = range(x, x + 5)
        _CheckAttrs(grab, h - 1, hot, BAR_HOT, "Alt-X's hot text", problems)
        _CheckAttrs(grab, h - 1, [i for i in range(49) if i not in hot], BAR_TEXT,
                    "status line", problems)
    if bottom[49:70] != HEAP_LABEL:
        problems.append(f"columns 49-69 of row {h - 1} should be the label: {bottom[49:70]!r}")
    if not re.fullmatch(r" *\d+", bottom[70:79]):
        problems.append(f"columns 70-78 of row {h - 1} should be a number ending at 78: "
                        f"{bottom[70:79]!r}")
    if bottom[79] != " ":
        problems.append(f"column 79 of row {h - 1} should be blank: {bottom[79]!r}")
    _CheckAttrs(grab, h - 1, range(49, 80), BAR_TEXT, "label, figure and last column", problems)
    return problems


def IsMainScreen(grab):
    """The main screen's texts in their places, whatever their colours."""
    return not MainScreenProblems(grab, colours=False)


def ClockSeconds(grab):
    """The time the clock shows, in seconds since midnight, or None."""
    m = CLOCK_RE.match(grab.Row(0)[71:79])
    if not m:
        return None
    hours, minutes, seconds = (int(g) for g in m.groups())
    return hours * 3600 + minutes * 60 + seconds


def SecondsNow():
    now = time.localtime()
    return now.tm_hour * 3600 + now.tm_min * 60 + now.tm_sec


def RestoredParts(grab):
    """The parts of the main screen that must come back exactly after the saver: the
    desktop, the menu bar left of the clock, the status line and label left of the figure
    and the last column (the clock and the figure may have changed meanwhile)."""
    h = grab.Height
    parts = [tuple(c.Look() for c in grab.Cells[y]) for y in range(1, h - 1)]
    parts.append(tuple(c.Look() for c in grab.Cells[0][:71]))
    parts.append(tuple(c.Look() for c in grab.Cells[h - 1][:70]))
    parts.append(grab.Cells[h - 1][79].Look())
    return parts


def SaverProblems(grab):
    """What is wrong with grab as the screensaver: black everywhere, only blanks and dots,
    the dots in one of the nine colours on black. Erased cells pass as black blanks."""
    for y in range(grab.Height):
        for x in range(grab.Width):
            cell = grab.Cells[y][x]
            fg, bg = cell.Colours()
            if cell.Erased:
                continue
            if cell.Char not in (" ", DOT_CHAR) or bg != 0:
                return [f"cell ({x}, {y}) {cell.Char!r} in {_Hex(cell.Attr())} is no blank or "
                        "dot on black"]
            if cell.Char == DOT_CHAR and not (isinstance(fg, int) and 7 <= fg <= 15):
                return [f"the dot at ({x}, {y}) is in {_Hex(cell.Attr())}, not 07h-0Fh"]
    return []


def IsSaverScreen(grab):
    return not SaverProblems(grab)


def DotColours(grab):
    return {c.Colours()[0] for row in grab.Cells for c in row if c.Char == DOT_CHAR}


def DotCount(grab):
    return sum(1 for row in grab.Cells for c in row if c.Char == DOT_CHAR)
