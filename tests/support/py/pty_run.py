# TPtyRun: the real program in a pseudo-terminal, started the way a job-control shell starts
# a command: a session leader owns the terminal and runs the program as a job in a process
# group of its own, in the foreground, and reports when the job stops, continues or ends. The
# output is read into a TVtScreen; input, signals and window changes come from the test. All
# waiting is for something to happen, each with a deadline; nothing sleeps for a set time.
import contextlib
import errno
import fcntl
import os
import resource
import select
import signal
import struct
import termios
import time

from vt_screen import TVtScreen

# The environment a run starts from: nothing of the caller's but the sanitizers' options.
BASE_ENV = {"PATH": "/usr/bin:/bin", "HOME": "/", "TERM": "xterm-256color", "LANG": "C.UTF-8"}
SANITIZER_PREFIXES = ("ASAN_", "UBSAN_", "LSAN_")


def RunEnv(**changes):
    """BASE_ENV with changes; a change to None removes the variable."""
    env = dict(BASE_ENV)
    env.update({k: v for k, v in os.environ.items() if k.startswith(SANITIZER_PREFIXES)})
    for name, value in changes.items():
        if value is None:
            env.pop(name, None)
        else:
            env[name] = value
    return env


class TStatus:
    """How the job stands: "running", "stopped" (Signal), "exited" (Code) or "signaled"."""

    def __init__(self, kind, number=None):
        self.Kind, self.Number = kind, number

    def __repr__(self):
        return f"{self.Kind}({self.Number})" if self.Number is not None else self.Kind


def _SetSize(fd, cols, rows):
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))


