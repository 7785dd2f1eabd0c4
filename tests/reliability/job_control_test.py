# The program under a real interactive bash in a pseudo-terminal, as a user runs it: a stop
# from the stop key or from another process gives the terminal back and `fg` takes it again;
# where its parent would keep the job running (a script that traps or ignores the stop) the
# program does not stop at all, so no one is left without a prompt; and a stopped job ends at
# `kill %1` or `kill -HUP %1`, however it was stopped, without being stopped again on its way
# out.
import os
import shutil
import signal
import tempfile

import reliability_case

PROMPT = b"ready> "
MOUSE_MODES = {9, 1000, 1001, 1002, 1003, 1005, 1006, 1015}


class TJobControlTest(reliability_case.TReliabilityCase):
    def StartShell(self):
        env = reliability_case.RunEnv(HISTFILE="/dev/null")
        rc = os.path.join(tempfile.mkdtemp(prefix="saver-bash-"), "rc")
        self.addCleanup(shutil.rmtree, os.path.dirname(rc), True)
        with open(rc, "w") as f:
            f.write(f"PS1='{PROMPT.decode()}'\n")
        # The session's leader, with its prompt and job reports on the terminal.
        shell = f"exec /bin/bash --rcfile {rc} --noprofile --noediting -i 2>&1"
        run = self.Start(["/bin/bash", "-c", shell], job_control=False, env=env)
        self.prompts = 0
        self.WaitPrompt(run)
        return run

    def WaitPrompt(self, run):
        """Waits for the shell's next prompt."""
        self.prompts += 1
        run.WaitFor(lambda: bytes(run.Output).count(PROMPT) >= self.prompts, 20,
                    f"prompt number {self.prompts}")

    def Type(self, run, line):
        run.Send(line.encode() + b"\r")

    def ProgramPid(self, run):
        """The program's process in the shell's session: the one running its binary."""
        program = os.path.realpath(self.Program)
        found = []

        def Look():
            found.clear()
            for name in os.listdir("/proc"):
                if not name.isdigit():
                    continue
                try:
                    if os.path.realpath(f"/proc/{name}/exe") != program:
                        continue
                    if os.getsid(int(name)) == run.Pid:
                        found.append(int(name))
                except OSError:
                    continue
            return len(found) == 1
        run.WaitFor(Look, 10, "the program's process")
        return found[0]

    def State(self, pid):
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0]

    def WaitStopped(self, run, pid, what):
        # The shell prompts once the job's first process stops; the program may stop an
        # instant later.
        run.WaitFor(lambda: self.State(pid) == "T", 10, f"the program stopped by {what}")

    def AssertRunsOn(self, run, pid, what):
        # A menu opened after it shows the program took everything sent before, the signal
        # included, and is not stopped.
        run.Send(b"\x1bf")
        run.WaitText("Screensaver", 10)
        self.assertNotEqual(self.State(pid), "T", f"{what} stopped the program")
        run.Send(b"\x1b")
        run.WaitFor(lambda: run.Screen.Find("Screensaver") is None, 10, "the menu to close")

    def AssertGivenBack(self, run, what):
        self.assertFalse(run.Screen.AltActive, f"{what}: still on the alternate screen")
        self.assertEqual(run.Screen.Modes & MOUSE_MODES, set(), f"{what}: mouse reports on")
        self.assertTrue(run.Screen.CursorVisible, f"{what}: the cursor hidden")

    def WaitGone(self, run, pid):
        """Waits for the process to end: gone, or a zombie. The shell that is its parent
        reaps it only when it next looks at its jobs, which may be at the next command."""
        def Ended():
            try:
                return self.State(pid) == "Z"
            except OSError:
                return True
        run.WaitFor(Ended, 20, f"process {pid} to end")

    def testTrappingParentRunsOn(self):
        # Stopped, the program would wait for a continue no one sends: the script goes on
        # waiting for it, so its shell never sees the job stop and never prompts again.
        # The trap's word is split in the command line, so that only the trap shows it whole.
        for name, setup in (("a trap", 'trap "echo ca\\"\\"ught" TSTP'),
                            ("the stop ignored", 'trap "" TSTP')):
            with self.subTest(parent=name):
                run = self.StartShell()
                self.Type(run, f"bash -c '{setup}; \"$0\"; echo after' {self.Program}")
                run.WaitMainScreen()
                pid = self.ProgramPid(run)
                run.Send(b"\x1a")
                self.AssertRunsOn(run, pid, "Ctrl-Z")
                os.kill(pid, signal.SIGTSTP)
                self.AssertRunsOn(run, pid, "kill -TSTP")
                run.Send(b"\x1bx")
                run.WaitText("after", 20)
                self.WaitPrompt(run)
                self.assertNotIn(b"caught", bytes(run.Output), "the stop reached the script")
                self.AssertGivenBack(run, "at the end")

    def testAPlainScriptStopsWithIt(self):
        # A script that does not catch the stop stops with the program, as the whole job
        # stops at the stop key; fg continues both.
        run = self.StartShell()
        self.Type(run, f"sh -c '\"$0\"; echo after' {self.Program}")
        run.WaitMainScreen()
        pid = self.ProgramPid(run)
        for how in ("Ctrl-Z", "kill -TSTP", "kill -TTIN", "kill -TTOU"):
            with self.subTest(stop=how):
                if how == "Ctrl-Z":
                    run.Send(b"\x1a")
                else:
                    os.kill(pid, getattr(signal, "SIG" + how.split("-")[1]))
                self.WaitPrompt(run)
                self.WaitStopped(run, pid, how)
                self.AssertGivenBack(run, how)
                stamp = run.Screen.Mark()
                self.Type(run, "fg")
                run.WaitMainScreen()
                run.WaitFor(lambda: run.Screen.AllWrittenSince(stamp), 20, "a whole redraw")
                self.AssertRunsOn(run, pid, f"fg after {how}")
        run.Send(b"\x1bx")
        run.WaitText("after", 20)
        self.WaitPrompt(run)

    def testTtinTtouGiveItBack(self):
        run = self.StartShell()
        self.Type(run, self.Program)
        run.WaitMainScreen()
        pid = self.ProgramPid(run)
        for sig in (signal.SIGTTIN, signal.SIGTTOU):
            with self.subTest(signal=sig.name):
                os.kill(pid, sig)
                self.WaitPrompt(run)
                self.WaitStopped(run, pid, sig.name)
                self.AssertGivenBack(run, sig.name)
                self.Type(run, "fg")
                run.WaitMainScreen()
                self.AssertRunsOn(run, pid, f"fg after {sig.name}")
        run.Send(b"\x1bx")
        self.WaitPrompt(run)
        self.AssertGivenBack(run, "at the end")

    def testKillEndsAStoppedJob(self):
        # bash sends the signal and then SIGCONT; continued in the background, the program's
        # way out must not touch the terminal in a way that stops it again.
        cases = [("Ctrl-Z", "kill %1"), ("Ctrl-Z", "kill -HUP %1"),
                 ("SIGSTOP", "kill %1"), ("SIGSTOP", "kill -HUP %1")]
        for stop, command in cases:
            with self.subTest(stop=stop, command=command):
                run = self.StartShell()
                self.Type(run, self.Program)
                run.WaitMainScreen()
                pid = self.ProgramPid(run)
                if stop == "Ctrl-Z":
                    run.Send(b"\x1a")
                else:
                    os.kill(pid, signal.SIGSTOP)
                self.WaitPrompt(run)
                self.Type(run, command)
                self.WaitPrompt(run)
                self.WaitGone(run, pid)
                self.Type(run, "jobs; echo jobs-listed")
                run.WaitText("jobs-listed", 10)
                self.WaitPrompt(run)
                output = bytes(run.Output)
                self.assertNotIn(b"tty output", output, "stopped again on its way out")
                self.assertNotIn(b"tty input", output, "stopped again on its way out")
                # Stopped by SIGSTOP, the terminal was never given back: the way out gives
                # back its screen and reports, and leaves the shell's modes alone.
                self.AssertGivenBack(run, f"{command} after {stop}")


if __name__ == "__main__":
    reliability_case.Main()
