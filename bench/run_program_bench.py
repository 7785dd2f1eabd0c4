#!/usr/bin/python3
# What a user of the program feels, measured on the real binary in a pseudo-terminal: CPU,
# bytes and wake-ups while idle and while the screensaver runs, how far the bytes written are
# above the least that would show the same changes, the time from a key to the restored screen,
# the start-up time and peak memory; beside tty-clock (an idle clock) and cmatrix (a terminal
# screensaver) run the same way. Prints one figure a line, the median of several runs.
#
# Wake-ups are the voluntary context switches of /proc/<pid>/status: each is the process going
# to sleep (in poll, a sleep, a read or write that blocks) and so one wake-up. Involuntary
# switches, the scheduler taking the processor from a process that would have run on (often
# for the reader its write woke), wake nothing; they are printed apart, as preemptions.
# New dots are the cells of the followed screen that turn into a dot while the saver runs.
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
from concurrent.futures import ProcessPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path[:0] = [HERE, os.path.join(HERE, "..", "tests", "support", "py")]
from pty_program import Rates, TPtyProgram  # noqa: E402
from vt_style import Look  # noqa: E402

DESKTOP_CHAR, DOT_CHAR = "\u2591", "\u00b7"
LABEL = "Available Heap block:"
CLOCK_RE = re.compile(r"\d\d:\d\d:\d\d")
ALT_F, DOWN, ENTER, TAB, END, BACKSPACE, ALT_X = (
    b"\x1bf", b"\x1b[B", b"\r", b"\t", b"\x1b[F", b"\x7f", b"\x1bx")


# The program's screens, on the followed terminal.
def MainScreenWhole(screen):
    w, h = screen.Cols, screen.Rows
    top, bottom = screen.Row(0), screen.Row(h - 1)
    return (top[:w - 9].strip() == "File" and CLOCK_RE.fullmatch(top[w - 9:w - 1]) is not None
            and all(screen.Row(y) == DESKTOP_CHAR * w for y in range(1, h - 1))
            and bottom[:w - 31].strip() == "Alt-X Exit" and bottom[w - 31:w - 10] == LABEL
            and re.fullmatch(r" *\d+", bottom[w - 10:w - 1]) is not None)


def RestoredParts(screen):
    """The main screen but the clock and the free-memory figure, which may change."""
    w, h = screen.Cols, screen.Rows
    rows = [screen.Cells[y] for y in range(1, h - 1)]
    rows += [screen.Cells[0][:w - 9], screen.Cells[h - 1][:w - 10], screen.Cells[h - 1][w - 1:]]
    return [[Look(c) for c in row] for row in rows]


def IsSaver(screen):
    return all(Look(c)[0] in (" ", DOT_CHAR) and Look(c)[2] == 0
               for row in screen.Cells for c in row)


def Shows(screen, text):
    return any(text in screen.Row(y) for y in range(screen.Rows))


def Step(p, data, until, what, seconds=5):
    sent = p.Write(data)
    if p.Pump(seconds, until) is None:
        raise RuntimeError(f"no {what} within {seconds} s:\n" +
                           "\n".join(p.Screen.Text()))
    return sent


def WaitTimed(p, until, seconds):
    """The read time of the output that made until() hold: read first, then followed, so
    that following the output does not count."""
    hit = p.Follow(p.Drain(0.1, seconds), until)
    return hit if hit is not None else p.Pump(seconds, until)


def KeyToRestored(p, main):
    """Waits for the saver and its first dots, presses a key; seconds until the main screen
    is whole again."""
    if not IsSaver(p.Screen):
        if p.Pump(20, lambda: IsSaver(p.Screen)) is None:
            raise RuntimeError("the screensaver did not come")
        p.Pump(1.0)
    sent = p.Write(b" ")
    restored = WaitTimed(p, lambda: RestoredParts(p.Screen) == main, 5)
    if restored is None:
        raise RuntimeError("the main screen did not come back after a key")
    return restored - sent


