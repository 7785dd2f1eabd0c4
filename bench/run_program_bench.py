#!/usr/bin/python3
# What a user of the program feels, measured on the real binary in a pseudo-terminal: CPU,
# bytes and wake-ups while idle and while the screensaver runs, how far the bytes written are
# above the least that would show the same changes, the time from a key to the restored screen,
# the start-up time and peak memory; beside tty-clock (an idle clock) and cmatrix (a terminal
# screensaver) run the same way. Prints one figure a line, the median of several runs.
#
# The floor is bench/floor.c: the frames the saver wrote in a run of the same size (its first
# screen, its saver frames at the times they came, the screen a key brought back), written
# with nothing else. Measured the same way in the same run, it is the least any program could
# cost for those frames, and the saver's figures are given as ratios to it. The frames come from
# a run of their own; the saver's measured runs share the pool with the floor's.
#
# Wake-ups are the voluntary context switches of /proc/<pid>/status: each is the process going
# to sleep (in poll, a sleep, a read or write that blocks) and so one wake-up. Involuntary
# switches, the scheduler taking the processor from a process that would have run on (often
# for the reader its write woke), wake nothing; they are printed apart, as preemptions.
# New dots are the cells of the followed screen that turn into a dot while the saver runs.
import argparse
import gc
import os
import re
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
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
    # Following a large screen takes this script a while.
    seconds += p.Screen.Cols * p.Screen.Rows / 20000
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


def FirstMainScreen(p, whose=""):
    """The read time of the program's first whole main screen; an error after 10 s."""
    first = WaitTimed(p, lambda: MainScreenWhole(p.Screen), 10)
    if first is None:
        raise RuntimeError(f"no whole main screen{whose} within 10 s")
    return first


def KeyToRestored(p, main, record=None):
    """Waits for the saver and its first dots, presses a key; seconds until the main screen
    is whole again. With record, a list, the chunks the key brought are added to it."""
    if not IsSaver(p.Screen):
        if p.Pump(20, lambda: IsSaver(p.Screen)) is None:
            raise RuntimeError("the screensaver did not come")
        p.Pump(1.0)
    p.Record = []
    sent = p.Write(b" ")
    restored = WaitTimed(p, lambda: RestoredParts(p.Screen) == main,
                         5 + p.Screen.Cols * p.Screen.Rows / 20000)
    if restored is None:
        raise RuntimeError("the main screen did not come back after a key")
    if record is not None:
        record += [(when, data) for when, data in p.Record if when <= restored]
    p.Record = None
    return restored - sent


def Joined(chunks):
    return b"".join(data for _, data in chunks)


def WriteFrames(path, start, frames, key, pause=2.0):
    """The floor's file: the first screen, the saver's frames with the time since the one
    before (the first pause seconds after the first screen or a key), the screen a key brings
    back."""
    with open(path, "wb") as f:
        f.write(struct.pack("<cII", b"S", 0, len(start)) + start)
        last = frames[0][0] - pause
        for when, data in frames:
            f.write(struct.pack("<cII", b"F", int((when - last) * 1e6), len(data)) + data)
            last = when
        f.write(struct.pack("<cII", b"K", 0, len(key)) + key)


def SaverTransition(p):
    """Waits for the saver to come; the chunks that brought it (read within 30 ms of the one
    that made the screen the saver's)."""
    p.Record = []
    came = p.Pump(20, lambda: IsSaver(p.Screen))
    if came is None:
        raise RuntimeError("the screensaver did not come")
    chunks = [(when, data) for when, data in p.Record if when >= came - 0.03]
    p.Record = None
    return chunks