class TPtyRun:
    def __init__(self, argv, cols=80, rows=25, env=None, stdin="tty", stdout="tty",
                 job_control=True, window=None, nonblocking=False, alt_screen=True,
                 address_space_kb=None):
        """stdin: "tty", "null" or "pipe"; stdout: "tty", "pipe" or "other-tty" (a second
        pseudo-terminal, whose output the Screen follows; the first one's output goes to
        InputTtyOutput). Without job_control the program is the session leader itself, so its
        process group has no shell above it. window: the (cols, rows) the terminal reports,
        where it differs from its screen. nonblocking: the terminal's file description is left
        O_NONBLOCK, as a crashed program can leave it. alt_screen: False for a terminal that
        takes the alternate screen's modes and ignores them (TVtScreen). address_space_kb:
        the program runs under that address-space limit (ulimit -v)."""
        self.Argv = list(argv)
        self.Env = env if env is not None else RunEnv()
        self.JobControl = job_control
        self.AddressSpaceKb = address_space_kb
        locale = self.Env.get("LC_ALL") or self.Env.get("LC_CTYPE") or self.Env.get("LANG", "")
        self.Screen = TVtScreen(cols, rows, utf8=locale.lower().replace("-", "").endswith("utf8"),
                                alt_screen=alt_screen)
        self.Stderr = b""
        self.Stdout = b""  # what went to a piped standard output
        self.Output = bytearray()  # every byte written to the terminal
        self.Status = TStatus("running")
        self.Pid = None

        self.InputTtyOutput = b""
        self.Master, self.Slave = os.openpty()
        os.set_blocking(self.Master, False)
        _SetSize(self.Master, *(window or (cols, rows)))
        self.StartTermios = termios.tcgetattr(self.Slave)
        self.OutMaster = self.OutSlave = None
        if stdout == "other-tty":
            self.OutMaster, self.OutSlave = os.openpty()
            os.set_blocking(self.OutMaster, False)
            _SetSize(self.OutMaster, *(window or (cols, rows)))
            self.OutStartTermios = termios.tcgetattr(self.OutSlave)
        if nonblocking:
            os.set_blocking(self.Slave, False)
        self.StartFlags = fcntl.fcntl(self.Slave, fcntl.F_GETFL)
        err_r, err_w = os.pipe()
        out_r, out_w = os.pipe() if stdout == "pipe" else (None, None)
        in_r, in_w = os.pipe() if stdin == "pipe" else (None, None)
        status_r, status_w = os.pipe()
        cmd_r, cmd_w = os.pipe()
        if not job_control:
            # The parent learns of a change of its child through SIGCHLD on a wake-up pipe, set
            # before the fork so that a child that ends at once is not missed.
            self._wake_r, self._wake_w = os.pipe()
            os.set_blocking(self._wake_w, False)
            signal.signal(signal.SIGCHLD, lambda *_: None)
            signal.set_wakeup_fd(self._wake_w)

        # What a start-up time is measured from: the program's own start, not the setting up
        # of this side (the screen to follow it on takes a while at a large size).
        self.SpawnTime = time.monotonic()
        child = os.fork()
        if child == 0:
            try:
                os.close(self.Master)
                if self.OutMaster is not None:
                    os.close(self.OutMaster)
                for fd in (err_r, out_r, in_w, status_r, cmd_w):
                    if fd is not None:
                        os.close(fd)
                os.setsid()
                fcntl.ioctl(self.Slave, termios.TIOCSCTTY, 0)
                standard_in = {"pipe": in_r, "tty": self.Slave}.get(stdin)
                if standard_in is None:
                    standard_in = os.open("/dev/null", os.O_RDONLY)
                standard_out = {"pipe": out_w, "other-tty": self.OutSlave}.get(stdout, self.Slave)
                stdio = (standard_in, standard_out, err_w)
                if job_control:
                    self._Session(stdio, status_w, cmd_r)
                else:
                    self._Exec(stdio)
            finally:
                os._exit(127)

        for fd in (err_w, out_w, in_r, status_w, cmd_r):
            if fd is not None:
                os.close(fd)
        self.Child = child
        self.InPipe = in_w
        self.CmdPipe = cmd_w
        self.Readers = {self.Master: "tty", err_r: "stderr", status_r: "status"}
        if self.OutMaster is not None:
            self.Readers[self.Master] = "input-tty"
            self.Readers[self.OutMaster] = "tty"
        if out_r is not None:
            self.Readers[out_r] = "stdout"
        self._statusText = b""
        if job_control:
            self.WaitFor(lambda: self.Pid is not None, 10, "the job to start")
        else:
            self.Pid = child
            self.Readers[self._wake_r] = "wake"
            self._ReapChild()

    # The child side.
    def _Exec(self, stdio):
        for number, fd in enumerate(stdio):
            os.dup2(fd, number)
        for sig in (signal.SIGPIPE, signal.SIGTTOU, signal.SIGTTIN, signal.SIGTSTP, signal.SIGINT,
                    signal.SIGQUIT, signal.SIGHUP, signal.SIGCHLD, signal.SIGXFSZ):
            signal.signal(sig, signal.SIG_DFL)
        signal.pthread_sigmask(signal.SIG_SETMASK, [])
        resource.setrlimit(resource.RLIMIT_CORE, (0, 0))  # SIGQUIT, SIGSEGV, SIGABRT dump none
        if self.AddressSpaceKb is not None:
            limit = self.AddressSpaceKb * 1024
            resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
        os.execve(self.Argv[0], self.Argv, self.Env)

    def _Session(self, stdio, status_w, cmd_r):
        for sig in (signal.SIGTTOU, signal.SIGTTIN, signal.SIGTSTP, signal.SIGINT, signal.SIGQUIT,
                    signal.SIGHUP):
            signal.signal(sig, signal.SIG_IGN)
        wake_r, wake_w = os.pipe()
        os.set_blocking(wake_w, False)
        signal.signal(signal.SIGCHLD, lambda *_: None)
        signal.set_wakeup_fd(wake_w)
        job = os.fork()
        if job == 0:
            os.setpgid(0, 0)
            os.tcsetpgrp(self.Slave, os.getpid())
            self._Exec(stdio)
        try:
            os.setpgid(job, job)
        except OSError:
            pass  # the job has set it already, or has already gone on to exec
        os.tcsetpgrp(self.Slave, job)

        def Report(text):
            os.write(status_w, text.encode() + b"\n")

        Report(f"pid {job}")
        while True:
            while True:
                try:
                    pid, status = os.waitpid(job, os.WNOHANG | os.WUNTRACED | os.WCONTINUED)
                except ChildProcessError:
                    os._exit(0)
                if pid == 0:
                    break
                if os.WIFSTOPPED(status):
                    Report(f"stopped {os.WSTOPSIG(status)}")
                elif os.WIFCONTINUED(status):
                    Report("continued")
                elif os.WIFEXITED(status):
                    Report(f"exited {os.WEXITSTATUS(status)}")
                    os._exit(0)
                elif os.WIFSIGNALED(status):
                    Report(f"signaled {os.WTERMSIG(status)}")
                    os._exit(0)
            ready, _, _ = select.select([cmd_r, wake_r], [], [])
            if wake_r in ready:
                os.read(wake_r, 4096)
            if cmd_r in ready:
                command = os.read(cmd_r, 64)
                if not command:
                    os.kill(job, signal.SIGKILL)
                elif command.startswith(b"fg"):
                    # As a shell's fg: the terminal to the job, then let it go on.
                    os.tcsetpgrp(self.Slave, job)
                    os.killpg(job, signal.SIGCONT)

    # The test side.
    def Pump(self, timeout):
        """Takes in whatever arrives within timeout seconds; True when something did."""
        ready, _, _ = select.select(list(self.Readers), [], [], max(timeout, 0))
        for fd in ready:
            self.Take(fd)
        return bool(ready)

    def Take(self, fd):
        """Reads what is ready on one of the Readers and files it where it belongs."""
        kind = self.Readers[fd]
        try:
            data = os.read(fd, 65536)
        except BlockingIOError:
            return
        except OSError as error:
            if error.errno != errno.EIO:
                raise
            data = b""
        if not data:
            if kind not in ("tty", "input-tty"):
                del self.Readers[fd]
                if kind != "wake":  # the wake-up pipe is closed with its other end
                    os.close(fd)
            return
        if kind == "input-tty":
            self.InputTtyOutput += data
        elif kind == "tty":
            self.Output += data
            self.Screen.Feed(data)
        elif kind == "stderr":
            self.Stderr += data
        elif kind == "stdout":
            self.Stdout += data
        elif kind == "status":
            self._TakeStatus(data)
        elif kind == "wake":
            self._ReapChild()

    def Ended(self):
        return self.Status.Kind in ("exited", "signaled")

    def _TakeStatus(self, data):
        self._statusText += data
        while b"\n" in self._statusText:
            line, self._statusText = self._statusText.split(b"\n", 1)
            word, _, number = line.decode().partition(" ")
            if word == "pid":
                self.Pid = int(number)
                continue
            self._SetStatus(TStatus(word, int(number) if number else None))

    def _SetStatus(self, status):
        if status.Kind == "continued":
            status = TStatus("running")
        self.Status = status

    def _ReapChild(self):
        try:
            pid, status = os.waitpid(self.Child, os.WNOHANG | os.WUNTRACED | os.WCONTINUED)
        except ChildProcessError:
            return
        if pid == 0:
            return
        if os.WIFSTOPPED(status):
            self._SetStatus(TStatus("stopped", os.WSTOPSIG(status)))
        elif os.WIFCONTINUED(status):
            self._SetStatus(TStatus("running"))
        elif os.WIFEXITED(status):
            self._SetStatus(TStatus("exited", os.WEXITSTATUS(status)))
        elif os.WIFSIGNALED(status):
            self._SetStatus(TStatus("signaled", os.WTERMSIG(status)))

    def WaitFor(self, condition, timeout, what):
        deadline = time.monotonic() + timeout
        while not condition():
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError(f"timed out waiting for {what}; the job is {self.Status}; "
                                     f"screen:\n{self.Screen.Dump()}\nstderr: {self.Stderr[-2000:]!r}")
            self.Pump(min(left, 0.5))

    def Settle(self, quiet=0.3, timeout=10):
        """Reads until no output has come for quiet seconds."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if not self.Pump(quiet):
                return
        raise AssertionError("the output never went quiet")

    def WaitText(self, text, timeout=20):
        self.WaitFor(lambda: self.Screen.Find(text) is not None, timeout, repr(text))

    def WaitStatus(self, kind, timeout=20):
        self.WaitFor(lambda: self.Status.Kind == kind, timeout, f"the job to be {kind}")
        if kind in ("exited", "signaled"):
            self.Settle()  # what the program wrote on its way out
        return self.Status

    def WaitMainScreen(self, timeout=30):
        self.WaitFor(lambda: self.Screen.AltActive and self.Screen.Find("Available Heap block:")
                     is not None, timeout, "the main screen")

    def SaverShows(self):
        """Every cell a blank or a dot, dark: on black, or with no colour and not reversed."""
        def Dark(style):
            return 7 not in style.Attrs and style.Bg in (None, 0)
        return all(cell.Char in " ·" and Dark(cell.Style) for row in self.Screen.Cells
                   for cell in row)

    def WaitSaver(self, timeout=30):
        self.WaitFor(self.SaverShows, timeout, "the saver")

    def Send(self, data, timeout=120):
        """Writes all of data, reading the output meanwhile so that neither side blocks."""
        view = memoryview(data)
        deadline = time.monotonic() + timeout
        while view:
            if time.monotonic() > deadline:
                raise AssertionError(f"the program stopped reading its input; the job is "
                                     f"{self.Status}; {len(view)} bytes left")
            readable, writable, _ = select.select(list(self.Readers), [self.Master], [], 1)
            if writable:
                try:
                    view = view[os.write(self.Master, view[:4096]):]
                except BlockingIOError:
                    pass
            if readable:
                self.Pump(0)

    def TtyFd(self):
        """The master side the program's output comes out of."""
        return self.OutMaster if self.OutMaster is not None else self.Master

    @contextlib.contextmanager
    def Stalled(self):
        """Meanwhile the terminal takes no output, as a frozen terminal, a stopped `script` or
        a stuck connection: what the program writes stays in the kernel's buffer until it is
        full."""
        fd = self.TtyFd()
        kind = self.Readers.pop(fd)
        try:
            yield
        finally:
            self.Readers[fd] = kind

    def PumpAtRate(self, rate, until, timeout):
        """Takes the output at most rate bytes a second, a slow line's reader, until until()
        holds or timeout seconds pass; returns the bytes taken and whether until() held."""
        tick = 0.02
        chunk = max(1, int(rate * tick))
        fd = self.TtyFd()
        taken = 0
        deadline = time.monotonic() + timeout
        with self.Stalled():
            next_read = time.monotonic()
            while time.monotonic() < deadline:
                if until():
                    return taken, True
                self.Pump(max(0.0, next_read - time.monotonic()))
                if time.monotonic() < next_read:
                    continue
                next_read += tick
                try:
                    data = os.read(fd, chunk)
                except (BlockingIOError, OSError):
                    data = b""
                taken += len(data)
                self.Output += data
                self.Screen.Feed(data)
        return taken, until()

    def Unread(self):
        """Bytes sent to the program that it has not read yet."""
        return struct.unpack("i", fcntl.ioctl(self.Slave, termios.FIONREAD, b"\0\0\0\0"))[0]

    def SendPieces(self, pieces, timeout=10):
        """Each piece once the program has read the one before, so that each takes a read of
        its own. A terminal gives no notice when its reader takes bytes, so this looks again
        every millisecond, for the few milliseconds a read takes."""
        for piece in pieces:
            self.Send(piece)
            deadline = time.monotonic() + timeout
            while self.Unread() > 0:
                if time.monotonic() > deadline:
                    raise AssertionError(f"the program did not read {piece!r}")
                self.Pump(0.001)

    def Kill(self, sig):
        os.kill(self.Pid, sig)

    def HangUp(self):
        """Closes the terminal's master side, as a terminal emulator that goes away does; the
        session's leader, not the program, is sent SIGHUP."""
        del self.Readers[self.Master]
        os.close(self.Master)
        self.Master = -1

    def Foreground(self):
        os.write(self.CmdPipe, b"fg\n")

    def Resize(self, cols, rows, model=True):
        """A window change: the kernel tells the terminal's foreground process group. model:
        the screen read back follows it."""
        _SetSize(self.Master, cols, rows)
        if model:
            self.Screen.Resize(cols, rows)

    def Termios(self):
        return termios.tcgetattr(self.Slave)

    def OutputTermios(self):
        return termios.tcgetattr(self.OutSlave)

    def TermiosProblems(self):
        now = self.Termios()
        names = ["iflag", "oflag", "cflag", "lflag", "ispeed", "ospeed", "cc"]
        return [f"{names[i]} {self.StartTermios[i]!r} -> {now[i]!r}"
                for i in range(len(names)) if now[i] != self.StartTermios[i]]

    def MemoryKb(self, field):
        """A figure of /proc/<pid>/status in kB: VmRSS, resident now; VmHWM, at the peak."""
        with open(f"/proc/{self.Pid}/status") as status:
            for line in status:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
        raise AssertionError(f"no {field} in /proc/<pid>/status")

    def ResidentKb(self):
        return self.MemoryKb("VmRSS")

    def PeakKb(self):
        return self.MemoryKb("VmHWM")

    def Close(self):
        if self.Status.Kind not in ("exited", "signaled") and self.Pid:
            try:
                os.kill(self.Pid, signal.SIGKILL)
                os.kill(self.Pid, signal.SIGCONT)
            except ProcessLookupError:
                pass
            try:
                self.WaitFor(lambda: self.Status.Kind in ("exited", "signaled"), 10, "the end")
            except AssertionError:
                pass
        if self.JobControl:
            os.close(self.CmdPipe)
        try:
            os.waitpid(self.Child, 0)
        except ChildProcessError:
            pass
        if not self.JobControl:
            signal.set_wakeup_fd(-1)
            signal.signal(signal.SIGCHLD, signal.SIG_DFL)
            os.close(self._wake_w)
        ttys = {self.Master, self.Slave, self.OutMaster, self.OutSlave} - {None}
        for fd in set(self.Readers) | ttys:
            try:
                os.close(fd)
            except OSError:
                pass
        if self.InPipe is not None:
            os.close(self.InPipe)
