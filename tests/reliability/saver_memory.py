#!/usr/bin/env python3
"""Runs the real program's saver in a pseudo-terminal for a while and checks that its resident
memory stays flat: after a warm-up, it never grows by more than a few pages.

  saver_memory.py <program> [--seconds N]    (default 600: the ten-minute run, on demand)

CTest runs a 20-second version; the full run is for when the saver's loop has changed."""
import argparse
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support",
                                "py"))
from pty_run import TPtyRun  # noqa: E402

# Pages the allocator or the kernel may take for their own reasons (a page table, a buffer
# the terminal's output grew once); a loop that allocated would pass this in seconds.
ALLOWED_GROWTH_KB = 64


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program")
    parser.add_argument("--seconds", type=float, default=600)
    args = parser.parse_args()

    run = TPtyRun([args.program])
    try:
        run.WaitMainScreen()
        run.WaitSaver()
        warm_up = min(5.0, args.seconds / 4)
        start = time.monotonic()
        samples = []  # (seconds into the saver, resident kilobytes)
        base = None
        while True:
            now = time.monotonic() - start
            if now >= args.seconds:
                break
            # Reading the saver's output until the next sample is due; it must keep drawing.
            next_sample = (len(samples) + 1) * 1.0
            while time.monotonic() - start < next_sample:
                run.Pump(next_sample - (time.monotonic() - start))
            if run.Status.Kind != "running":
                print(f"the program is {run.Status}", file=sys.stderr)
                return 1
            samples.append((time.monotonic() - start, run.ResidentKb()))
            if base is None and samples[-1][0] >= warm_up:
                base = samples[-1][1]
        if not run.SaverShows():
            print("the saver did not stay up:\n" + run.Screen.Dump(), file=sys.stderr)
            return 1
        peak = max(kb for t, kb in samples if t >= warm_up)
        print(f"resident memory over {args.seconds:.0f} s of the saver: {samples[0][1]} kB at "
              f"the start, {base} kB after {warm_up:.0f} s, {peak} kB at most, "
              f"{samples[-1][1]} kB at the end")
        run.Send(b" ")
        run.WaitMainScreen()
        run.Send(b"\x1bx")
        status = run.WaitStatus("exited")
        if status.Number != 0:
            print(f"the program ended with {status}: {run.Stderr[-2000:]!r}", file=sys.stderr)
            return 1
        if peak - base > ALLOWED_GROWTH_KB:
            print(f"resident memory grew by {peak - base} kB while the saver ran",
                  file=sys.stderr)
            return 1
        return 0
    finally:
        run.Close()


if __name__ == "__main__":
    sys.exit(main())
