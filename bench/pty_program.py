# A program running in a pseudo-terminal of a given size (the tests' TPtyRun), its output
# read with the time of each read and followed on a small terminal screen, with what the
# system counts for it: CPU time, context switches, memory.
import os
import select
import shutil
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "support", "py"))
from pty_run import RunEnv, TPtyRun  # noqa: E402


class TPtyProgram:
    def __init__(self, argv, width, height):
        self.Bytes = 0
        self.RefBytes = 0  # the least bytes for the changes, while Measuring
        self.NewChars = {}  # character: how many cells turned into it, while Measuring
        self.Measuring = False
        self.Ended = None
        self.LastRead = None
        self.Record = None  # a list: every chunk followed, with its read time
        argv = [shutil.which(argv[0]) or argv[0], *argv[1:]]
        # The program leads its own session, as a terminal emulator starts its shell.
        self.Run = TPtyRun(argv, cols=width, rows=height, env=RunEnv(LC_ALL="C.UTF-8"),
                           job_control=False)
        self.StartTime = self.Run.SpawnTime
        self.Screen = self.Run.Screen
        self.Pid = self.Run.Pid

    def Write(self, data):
        """Sends input as typed at the terminal; returns the time it was sent."""
        sent = time.monotonic()
        os.write(self.Run.Master, data)
        return sent

    def Pump(self, seconds, until=None):
        """Follows the output for up to seconds, or until until() holds after some output;
        returns the time of the read that made it hold (or of the end of the program), or
        None when the time ran out first."""
        deadline = time.monotonic() + seconds
        if until is not None and until():
            return time.monotonic()
        while True:
            remaining = deadline - time.monotonic()
            if remaining <= 0 or self.Ended is not None:
                return None
            if not self._Wait(remaining):
                continue
            # Take everything waiting before following it, so that the times are read times.
            for when, data in self._ReadWaiting():
                self.Bytes += len(data)
                self.LastRead = when
                if self.Record is not None:
                    self.Record.append((when, data))
                if self.Measuring:
                    self.Screen.BeginChunk()
                    self.Screen.Feed(data)
                    changed, cost = self.Screen.EndChunk()
                    self.RefBytes += cost
                    for y, x in changed:
                        char = self.Screen.Cells[y][x].Char
                        self.NewChars[char] = self.NewChars.get(char, 0) + 1
                else:
                    self.Screen.Feed(data)
                if until is not None and until():
                    return when
            if self.Ended is not None and until is not None and until():
                return self.Ended

    def Drain(self, quiet=0.1, limit=10.0):
        """Reads without following until the output pauses for quiet seconds, so that the
        read times are not held up by following; returns the chunks and their read times."""
        chunks = []
        deadline = time.monotonic() + limit
        while time.monotonic() < deadline and self.Ended is None:
            if not self._Wait(quiet):
                break
            chunks += self._ReadWaiting()
        return chunks

    def _Wait(self, seconds):
        """Waits for output, handing what else comes (the end of the program, its standard
        error) to the runner; True when there is output to read or the program has ended."""
        deadline = time.monotonic() + seconds
        while not self.Run.Ended():
            ready, _, _ = select.select(list(self.Run.Readers), [], [],
                                        max(deadline - time.monotonic(), 0))
            if self.Run.Master in ready:
                return True
            if not ready:
                return False
            for fd in ready:
                self.Run.Take(fd)
        return True

    def _ReadWaiting(self):
        """All the output waiting now, each read with its time; notes the end of the program
        once its last output is read."""
        chunks = []
        while True:
            try:
                data = os.read(self.Run.Master, 65536)
            except (BlockingIOError, OSError):
                data = b""
            if not data:
                break
            chunks.append((time.monotonic(), data))
        if self.Run.Ended() and self.Ended is None:
            self.Ended = time.monotonic()
        return chunks

    def Follow(self, chunks, until):
        """Follows chunks that Drain read; returns the read time of the first after which
        until() holds, or None."""
        hit = None
        for when, data in chunks:
            self.Bytes += len(data)
            self.LastRead = when
            if self.Record is not None:
                self.Record.append((when, data))
            self.Screen.Feed(data)
            if hit is None and until():
                hit = when
        return hit

    def ExitCode(self, timeout=5):
        self.Run.WaitFor(self.Run.Ended, timeout, "the end")
        return self.Run.Status.Number

    # What the system counts.
    def CpuSeconds(self):
        """CPU time used so far, from the scheduler's nanosecond count where there is one."""
        try:
            with open(f"/proc/{self.Pid}/schedstat") as f:
                return int(f.read().split()[0]) / 1e9
        except OSError:
            with open(f"/proc/{self.Pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def Status(self):
        with open(f"/proc/{self.Pid}/status") as f:
            return dict(line.split(":", 1) for line in f if ":" in line)

    def ContextSwitches(self):
        """Wake-ups and preemptions so far. A voluntary switch is the process going to sleep
        (in poll, a sleep, a blocking read or write), so each is one wake-up; an involuntary one
        is the scheduler taking the processor from a running process (often the reader, woken
        by a write), which wakes nothing."""
        status = self.Status()
        return (int(status["voluntary_ctxt_switches"]),
                int(status["nonvoluntary_ctxt_switches"]))

    def PeakRssKb(self):
        return self.Run.PeakKb()

    def PrivateKb(self):
        """The memory that is the process's alone now (clean and dirty private pages)."""
        with open(f"/proc/{self.Pid}/smaps_rollup") as f:
            fields = dict(line.split(":", 1) for line in f if ":" in line)
        return sum(int(fields[k].split()[0]) for k in ("Private_Clean", "Private_Dirty"))

    def Sample(self):
        return (time.monotonic(), self.CpuSeconds(), self.Bytes, self.ContextSwitches())

    def Stop(self):
        self.Run.Close()


def Rates(before, after):
    """CPU as a percentage of one core, bytes written, wake-ups (voluntary context switches)
    and preemptions (involuntary ones), each a second."""
    seconds = after[0] - before[0]
    return {"cpu": 100 * (after[1] - before[1]) / seconds,
            "bytes": (after[2] - before[2]) / seconds,
            "wakeups": (after[3][0] - before[3][0]) / seconds,
            "preempted": (after[3][1] - before[3][1]) / seconds}
