# The program as the screensaver of the two terminal lockers, each with a real client in a
# pseudo-terminal: tmux's lock-command, run by lock-client, and GNU screen's blankerprg, run by
# the blanker command. The saver takes the client's screen, and a key gives the shell back
# and ends the saver; under GNU screen without the mouse the terminal is left as it was.
import os
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile

from tmux_pane import TTmuxPane

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "reliability"))
import reliability_case  # noqa: E402
from pam_matrix import TPamMatrix  # noqa: E402
from pty_run import RunEnv  # noqa: E402

PROMPT = TTmuxPane.PROMPT
LOCK_PASSWORD = "open sesame"


def Ancestors(pid):
    chain = []
    while pid > 1:
        try:
            with open(f"/proc/{pid}/stat") as f:
                pid = int(f.read().rsplit(")", 1)[1].split()[1])
        except (OSError, ValueError, IndexError):
            break
        chain.append(pid)
    return chain


class TLockerTest(reliability_case.TReliabilityCase):
    def SaverPids(self, roots):
        """The program's processes below any of roots."""
        target = os.path.realpath(self.Program)
        pids = []
        for name in os.listdir("/proc"):
            if not name.isdigit():
                continue
            try:
                if os.path.realpath(f"/proc/{name}/exe") != target:
                    continue
            except OSError:
                continue
            if set(Ancestors(int(name))) & set(roots):
                pids.append(int(name))
        return pids

    def AssertSaverTakesTheScreenAndAKeyGivesTheShellBack(self, run, roots):
        run.WaitFor(lambda: run.SaverShows() and run.Screen.Find("·") is not None, 15,
                    "the saver's dots on the client's screen")
        pids = self.SaverPids(roots)
        self.assertEqual(len(pids), 1, f"not one saver process: {pids}")
        run.Send(b"x")
        run.WaitFor(lambda: run.Screen.Row(0).startswith(PROMPT), 10,
                    "the shell's prompt back on the client's screen")
        run.WaitFor(lambda: not os.path.exists(f"/proc/{pids[0]}"), 10, "the saver to end")
        # The key went to the saver, not to the shell.
        self.assertEqual(run.Screen.Row(0).rstrip(), PROMPT.rstrip())

    def testTmuxLockClient(self):
        pane = TTmuxPane(80, 25)
        self.addCleanup(pane.Kill)
        pane.Tmux("set", "-g", "lock-command", f"{shlex.quote(self.Program)} --screensaver")
        run = self.Start([shutil.which("tmux"), "-u", "-L", pane.Socket, "attach-session"],
                         env=RunEnv(TMUX_TMPDIR=pane.Dir))
        run.WaitFor(lambda: run.Screen.Row(0).startswith(PROMPT), 10, "the attached client")
        pane.Tmux("lock-client", "-t", os.ttyname(run.Slave))
        self.AssertSaverTakesTheScreenAndAKeyGivesTheShellBack(run, [run.Child])
        self.assertEqual(pane.Grab().Row(0).rstrip(), PROMPT.rstrip(),
                         "the key that ended the saver reached the shell")

    def Lock(self, run, lock):
        """Has the locker start the lock (lock()) and waits for its dots, one start under
        pam_wrapper at a time (TPamMatrix.Starting)."""
        with TPamMatrix.Starting():
            lock()
            run.WaitFor(lambda: run.SaverShows() and run.Screen.Find("·") is not None, 15,
                        "the saver's dots on the client's screen")

    def AssertTheLockHoldsUntilItsPassword(self, run, roots, keys):
        """The lock takes the client's screen; a command typed at it is a wrong password,
        keys then end nothing, and only the password gives the shell's screen back."""
        run.WaitFor(lambda: run.SaverShows() and run.Screen.Find("·") is not None, 15,
                    "the saver's dots on the client's screen")
        pids = self.SaverPids(roots)
        self.assertEqual(len(pids), 1, f"not one saver process: {pids}")
        run.Send(b"echo LEAKED\r")
        run.WaitFor(lambda: run.Screen.Find("Wrong password.") is not None, 10, "the refusal")
        run.Send(keys)
        run.Settle()
        self.assertTrue(os.path.exists(f"/proc/{pids[0]}"), "the lock ended before the password")
        self.assertIsNone(run.Screen.Find(PROMPT), "the shell showed through the lock")
        run.Send(b"\x15" + LOCK_PASSWORD.encode() + b"\r")
        run.WaitFor(lambda: run.Screen.Row(0).startswith(PROMPT), 10,
                    "the shell's prompt back on the client's screen")
        run.WaitFor(lambda: not os.path.exists(f"/proc/{pids[0]}"), 10, "the lock to end")
        self.assertNotIn(LOCK_PASSWORD.encode(), bytes(run.Output))

    def LockAttachedClient(self):
        """A tmux client attached in a pseudo-terminal, locked by lock-client with the lock
        as tmux's lock-command; returns the session's pane and the client's run."""
        pam = TPamMatrix(LOCK_PASSWORD)
        self.addCleanup(pam.Remove)
        pane = TTmuxPane(80, 25)
        self.addCleanup(pane.Kill)
        variables = " ".join(f"{k}={shlex.quote(v)}" for k, v in pam.Env().items())
        pane.Tmux("set", "-g", "lock-command",
                  f"env {variables} {shlex.quote(self.Program)} --lock")
        run = self.Start([shutil.which("tmux"), "-u", "-L", pane.Socket, "attach-session"],
                         env=RunEnv(TMUX_TMPDIR=pane.Dir))
        run.WaitFor(lambda: run.Screen.Row(0).startswith(PROMPT), 10, "the attached client")
        self.Lock(run, lambda: pane.Tmux("lock-client", "-t", os.ttyname(run.Slave)))
        return pane, run

    def testTmuxLockClientWithTheLock(self):
        # tmux runs its lock command in the client's terminal and gives the client back when
        # the command ends: only the password may end it, and nothing typed before reaches
        # the shell.
        pane, run = self.LockAttachedClient()
        # Ctrl-C, Ctrl-D, Ctrl-Z, Esc, and a command after them.
        self.AssertTheLockHoldsUntilItsPassword(run, [run.Child],
                                                b"\x03\x04\x1a\x1b echo LEAKED2")
        self.assertEqual(pane.Grab().Row(0).rstrip(), PROMPT.rstrip(),
                         "what was typed at the lock reached the shell")
        # The shell is the user's again.
        pane.Literal("echo back")
        pane.Keys("Enter")
        run.WaitFor(lambda: run.Screen.Row(1).startswith("back"), 10, "the shell answering")

    def testTmuxLockSurvivesTheTerminalsInterrupt(self):
        # xterm's "Send INT Signal" (and its QUIT, and the stop) signal the process group of
        # the program xterm runs; with tmux as that program, the lock is in the client's
        # group, and had the lock ended, tmux would have handed the session back. Sent here
        # to the client's process group, as the menu sends it.
        pane, run = self.LockAttachedClient()
        pids = self.SaverPids([run.Child])
        self.assertEqual(len(pids), 1, f"not one saver process: {pids}")
        group = os.getpgid(run.Pid)
        self.assertEqual(os.getpgid(pids[0]), group, "the lock is not in the client's group")
        run.Send(b"x")
        run.WaitFor(lambda: run.Screen.Find("Password for") is not None, 10, "the lock's box")
        for sig in (signal.SIGINT, signal.SIGQUIT, signal.SIGTSTP):
            with self.subTest(signal=sig.name):
                os.killpg(group, sig)
                # A try answered after the signal: the lock took the signal before the keys,
                # and runs on with the terminal.
                run.Send(b"\x15wrong\r")
                run.WaitFor(lambda: run.Screen.Find("Checking...") is not None, 10,
                            f"the lock checking a password after {sig.name}")
                run.WaitFor(lambda: run.Screen.Find("Wrong password.") is not None, 10,
                            f"the refusal after {sig.name}")
                self.assertTrue(os.path.exists(f"/proc/{pids[0]}"), f"{sig.name} ended it")
                self.assertIsNone(run.Screen.Find(PROMPT), "the shell showed through the lock")
        run.Send(b"\x15" + LOCK_PASSWORD.encode() + b"\r")
        run.WaitFor(lambda: run.Screen.Row(0).startswith(PROMPT), 10,
                    "the shell's prompt back on the client's screen")

    def StartScreenSession(self, blanker, **more_env):
        """A GNU screen session in a client of its own, blankerprg set to blanker and more_env
        in its environment; returns the client's run and a function that runs a screen
        command in the session."""
        screen = shutil.which("screen")
        self.assertIsNotNone(screen, "GNU screen is not installed: this case needs it")
        folder = tempfile.mkdtemp(prefix="saver-e2e-screen-")
        sockets = os.path.join(folder, "sockets")
        os.mkdir(sockets, 0o700)
        session = f"saver-e2e-{os.getpid()}"
        env = RunEnv(SCREENDIR=sockets, PS1=PROMPT, SHELL="/bin/sh", **more_env)
        # Ends the session when this process ends, however it ends: the watchdog waits for
        # the end of a pipe only this process holds.
        watchdog = subprocess.Popen(
            ["/bin/sh", "-c", 'cat >/dev/null; "$0" -S "$1" -X quit; rm -rf "$2"', screen,
             session, folder], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, env=env, start_new_session=True)

        def EndSession():
            watchdog.stdin.close()
            watchdog.wait(timeout=10)
        self.addCleanup(EndSession)
        config = os.path.join(folder, "screenrc")
        with open(config, "w") as f:
            f.write(f"startup_message off\nblankerprg {blanker}\nidle 300 blanker\n")
        run = self.Start([screen, "-c", config, "-S", session, "/bin/sh", "-i"], env=env)
        run.WaitFor(lambda: run.Screen.Row(0).startswith(PROMPT), 10, "the screen session")

        def Command(*words):
            subprocess.run([screen, "-S", session, "-X", *words], env=env, check=True,
                           timeout=10)
        return run, Command

    @staticmethod
    def DisplayModes(run):
        screen = run.Screen
        return {"modes": sorted(screen.Modes), "auto wrap": screen.AutoWrap,
                "cursor": screen.CursorVisible, "alternate screen": screen.AltActive}

    def testGnuScreenBlanker(self):
        run, Command = self.StartScreenSession(f"{shlex.quote(self.Program)} --screensaver")
        Command("blanker")
        self.AssertSaverTakesTheScreenAndAKeyGivesTheShellBack(run, [run.Child, run.Pid])

    def testGnuScreenNoMouseLeavesTheTerminal(self):
        # GNU screen closes its blanker's terminal before the hangup that ends it, so the
        # saver cannot switch off what it switched on: without the mouse it switches on
        # nothing that outlasts it.
        run, Command = self.StartScreenSession(
            f"{shlex.quote(self.Program)} --screensaver --no-mouse")
        run.Settle()
        before = self.DisplayModes(run)
        Command("blanker")
        self.AssertSaverTakesTheScreenAndAKeyGivesTheShellBack(run, [run.Child, run.Pid])
        run.Settle()
        self.assertEqual(self.DisplayModes(run), before)

    def testGnuScreenLockscreenWithTheLock(self):
        # GNU screen starts $LOCKPRG without arguments, so a two-line script starts the lock.
        pam = TPamMatrix(LOCK_PASSWORD)
        self.addCleanup(pam.Remove)
        script = os.path.join(pam.Dir, "lock")
        with open(script, "w") as f:
            f.write(f"#!/bin/sh\nexec {shlex.quote(self.Program)} --lock\n")
        os.chmod(script, 0o755)
        # pam_wrapper is preloaded into the whole session, screen and its shell too.
        with TPamMatrix.Starting():
            run, Command = self.StartScreenSession("true", LOCKPRG=script, **pam.Env())
        self.Lock(run, lambda: Command("lockscreen"))
        # Ctrl-C, Ctrl-Z, and screen's own detach (C-a d), which the lock takes.
        self.AssertTheLockHoldsUntilItsPassword(run, [run.Child, run.Pid], b"\x03\x1a\x01d")
        self.assertEqual(run.Screen.Row(0).rstrip(), PROMPT.rstrip(),
                         "what was typed at the lock reached the shell")


if __name__ == "__main__":
    reliability_case.Main()