def SaverRun(binary, width, height, seconds, latencies):
    p = TPtyProgram([binary], width, height)
    try:
        first = WaitTimed(p, lambda: MainScreenWhole(p.Screen), 10)
        if first is None:
            raise RuntimeError("no whole main screen within 10 s")
        figures = {"start": first - p.StartTime}
        main = RestoredParts(p.Screen)

        # The saver running; its bytes against the least bytes for the same changes.
        if p.Pump(20, lambda: IsSaver(p.Screen)) is None:
            raise RuntimeError("the screensaver did not come")
        p.Pump(1.0)
        p.Measuring, p.RefBytes, p.NewChars, bytesBefore = True, 0, {}, p.Bytes
        before = p.Sample()
        p.Pump(seconds)
        after = p.Sample()
        p.Measuring = False
        saver = Rates(before, after)
        figures.update({f"saver_{k}": v for k, v in saver.items()})
        figures["saver_ratio"] = (p.Bytes - bytesBefore) / max(p.RefBytes, 1)
        figures["saver_dots"] = p.NewChars.get(DOT_CHAR, 0) / (after[0] - before[0])

        keyLatencies = [KeyToRestored(p, main)]
        for _ in range(latencies - 1):
            keyLatencies.append(KeyToRestored(p, main))
        figures["key"] = statistics.median(keyLatencies)

        # Keep the saver away for the idle measurement: pop-up time 900 s.
        Step(p, ALT_F, lambda: Shows(p.Screen, "Screensaver"), "File menu")
        Step(p, DOWN + ENTER, lambda: Shows(p.Screen, "Screensaver Pop up time"), "dialog")
        for key in (TAB, END, BACKSPACE, BACKSPACE, BACKSPACE):
            p.Write(key)
            p.Pump(0.05)
        Step(p, b"900", lambda: Shows(p.Screen, " 900 "), "900 typed")
        Step(p, TAB + ENTER, lambda: RestoredParts(p.Screen) == main, "main screen after Ok")
        p.Pump(1.5)
        before = p.Sample()
        p.Pump(seconds)
        after = p.Sample()
        figures.update({f"idle_{k}": v for k, v in Rates(before, after).items()})
        figures["rss"] = p.PeakRssKb() / 1024
        Step(p, ALT_X, lambda: p.Ended is not None, "end after Alt-X")
        figures["exit"] = p.ExitCode()
        return figures
    finally:
        p.Stop()


def OtherRun(argv, width, height, seconds):
    """An other program: CPU, bytes and wake-ups over seconds, then a key to end it."""
    p = TPtyProgram(argv, width, height)
    try:
        p.Pump(1.5)
        before = p.Sample()
        p.Pump(seconds)
        figures = Rates(before, p.Sample())
        sent = p.Write(b"q")
        ended = p.Pump(5, lambda: p.Ended is not None)
        figures["key"] = None if ended is None else ended - sent
        return figures
    finally:
        p.Stop()


def SpawnBaseline(runs=5):
    """Seconds from starting a program that only prints to its first byte: what starting
    any program in the pseudo-terminal costs here, part of the start-up figure."""
    times = []
    for _ in range(runs):
        p = TPtyProgram(["printf", "x"], 80, 25)
        try:
            chunks = p.Drain(0.1, 5)
            if chunks:
                times.append(chunks[0][0] - p.StartTime)
        finally:
            p.Stop()
    return statistics.median(times) if times else None


def Run(task):
    kind, args = task
    try:
        return task, (SaverRun(*args) if kind == "saver" else OtherRun(*args))
    except Exception as e:  # a failed run is reported, the others still count
        return task, {"error": f"{type(e).__name__}: {e}"}


def EnsureInstalled(programs):
    missing = [p for p in programs if shutil.which(p) is None]
    if missing and os.geteuid() == 0 and shutil.which("apt-get"):
        subprocess.run(["apt-get", "install", "-y", "-q", *missing], capture_output=True)
    return [p for p in programs if shutil.which(p) is not None]


def Figure(label, value, unit, target=None, check=None, scale=1):
    """One figure a line; with a target, whether check(value) holds."""
    if value is None:
        print(f"{label}: n/a", flush=True)
        return
    shown = value * scale
    line = f"{label}: {shown:.3f} {unit}" if isinstance(shown, float) else f"{label}: {shown} {unit}"
    if target:
        line += f"  (target {target}: {'met' if check(value) else 'MISSED'})"
    print(line.rstrip(), flush=True)


