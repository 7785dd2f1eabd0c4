# A program running in a pseudo-terminal of a given size, its output followed on a small
# terminal screen, with what the system counts for it: CPU time, context switches, memory.
import fcntl
import os
import select
import struct
import subprocess
import sys
import termios
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "support", "py"))
from vt_screen import TVtScreen  # noqa: E402

PROGRAM_ENV = {"TERM": "xterm-256color", "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}


def _TakeTerminal():
    os.setsid()
    fcntl.ioctl(0, termios.TIOCSCTTY, 0)


class TPtyProgram:
    def __init__(self, argv, width, height):
        self.Screen = TVtScreen(width, height)
        self.Bytes = 0
        self.RefBytes = 0  # the least bytes for the changes, while Measuring
        self.Measuring = False
        self.Ended = None
        self.LastRead = None
        master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", height, width, 0, 0))
        env = {k: v for k, v in os.environ.items()
               if k not in ("NO_COLOR", "TMUX", "COLUMNS", "LINES")}
        env.update(PROGRAM_ENV)
        self.StartTime = time.monotonic()
        self.Process = subprocess.Popen(argv, stdin=slave, stdout=slave, stderr=slave, env=env,
                                        preexec_fn=_TakeTerminal, close_fds=True)
        os.close(slave)
        os.set_blocking(master, False)
        self.Fd = master

    def Write(self, data):
        """Sends input as typed at the terminal; returns the time it was sent."""
        sent = time.monotonic()
        os.write(self.Fd, data)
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
            ready, _, _ = select.select([self.Fd], [], [], remaining)
            if not ready:
                continue
            # Take everything waiting before following it, so that the times are read times.
            for when, data in self._ReadWaiting():
                self.Bytes += len(data)
                self.LastRead = when
                if self.Measuring:
                    self.Screen.BeginChunk()
                    self.Screen.Feed(data)
                    self.RefBytes += self.Screen.EndChunk()[1]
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
            ready, _, _ = select.select([self.Fd], [], [], quiet)
            if not ready:
                break
            chunks += self._ReadWaiting()
        return chunks

    def _ReadWaiting(self):
        """All the output waiting now, each read with its time; notes the end of the program."""
        chunks = []
        while True:
            try:
                data = os.read(self.Fd, 65536)
            except BlockingIOError:
                break
            except OSError:
                data = b""
            if not data:
                self.Ended = time.monotonic()
                break
            chunks.append((time.monotonic(), data))
        return chunks

    def Follow(self, chunks, until):
        """Follows chunks that Drain read; returns the read time of the first after which
        until() holds, or None."""
        hit = None
        for when, data in chunks:
            self.Bytes += len(data)
            self.LastRead = when
            self.Screen.Feed(data)
            if hit is None and until():
                hit = when
        return hit

    # What the system counts.
    def CpuSeconds(self):
        """CPU time used so far, from the scheduler's nanosecond count where there is one."""
        pid = self.Process.pid
        try:
            with open(f"/proc/{pid}/schedstat") as f:
                return int(f.read().split()[0]) / 1e9
        except OSError:
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def Status(self):
        with open(f"/proc/{self.Process.pid}/status") as f:
            return dict(line.split(":", 1) for line in f if ":" in line)

    def ContextSwitches(self):
        status = self.Status()
        return (int(status["voluntary_ctxt_switches"]) +
                int(status["nonvoluntary_ctxt_switches"]))

    def PeakRssKb(self):
        return int(self.Status()["VmHWM"].split()[0])

    def Sample(self):
        return (time.monotonic(), self.CpuSeconds(), self.Bytes, self.ContextSwitches())

    def Stop(self):
        if self.Process.poll() is None:
            self.Process.kill()
        self.Process.wait(timeout=10)
        os.close(self.Fd)


def Rates(before, after):
    """CPU as a percentage of one core, bytes written a second, wake-ups a second."""
    seconds = after[0] - before[0]
    return {"cpu": 100 * (after[1] - before[1]) / seconds,
            "bytes": (after[2] - before[2]) / seconds,
            "wakeups": (after[3] - before[3]) / seconds}
