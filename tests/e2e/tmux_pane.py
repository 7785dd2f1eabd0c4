# A pane of a private tmux server: start a command in it, type keys and raw bytes, and read
# the screen back as text and colours, the way a person at that terminal would see it.
import os
import re
import shlex
import shutil
import subprocess
import tempfile
import time

# ANSI colour numbers (SGR 30-37) in the PC's order (blue 1, green 2, cyan 3, red 4, ...).
ANSI_TO_PC = [0, 4, 2, 6, 1, 5, 3, 7]
SGR_RE = re.compile(r"\x1b\[([0-9;:]*)m")


class TCell:
    """One cell as tmux shows it: the character and its PC colours (None: the default)."""

    __slots__ = ("Char", "Fg", "Bg", "Bold", "Reverse", "Erased")

    def __init__(self, char=" ", fg=None, bg=None, bold=False, reverse=False, erased=False):
        self.Char, self.Fg, self.Bg, self.Bold, self.Reverse = char, fg, bg, bold, reverse
        # tmux dumps no cell that was erased rather than written, whatever its colour: such a
        # cell shows blank in a colour that cannot be read back.
        self.Erased = erased

    def Colours(self):
        return (self.Bg, self.Fg) if self.Reverse else (self.Fg, self.Bg)

    def Attr(self):
        """The PC attribute byte the cell looks like, or None when a colour is the default."""
        fg, bg = self.Colours()
        if fg is None or bg is None:
            return None
        return (bg & 0x07) << 4 | fg

    def Look(self):
        return (self.Char, self.Colours(), self.Bold)


class TScreenGrab:
    """The screen of a pane at one moment: rows of text and of cells."""

    def __init__(self, cells):
        self.Cells = cells
        self.Height = len(cells)
        self.Width = len(cells[0]) if cells else 0

    def Row(self, y):
        return "".join(c.Char for c in self.Cells[y])

    def Text(self):
        return [self.Row(y) for y in range(self.Height)]

    def AttrAt(self, x, y):
        return self.Cells[y][x].Attr()

    def Find(self, text):
        """(x, y) of the first place text shows, or None."""
        for y in range(self.Height):
            x = self.Row(y).find(text)
            if x >= 0:
                return (x, y)
        return None

    def Dump(self):
        return "\n".join(f"{y:2}|{row}|" for y, row in enumerate(self.Text()))


def _ApplySgr(params, state):
    codes = [int(p) if p.isdigit() else 0 for p in re.split(r"[;:]", params)] if params else [0]
    i = 0
    while i < len(codes):
        code = codes[i]
        if code == 0:
            state.update(fg=None, bg=None, bold=False, reverse=False)
        elif code == 1:
            state["bold"] = True
        elif code == 22:
            state["bold"] = False
        elif code == 7:
            state["reverse"] = True
        elif code == 27:
            state["reverse"] = False
        elif 30 <= code <= 37:
            state["fg"] = ANSI_TO_PC[code - 30]
        elif 90 <= code <= 97:
            state["fg"] = ANSI_TO_PC[code - 90] + 8
        elif 40 <= code <= 47:
            state["bg"] = ANSI_TO_PC[code - 40]
        elif 100 <= code <= 107:
            state["bg"] = ANSI_TO_PC[code - 100] + 8
        elif code == 39:
            state["fg"] = None
        elif code == 49:
            state["bg"] = None
        elif code in (38, 48) and i + 2 < len(codes) and codes[i + 1] == 5:
            n = codes[i + 2]
            colour = (ANSI_TO_PC[n] if n < 8 else ANSI_TO_PC[n - 8] + 8) if n < 16 else ("256", n)
            state["fg" if code == 38 else "bg"] = colour
            i += 2
        elif code in (38, 48) and i + 4 < len(codes) and codes[i + 1] == 2:
            state["fg" if code == 38 else "bg"] = ("rgb",) + tuple(codes[i + 2:i + 5])
            i += 4
        i += 1


def ParseCapture(text, width, height):
    """Cells of a `capture-pane -p -e` dump; its colour state runs on from line to line."""
    state = dict(fg=None, bg=None, bold=False, reverse=False)
    rows = []
    for line in text.split("\n")[:height]:
        row = []
        pos = 0
        for m in SGR_RE.finditer(line):
            for ch in line[pos:m.start()]:
                row.append(TCell(ch, state["fg"], state["bg"], state["bold"], state["reverse"]))
            _ApplySgr(m.group(1), state)
            pos = m.end()
        for ch in line[pos:]:
            row.append(TCell(ch, state["fg"], state["bg"], state["bold"], state["reverse"]))
        row = row[:width] + [TCell(erased=True) for _ in range(width - len(row))]
        rows.append(row)
    while len(rows) < height:
        rows.append([TCell(erased=True) for _ in range(width)])
    return TScreenGrab(rows)


# The script around the program under test: its exit code and whether the terminal's settings
# (stty) came back as they were, as 'EXIT:<code> TTY:same|changed'.
RUN_SCRIPT = ('s0=$(stty -g)\n"$@"\ne=$?\n'
              'if [ "$(stty -g)" = "$s0" ]; then t=same; else t=changed; fi\n'
              'echo "EXIT:$e TTY:$t"\n')