def SaverRun(binary, width, height, seconds, latencies, options=(), frames=None):
    """The saver's figures; with frames, a path, its frames are kept there for the floor."""
    p = TPtyProgram([binary, *options], width, height)
    try:
        p.Record = []
        first = FirstMainScreen(p)
        start = Joined(p.Record)
        p.Record = None
        figures = {"start": first - p.StartTime}
        main = RestoredParts(p.Screen)

        # The saver running; its bytes against the least bytes for the same changes.
        transition = SaverTransition(p)
        figures["saver_first"] = len(Joined(transition))
        p.Record = list(transition)
        p.Pump(1.0)
        p.Measuring, p.RefBytes, p.NewChars, bytesBefore = True, 0, {}, p.Bytes
        before = p.Sample()
        p.Pump(seconds)
        after = p.Sample()
        p.Measuring = False
        saverFrames, p.Record = p.Record, None
        saver = Rates(before, after)
        figures.update({f"saver_{k}": v for k, v in saver.items()})
        figures["saver_ratio"] = (p.Bytes - bytesBefore) / max(p.RefBytes, 1)
        figures["saver_dots"] = p.NewChars.get(DOT_CHAR, 0) / (after[0] - before[0])

        keyChunks = []
        keyLatencies = [KeyToRestored(p, main, keyChunks)]
        for _ in range(latencies - 1):
            keyLatencies.append(KeyToRestored(p, main))
        figures["key"] = statistics.median(keyLatencies)
        figures["private"] = p.PrivateKb() / 1024
        figures["rss"] = p.PeakRssKb() / 1024
        if frames is not None:
            WriteFrames(frames, start, saverFrames, Joined(keyChunks))
        # Following a large screen may take this script longer than the pop-up time: the
        # saver may be back, and the program is ended here rather than by a key.
        return figures
    finally:
        p.Stop()


def IdleRun(binary, width, height, seconds):
    """The main screen left alone, the saver held off by the longest pop-up time; Alt-X."""
    p = TPtyProgram([binary, "--idle", "900"], width, height)
    try:
        FirstMainScreen(p)
        p.Pump(1.5)
        before = p.Sample()
        p.Pump(seconds)
        after = p.Sample()
        figures = {f"idle_{k}": v for k, v in Rates(before, after).items()}
        Step(p, ALT_X, lambda: p.Ended is not None, "end after Alt-X")
        figures["exit"] = p.ExitCode()
        return figures
    finally:
        p.Stop()


def FloorRun(floor, frames, width, height, seconds, latencies):
    """The floor's figures, measured as the saver's."""
    p = TPtyProgram([floor, frames], width, height)
    try:
        figures = {"start": FirstMainScreen(p, " from the floor") - p.StartTime}
        main = RestoredParts(p.Screen)
        SaverTransition(p)
        p.Pump(1.0)
        before = p.Sample()
        p.Pump(seconds)
        figures.update({f"saver_{k}": v for k, v in Rates(before, p.Sample()).items()})
        figures["key"] = statistics.median(KeyToRestored(p, main) for _ in range(latencies))
        figures["rss"] = p.PeakRssKb() / 1024
        p.Write(b"\x03")
        p.Pump(5, lambda: p.Ended is not None)
        return figures
    finally:
        p.Stop()


def PairRun(binary, floor, frames, width, height, count):
    """Starts and keys of the saver and the floor in turn, in one task, so that each pair
    meets the machine as it is at that moment: the lists of the start pairs and the key pairs
    (saver, floor), in seconds. The order within a pair changes from one to the next."""
    programs = ([binary], [floor, frames])
    starts = []
    for i in range(count):
        pair = {}
        for which in ((0, 1) if i % 2 == 0 else (1, 0)):
            p = TPtyProgram(programs[which], width, height)
            try:
                pair[which] = FirstMainScreen(p) - p.StartTime
            finally:
                p.Stop()
        starts.append((pair[0], pair[1]))
    # The saver back a second after a key, as the floor's frames come back after one.
    running = [TPtyProgram([binary, "--idle", "1"], width, height),
               TPtyProgram([floor, frames], width, height)]
    keys = []
    try:
        mains = []
        for p in running:
            FirstMainScreen(p)
            mains.append(RestoredParts(p.Screen))
        for i in range(count):
            pair = {}
            for which in ((0, 1) if i % 2 == 0 else (1, 0)):
                # What it wrote while the other was followed is taken in first: a key to a
                # screen left behind would wait for the backlog.
                running[which].Pump(1.0)
                pair[which] = KeyToRestored(running[which], mains[which])
            keys.append((pair[0], pair[1]))
    finally:
        for p in running:
            p.Stop()
    return {"start_pairs": starts, "key_pairs": keys}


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
    run = {"record": SaverRun, "saver": SaverRun, "whole": SaverRun, "floor": FloorRun,
           "idle": IdleRun, "pairs": PairRun}.get(
        kind, OtherRun)
    # The collector, going through the followed screen's cells (300,000 at 1000 x 300), would
    # hold up this script's reads by several milliseconds at a time it chooses, and the times
    # read would be the script's. It runs between runs instead.
    gc.collect()
    gc.disable()
    try:
        return task, run(*args)
    except Exception as e:  # a failed run is reported, the others still count
        return task, {"error": f"{type(e).__name__}: {e}"}
    finally:
        gc.enable()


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


