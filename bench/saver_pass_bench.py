#!/usr/bin/python3
# What one pass of the screensaver's loop and one frame cost, counted in instructions by
# callgrind, which a busy machine cannot move: the real program (`--screensaver`) in a
# pseudo-terminal of each size, under valgrind, its counts zeroed once the saver runs, then a
# few seconds of the saver and a key. From the callgrind profile:
#   passes     the calls of WaitMs, one a pass of TScreenSaver::Animate
#   frames     the calls of TTerminalDriver::Flush made by the pacer
#   per pass   the instructions of Animate, but the frames', divided by the passes
#   per frame  the instructions of the frames divided by the frames
# and, from a run of its own under strace (no valgrind, which slows the program and so its
# pace), the polls and writes the saver makes: polls a frame is polls ÷ writes, as every frame
# of the saver is one write.
#   saver_pass_bench.py <saver> [--sizes 80x25,200x60,...] [--seconds S]
import argparse
import collections
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from pty_program import TPtyProgram  # noqa: E402

PASS_FUNCTION = "WaitMs(unsigned short)"
LOOP_FUNCTION = "TScreenSaver::Animate()"
FRAME_FUNCTION = "TTerminalDriver::Flush()"


def CallCosts(profile):
    """For every function called in a callgrind profile: its calls and the instructions
    spent in it and below (from all callers, summed), by name; and the profile's total."""
    names = {}
    calls = collections.Counter()
    inclusive = collections.Counter()
    total = 0
    callee = None
    pending = None  # the call count waiting for its cost line

    def Name(text):
        m = re.match(r"\((\d+)\)(?: (.*))?", text)
        if m is None:
            return text
        if m.group(2) is not None:
            names[m.group(1)] = m.group(2)
        return names.get(m.group(1), text)

    with open(profile) as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("cfn="):
                callee = Name(line[4:])
            elif line.startswith("fn="):
                Name(line[3:])
            elif line.startswith("calls="):
                pending = int(line[6:].split()[0])
            elif pending is not None and line and (line[0].isdigit() or line[0] in "+-*"):
                fields = line.split()
                calls[callee] += pending
                inclusive[callee] += int(fields[1]) if len(fields) > 1 else 0
                pending = None
            elif line.startswith(("summary:", "totals:")):
                total = int(line.split()[1])
    return calls, inclusive, total


# Long enough under valgrind for the program to start and show the saver's first frame.
startSeconds = 3.0


def RunSaver(argv, width, height, startSeconds, seconds, started=None):
    """Runs argv (the saver under a tool) in a pseudo-terminal: startSeconds for it to start
    and show the saver, started(pid) then, seconds of the saver, and a key to end it."""
    program = TPtyProgram(argv, width, height)
    try:
        program.Pump(startSeconds)
        if started is not None:
            started(program.Pid)
        program.Pump(seconds)
        program.Write(b"x")
        program.Pump(60, until=lambda: program.Ended is not None)
        program.ExitCode(timeout=60)
    finally:
        program.Stop()


def Callgrind(saver, width, height, seconds, work):
    out = os.path.join(work, f"callgrind.{width}x{height}")
    # The start and the saver's first frame (a clear) are a cost of their own: the counts are
    # zeroed once the saver runs, so that what is left is its steady state.
    RunSaver(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out, saver,
              "--screensaver"], width, height, startSeconds, seconds,
             lambda pid: subprocess.run(["callgrind_control", "--zero", str(pid)], check=True,
                                        capture_output=True))
    calls, inclusive, total = CallCosts(out)
    passes = calls[PASS_FUNCTION]
    frames = calls[FRAME_FUNCTION]
    loop = inclusive[LOOP_FUNCTION]
    frameCost = inclusive[FRAME_FUNCTION]
    return {
        "passes": passes,
        "frames": frames,
        "per pass": (loop - frameCost) / passes if passes else float("nan"),
        "per frame": frameCost / frames if frames else float("nan"),
        "loop share": loop / total if total else float("nan"),
    }


def Syscalls(saver, width, height, seconds, work):
    """Polls and writes of a run of the saver under strace -c."""
    out = os.path.join(work, f"strace.{width}x{height}")
    RunSaver(["strace", "-f", "-c", "-o", out, "-e",
              "trace=poll,ppoll,select,pselect6,write,writev", saver, "--screensaver"],
             width, height, 1.0, seconds)
    counts = collections.Counter()
    with open(out) as f:
        for line in f:
            fields = line.split()
            if len(fields) >= 5 and fields[-1] in ("poll", "ppoll", "select", "pselect6",
                                                   "write", "writev"):
                counts["writes" if fields[-1].startswith("write") else "polls"] += int(
                    fields[3])
    return counts


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("saver")
    parser.add_argument("--sizes", default="80x25,200x60,400x120,1000x300")
    parser.add_argument("--seconds", type=float, default=6.0)
    args = parser.parse_args()
    for tool in ("valgrind", "callgrind_control", "strace"):
        if shutil.which(tool) is None:
            sys.exit(f"saver_pass_bench.py: {tool} is not installed (tools/deps bench)")
    with tempfile.TemporaryDirectory(prefix="saver-pass-") as work:
        for size in args.sizes.split(","):
            width, height = (int(n) for n in size.split("x"))
            c = Callgrind(args.saver, width, height, args.seconds, work)
            s = Syscalls(args.saver, width, height, args.seconds, work)
            polls = s["polls"] / s["writes"] if s["writes"] else float("nan")
            print(f"{width} x {height}: {c['per pass']:.0f} instructions a pass "
                  f"({c['passes']} passes), {c['per frame']:.0f} a frame ({c['frames']} frames); "
                  f"{polls:.2f} polls a frame ({s['polls']} polls, {s['writes']} writes)",
                  flush=True)


if __name__ == "__main__":
    main()