def WaitForGrab(grab, predicate, timeout, what, pause):
    """Calls grab() every pause seconds until predicate holds of what it returns, and returns
    that; after timeout seconds fails with what(last), which names what was waited for and shows
    the last screen."""
    deadline = time.monotonic() + timeout
    while True:
        last = grab()
        if predicate(last):
            return last
        if time.monotonic() > deadline:
            raise AssertionError(what(last))
        time.sleep(pause)


class TTmuxPane:
    """A detached tmux session of its own server (a unique socket), one pane of width x
    height running an interactive /bin/sh whose prompt is PROMPT."""

    PROMPT = "e2e$ "
    _count = 0

    def __init__(self, width=80, height=25):
        tmux = shutil.which("tmux")
        if tmux is None:
            raise AssertionError("tmux is not installed: the end-to-end tests need it")
        TTmuxPane._count += 1
        self.Width, self.Height = width, height
        self.Socket = f"saver-e2e-{os.getpid()}-{TTmuxPane._count}"
        self.Dir = tempfile.mkdtemp(prefix="saver-e2e-")
        self._tmux = tmux
        config = os.path.join(self.Dir, "tmux.conf")
        with open(config, "w") as f:
            f.write('set -g default-terminal "tmux-256color"\nset -g status off\n'
                    "set -g history-limit 100\n")
        # The server's socket lives in the case's own folder, which goes when the case ends.
        self._env = dict(os.environ, LC_ALL="C.UTF-8", LANG="C.UTF-8", PS1=self.PROMPT,
                         TMUX_TMPDIR=self.Dir)
        self._env.pop("TMUX", None)
        # Ends the server when this process ends, however it ends (a timeout kills it): the
        # watchdog waits for the end of a pipe only this process holds.
        self._watchdog = subprocess.Popen(
            ["/bin/sh", "-c", 'cat >/dev/null; "$0" -L "$1" kill-server; rm -rf "$2"', tmux,
             self.Socket, self.Dir], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, env=self._env, start_new_session=True)
        self.Tmux("-f", config, "new-session", "-d", "-x", str(width), "-y", str(height),
                  "--", "/bin/sh", "-i")
        self.WaitFor(lambda g: g.Row(0).startswith(self.PROMPT), 10, "the shell prompt")

    def Tmux(self, *args):
        result = subprocess.run([self._tmux, "-u", "-L", self.Socket, *args], env=self._env,
                                capture_output=True, text=True, timeout=10)
        if result.returncode != 0:
            raise AssertionError(f"tmux {' '.join(args)} failed: {result.stderr.strip()}")
        return result.stdout

    def Kill(self):
        subprocess.run([self._tmux, "-L", self.Socket, "kill-server"], env=self._env,
                       capture_output=True, timeout=10)
        self._watchdog.stdin.close()
        self._watchdog.wait(timeout=10)
        shutil.rmtree(self.Dir, ignore_errors=True)

    # Input.
    def Keys(self, *keys):
        """Keys by tmux's names (Enter, F10, M-f, Down...)."""
        self.Tmux("send-keys", *keys)

    def Literal(self, text):
        self.Tmux("send-keys", "-l", text)

    def Bytes(self, data):
        """Raw bytes on the program's input, as a terminal would send them (mouse reports)."""
        self.Tmux("send-keys", "-H", *[f"{b:02x}" for b in data])

    def MouseSgr(self, button, x, y, press=True):
        """An SGR mouse report at the 0-based cell (x, y): button 0 left, 35 motion."""
        self.Bytes(f"\x1b[<{button};{x + 1};{y + 1}{'M' if press else 'm'}".encode())

    def Click(self, x, y):
        self.MouseSgr(0, x, y, True)
        self.MouseSgr(0, x, y, False)

    # Output.
    def Grab(self):
        text = self.Tmux("capture-pane", "-p", "-e", "-N")
        return ParseCapture(text, self.Width, self.Height)

    def Flag(self, name):
        return self.Tmux("display", "-p", f"#{{{name}}}").strip()

    def Flags(self, names):
        values = self.Tmux("display", "-p", " ".join(f"#{{{n}}}" for n in names))
        return dict(zip(names, values.split()))

    def WaitFor(self, predicate, timeout, what):
        """Polls the screen until predicate(grab) holds; returns that grab, or fails naming
        what it waited for and showing the last screen."""
        return WaitForGrab(self.Grab, predicate, timeout,
                           lambda g: f"waited {timeout} s for {what}; the screen:\n{g.Dump()}",
                           0.05)

    def Run(self, binary, *args):
        """Types a command line that runs binary with args and then prints its exit code and
        whether the terminal's settings (stty) came back as they were:
        'EXIT:<code> TTY:same|changed'."""
        script = os.path.join(self.Dir, "run")
        with open(script, "w") as f:
            f.write(RUN_SCRIPT)
        self.Literal(" ".join(["sh", script] + [shlex.quote(a) for a in (binary,) + args]))
        self.Keys("Enter")

    def ProgramPid(self, binary):
        """The pid of the process running binary under this pane, or None."""
        target = os.path.realpath(binary)
        pending = [int(self.Flag("pane_pid"))]
        while pending:
            pid = pending.pop()
            try:
                if os.path.realpath(f"/proc/{pid}/exe") == target:
                    return pid
                with open(f"/proc/{pid}/task/{pid}/children") as f:
                    pending.extend(int(p) for p in f.read().split())
            except OSError:
                continue
        return None