def PairFigure(label, pairs):
    """The median of the ratios of pairs measured in turn, with their middle half: the
    machine's changes from one moment to the next touch both of a pair."""
    ratios = sorted(a / b for a, b in pairs if b > 0)
    if not ratios:
        print(f"{label}: n/a", flush=True)
        return
    q = statistics.quantiles(ratios, n=4) if len(ratios) > 1 else [ratios[0]] * 3
    median = statistics.median(ratios)
    print(f"{label}: {median:.3f} x (middle half {q[0]:.2f} to {q[2]:.2f}, {len(ratios)} pairs)"
          f"  (target <= 1.3: {'met' if median <= 1.3 else 'MISSED'})", flush=True)


def Ratio(a, b):
    return None if a is None or b is None or b == 0 else a / b


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("binary", help="the saver program")
    parser.add_argument("--floor", help="the floor program (bench/floor.c, built as bench_floor)")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=20.0)
    parser.add_argument("--latencies", type=int, default=2, help="key presses a run")
    parser.add_argument("--pairs", type=int, default=10,
                        help="starts and keys of the saver and the floor in turn, at each size")
    parser.add_argument("--sizes", default="80x25,200x60,400x120,1000x300")
    parser.add_argument("--others", default="80x25,200x60",
                        help="the sizes tty-clock and cmatrix are measured at ('' for none)")
    parser.add_argument("--jobs", type=int, default=1,
                        help="runs at once (more finish sooner, but share the machine)")
    args = parser.parse_args()

    def Sizes(text):
        return [tuple(int(n) for n in s.split("x")) for s in text.split(",") if s]

    sizes, otherSizes = Sizes(args.sizes), Sizes(args.others)
    others = EnsureInstalled(["tty-clock", "cmatrix"]) if otherSizes else []
    folder = tempfile.mkdtemp(prefix="saver-bench-")
    binary = os.path.abspath(args.binary)
    framesOf = {(w, h): os.path.join(folder, f"frames-{w}x{h}") for w, h in sizes}
    # A run of the saver first at each size, which records its frames for the floor; then the
    # measured runs, the saver's beside the floor's, the saver with --whole-screen, the main
    # screen left alone and the others, all in one pool, so that the saver and the floor are
    # measured in the same company (a run beside three others that follow large screens costs
    # more than one beside idle ones).
    first = [("record", (binary, w, h, args.seconds, args.latencies, (), framesOf[(w, h)]))
             for w, h in sizes]
    then = []
    for w, h in sizes:
        for _ in range(args.runs):
            then.append(("saver", (binary, w, h, args.seconds, args.latencies, ())))
            if args.floor:
                then.append(("floor", (os.path.abspath(args.floor), framesOf[(w, h)], w, h,
                                       args.seconds, args.latencies)))
            then.append(("whole", (binary, w, h, args.seconds, args.latencies, ("-w",))))
            then.append(("idle", (binary, w, h, args.seconds)))
            if (w, h) in otherSizes:
                for name in others:
                    then.append((name, ([name, "-s"], w, h, args.seconds)))
    if args.floor and args.pairs > 0:
        for w, h in sizes:
            then.append(("pairs", (binary, os.path.abspath(args.floor), framesOf[(w, h)], w, h,
                                   args.pairs)))
    results = {}
    with ProcessPoolExecutor(max_workers=args.jobs) as pool:
        for tasks in (first, then):
            for (kind, targs), figures in pool.map(Run, tasks):
                w, h = {"floor": targs[2:4], "pairs": targs[3:5]}.get(kind, targs[1:3])
                results.setdefault((kind, w, h), []).append(figures)
    shutil.rmtree(folder, ignore_errors=True)

    def Median(kind, w, h, key):
        values = [r[key] for r in results.get((kind, w, h), []) if r.get(key) is not None]
        return statistics.median(values) if values else None

    print(f"# medians of {args.runs} runs, {args.seconds:g} s windows, TERM=xterm-256color")
    for (kind, w, h), runs in sorted(results.items()):
        for r in runs:
            if "error" in r:
                print(f"# {kind} {w}x{h}: a run failed: {r['error']}")
    Figure("start of any program (printf) to its first byte", SpawnBaseline(), "ms", scale=1000)
    small = sizes[0]
    for w, h in sizes:
        s = lambda key: Median("idle" if key.startswith("idle") or key == "exit" else "saver",  # noqa: E731
                               w, h, key)
        f = lambda key: Median("floor", w, h, key)  # noqa: E731
        ws = lambda key: Median("whole", w, h, key)  # noqa: E731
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
        Figure(f"{size} screensaver overhead ratio", s("saver_ratio"), "x", "<= 1.05",
               lambda v: v <= 1.05)
        Figure(f"{size} first saver frame", s("saver_first"), "bytes",
               "<= 2048" if (w, h) == (1000, 300) else None, lambda v: v <= 2048)
        Figure(f"{size} key to restored screen", s("key"), "ms",
               "< 5" if w * h <= 400 * 120 else None, lambda v: v < 0.005, 1000)
        Figure(f"{size} start to first screen", s("start"), "ms", "< 20", lambda v: v < 0.020,
               1000)
        Figure(f"{size} peak RSS", s("rss"), "MB", "< 8", lambda v: v < 8)
        Figure(f"{size} private memory", s("private"), "MB")
        if (w, h) != small:
            extra = Ratio(None if s("private") is None or Median("saver", *small, "private") is None
                          else (s("private") - Median("saver", *small, "private")) * 1024 * 1024,
                          w * h - small[0] * small[1])
            Figure(f"{size} private memory beyond {small[0]}x{small[1]}", extra, "bytes/cell",
                   "<= 3", lambda v: v <= 3)
        Figure(f"{size} exit code after Alt-X", s("exit"), "")
        Figure(f"saver -w {w}x{h} screensaver CPU", ws("saver_cpu"), "% of a core")
        Figure(f"saver -w {w}x{h} screensaver new dots", ws("saver_dots"), "/s")
        if (w, h) != small:
            Figure(f"ratio {w}x{h} screensaver CPU saver/saver at {small[0]}x{small[1]}",
                   Ratio(s("saver_cpu"), Median("saver", *small, "saver_cpu")), "x", "<= 1.3",
                   lambda v: v <= 1.3)
            Figure(f"ratio {w}x{h} screensaver CPU saver -w/saver at {small[0]}x{small[1]}",
                   Ratio(ws("saver_cpu"), Median("saver", *small, "saver_cpu")), "x", "<= 1.5",
                   lambda v: v <= 1.5)
        if args.floor:
            Figure(f"floor {w}x{h} screensaver CPU", f("saver_cpu"), "% of a core")
            Figure(f"floor {w}x{h} screensaver written", f("saver_bytes"), "bytes/s")
            Figure(f"floor {w}x{h} screensaver wake-ups", f("saver_wakeups"), "/s")
            Figure(f"floor {w}x{h} key to restored screen", f("key"), "ms", scale=1000)
            Figure(f"floor {w}x{h} start to first screen", f("start"), "ms", scale=1000)
            Figure(f"floor {w}x{h} peak RSS", f("rss"), "MB")
            Figure(f"ratio {w}x{h} screensaver CPU saver/floor",
                   Ratio(s("saver_cpu"), f("saver_cpu")), "x", "<= 1.5", lambda v: v <= 1.5)
            Figure(f"ratio {w}x{h} screensaver wake-ups saver/floor",
                   Ratio(s("saver_wakeups"), f("saver_wakeups")), "x")
            Figure(f"ratio {w}x{h} key to restored screen saver/floor",
                   Ratio(s("key"), f("key")), "x", "<= 1.3", lambda v: v <= 1.3)
            Figure(f"ratio {w}x{h} start to first screen saver/floor",
                   Ratio(s("start"), f("start")), "x", "<= 1.3", lambda v: v <= 1.3)
            for key, label in (("start_pairs", "start to first screen"),
                               ("key_pairs", "key to restored screen")):
                PairFigure(f"ratio {w}x{h} {label} saver/floor, in turn",
                           [pair for r in results.get(("pairs", w, h), [])
                            for pair in r.get(key, [])])
        size = f"{w}x{h}"
        if (w, h) not in otherSizes:
            continue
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
        if otherSizes and name not in others:
            print(f"# {name} is not installed (apt-get install {name}): not compared")


if __name__ == "__main__":
    main()