def Ratio(a, b):
    return None if a is None or b is None or b == 0 else a / b


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("binary", help="the saver program")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=20.0)
    parser.add_argument("--latencies", type=int, default=2, help="key presses a run")
    parser.add_argument("--sizes", default="80x25,200x60")
    parser.add_argument("--jobs", type=int, default=1,
                        help="runs at once (more finish sooner, but share the machine)")
    args = parser.parse_args()

    sizes = [tuple(int(n) for n in s.split("x")) for s in args.sizes.split(",")]
    others = EnsureInstalled(["tty-clock", "cmatrix"])
    tasks = []
    for w, h in sizes:
        for _ in range(args.runs):
            tasks.append(("saver", (os.path.abspath(args.binary), w, h, args.seconds,
                                    args.latencies)))
            for name in others:
                argv = [name, "-s"]
                tasks.append((name, (argv, w, h, args.seconds)))
    results = {}
    with ProcessPoolExecutor(max_workers=args.jobs) as pool:
        for (kind, targs), figures in pool.map(Run, tasks):
            results.setdefault((kind, targs[1], targs[2]), []).append(figures)

    def Median(kind, w, h, key):
        values = [r[key] for r in results.get((kind, w, h), []) if r.get(key) is not None]
        return statistics.median(values) if values else None

    print(f"# medians of {args.runs} runs, {args.seconds:g} s windows, TERM=xterm-256color")
    for (kind, w, h), runs in sorted(results.items()):
        for r in runs:
            if "error" in r:
                print(f"# {kind} {w}x{h}: a run failed: {r['error']}")
    Figure("start of any program (printf) to its first byte", SpawnBaseline(), "ms", scale=1000)
    for w, h in sizes:
        s = lambda key: Median("saver", w, h, key)  # noqa: E731
        size = f"saver {w}x{h}"
        Figure(f"{size} idle CPU", s("idle_cpu"), "% of a core", "< 0.2", lambda v: v < 0.2)
        Figure(f"{size} idle written", s("idle_bytes"), "bytes/s", "< 60", lambda v: v < 60)
        Figure(f"{size} idle wake-ups", s("idle_wakeups"), "/s", "<= 1.1", lambda v: v <= 1.1)
        Figure(f"{size} idle preemptions", s("idle_preempted"), "/s")
        Figure(f"{size} screensaver CPU", s("saver_cpu"), "% of a core", "< 2",
               lambda v: v < 2)
        Figure(f"{size} screensaver written", s("saver_bytes"), "bytes/s")
        Figure(f"{size} screensaver wake-ups", s("saver_wakeups"), "/s", "<= 60",
               lambda v: v <= 60)
        Figure(f"{size} screensaver preemptions", s("saver_preempted"), "/s")
        Figure(f"{size} screensaver new dots", s("saver_dots"), "/s", "12 to 18",
               lambda v: 12 <= v <= 18)
        Figure(f"{size} screensaver overhead ratio", s("saver_ratio"), "x", "<= 1.15",
               lambda v: v <= 1.15)
        Figure(f"{size} key to restored screen", s("key"), "ms", "< 5", lambda v: v < 0.005,
               1000)
        Figure(f"{size} start to first screen", s("start"), "ms", "< 20", lambda v: v < 0.020,
               1000)
        Figure(f"{size} peak RSS", s("rss"), "MB", "< 8", lambda v: v < 8)
        Figure(f"{size} exit code after Alt-X", s("exit"), "")
        size = f"{w}x{h}"
        if "tty-clock" in others:
            t = lambda key: Median("tty-clock", w, h, key)  # noqa: E731
            Figure(f"tty-clock {size} idle CPU", t("cpu"), "% of a core")
            Figure(f"tty-clock {size} idle written", t("bytes"), "bytes/s")
            Figure(f"tty-clock {size} idle wake-ups", t("wakeups"), "/s")
            Figure(f"ratio {size} idle CPU saver/tty-clock", Ratio(s("idle_cpu"), t("cpu")), "x",
                   "<= 1", lambda v: v <= 1)
            Figure(f"ratio {size} idle written saver/tty-clock",
                   Ratio(s("idle_bytes"), t("bytes")), "x")
        if "cmatrix" in others:
            c = lambda key: Median("cmatrix", w, h, key)  # noqa: E731
            Figure(f"cmatrix {size} CPU", c("cpu"), "% of a core")
            Figure(f"cmatrix {size} written", c("bytes"), "bytes/s")
            Figure(f"cmatrix {size} wake-ups", c("wakeups"), "/s")
            Figure(f"cmatrix {size} preemptions", c("preempted"), "/s")
            Figure(f"cmatrix {size} key to exit", c("key"), "ms", scale=1000)
            Figure(f"ratio {size} screensaver CPU saver/cmatrix",
                   Ratio(s("saver_cpu"), c("cpu")), "x", "<= 0.3", lambda v: v <= 0.3)
            Figure(f"ratio {size} screensaver written cmatrix/saver",
                   Ratio(c("bytes"), s("saver_bytes")), "x", ">= 20", lambda v: v >= 20)
    for name in ("tty-clock", "cmatrix"):
        if name not in others:
            print(f"# {name} is not installed (apt-get install {name}): not compared")


if __name__ == "__main__":
    main()
