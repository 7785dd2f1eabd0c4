# Signals on the real program in a pseudo-terminal: each signal that ends it leaves the
# terminal as it was found (termios, main screen, cursor, mouse reports) and ends it as that
# signal does, whatever was showing; a stop gives the terminal back and continuing takes it
# again and draws every cell anew, whether the stop came from Ctrl-Z, from kill -TSTP or from
# kill -STOP, and also where no shell is there to stop it; keys typed while it was stopped
# arrive after it goes on, and coming back counts as use, so the saver waits its whole time.
import signal
import termios
import time

import reliability_case

# Every signal whose default action ends a process and that can be caught.
ENDING = ["SIGTERM", "SIGHUP", "SIGINT", "SIGQUIT", "SIGSEGV", "SIGABRT", "SIGBUS", "SIGFPE",
          "SIGILL", "SIGALRM", "SIGUSR1", "SIGUSR2", "SIGXCPU", "SIGXFSZ", "SIGTRAP", "SIGSYS",
          "SIGVTALRM", "SIGPROF", "SIGSTKFLT", "SIGPWR", "SIGPIPE", "SIGIO", "SIGRTMIN",
          "SIGRTMAX"]


class TSignalTest(reliability_case.TReliabilityCase):
    def AssertEndedBy(self, run, sig):
        status = run.WaitStatus("signaled")
        self.assertEqual(status.Number, sig, f"ended by {status}, not by signal {sig}")
        self.AssertRestored(run)

    def AssertTakenAgainAndRedrawn(self, run, stamp, saver=False):
        """Raw mode again, the alternate screen, and every cell written since stamp."""
        if saver:
            run.WaitSaver()
        else:
            run.WaitMainScreen()
        run.WaitFor(lambda: run.Screen.AllWrittenSince(stamp), 20, "every cell to be redrawn")
        self.assertEqual(run.Termios()[3] & (termios.ICANON | termios.ECHO), 0,
                         "the terminal is not in raw mode again")
        self.assertEqual(run.Screen.Modes & {1000, 1006}, {1000, 1006}, "mouse reports off")

    def AssertShellScreenUntouchedSince(self, run, stamp):
        written = [(x, y) for y, row in enumerate(run.Screen.Main) for x, cell in enumerate(row)
                   if cell.Stamp >= stamp]
        self.assertEqual(written, [], "the program drew on the shell's screen")

    def ExitWithAltX(self, run):
        self.AssertQuitRestores(run)

    # Ending signals, on the main screen, in the saver and with the dialog open.
    def EndsOnTheMainScreen(self, name):
        run = self.StartMainScreen()
        run.Kill(getattr(signal, name))
        self.AssertEndedBy(run, getattr(signal, name))

    def testSigtermInTheSaver(self):
        run = self.StartMainScreen()
        run.WaitSaver()
        run.Kill(signal.SIGTERM)
        self.AssertEndedBy(run, signal.SIGTERM)

    def testSighupWithTheDialogOpen(self):
        run = self.StartMainScreen()
        run.Send(b"\x1bf")
        run.WaitText("Screensaver")
        run.Send(b"s")
        run.WaitText("Pop up after")
        run.Kill(signal.SIGHUP)
        self.AssertEndedBy(run, signal.SIGHUP)

    # Stops.
    def testCtrlZSuspendsAndFgRedraws(self):
        run = self.StartMainScreen()
        run.Send(b"\x1a")
        self.assertEqual(run.WaitStatus("stopped").Number, signal.SIGTSTP)
        run.Settle()
        self.AssertRestored(run, "while stopped")
        stamp = run.Screen.Mark()
        run.Foreground()
        self.AssertTakenAgainAndRedrawn(run, stamp)
        self.ExitWithAltX(run)

    def testKillTstpAndContinueRedraw(self):
        run = self.StartMainScreen()
        run.Kill(signal.SIGTSTP)
        self.assertEqual(run.WaitStatus("stopped").Number, signal.SIGTSTP)
        run.Settle()
        self.AssertRestored(run, "while stopped")
        stamp = run.Screen.Mark()
        run.Kill(signal.SIGCONT)
        self.AssertTakenAgainAndRedrawn(run, stamp)
        self.ExitWithAltX(run)

    def testKillStopAndContinueRedraw(self):
        run = self.StartMainScreen()
        run.Kill(signal.SIGSTOP)
        self.assertEqual(run.WaitStatus("stopped").Number, signal.SIGSTOP)
        # A stop that cannot be caught leaves the terminal as it was; the shell puts back its
        # own modes, as bash does when its foreground job stops, and someone else may draw on
        # it meanwhile, so continuing must take it again and draw it all.
        termios.tcsetattr(run.Slave, termios.TCSANOW, run.StartTermios)
        stamp = run.Screen.Mark()
        run.Kill(signal.SIGCONT)
        self.AssertTakenAgainAndRedrawn(run, stamp)
        self.ExitWithAltX(run)

    def testTitlePushesAndPopsBalance(self):
        # xterm's description pushes the window's title with the alternate screen and pops it
        # on leaving. A stop the program never saw leaves the title pushed: taking the
        # terminal again must not push it once more; a stop it gave the terminal back for
        # popped it, and taking it again pushes it again.
        run = self.StartMainScreen()
        for _ in range(5):
            run.Kill(signal.SIGSTOP)
            self.assertEqual(run.WaitStatus("stopped").Number, signal.SIGSTOP)
            termios.tcsetattr(run.Slave, termios.TCSANOW, run.StartTermios)
            stamp = run.Screen.Mark()
            run.Kill(signal.SIGCONT)
            run.WaitStatus("running")
            self.AssertTakenAgainAndRedrawn(run, stamp)
        for _ in range(5):
            run.Send(b"\x1a")
            self.assertEqual(run.WaitStatus("stopped").Number, signal.SIGTSTP)
            stamp = run.Screen.Mark()
            run.Foreground()
            run.WaitStatus("running")
            self.AssertTakenAgainAndRedrawn(run, stamp)
        self.ExitWithAltX(run)
        output = bytes(run.Output)
        pushes, pops = output.count(b"\x1b[22;0;0t"), output.count(b"\x1b[23;0;0t")
        self.assertEqual((pushes, pops), (6, 6), "the title's pushes and pops do not balance")

    def WaitNoSaver(self, run, seconds, why):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            run.Pump(0.02)
            self.assertFalse(run.SaverShows(), why)

    def StopFor(self, run, seconds):
        """SIGSTOP, as a debugger or a supervisor sends it: no shell touches the terminal."""
        run.Kill(signal.SIGSTOP)
        self.assertEqual(run.WaitStatus("stopped").Number, signal.SIGSTOP)
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            run.Pump(deadline - time.monotonic())

    def testStoppedKeysActBeforeTheCount(self):
        # Stopped longer than the pop-up time, with Alt-F typed meanwhile: the key opens the
        # menu and counts as use; it must not be eaten by a saver that came at once.
        run = self.StartMainScreen(argv=[self.Program, "--idle", "2"])
        self.StopFor(run, 3.5)
        run.Send(b"\x1bf")
        run.Kill(signal.SIGCONT)
        run.WaitFor(lambda: run.SaverShows() or run.Screen.Find("Screensaver") is not None, 10,
                    "the menu or the saver")
        self.assertIsNotNone(run.Screen.Find("Screensaver"), "the saver came at once")
        self.WaitNoSaver(run, 1.0, "the saver came over the menu just opened")
        run.Send(b"\x1b")
        run.WaitFor(lambda: run.Screen.Find("Screensaver") is None, 10, "the menu to close")
        self.ExitWithAltX(run)

    def testALongStopCountsAsUse(self):
        # Nothing typed; the stop itself is the sign that the user was away from the program.
        run = self.StartMainScreen(argv=[self.Program, "--idle", "2"])
        self.StopFor(run, 3.5)
        stamp = run.Screen.Mark()
        run.Kill(signal.SIGCONT)
        run.WaitFor(lambda: run.SaverShows() or run.Screen.AllWrittenSince(stamp), 10,
                    "the saver or a redraw")
        self.WaitNoSaver(run, 1.5, "the saver came at once after the stop")
        run.WaitSaver(10)
        run.Send(b" ")
        run.WaitMainScreen()
        self.ExitWithAltX(run)

    def testABareContinueDrawsNothing(self):
        # SIGCONT with no stop before it (a supervisor's habit): the idle time runs on, and
        # the screen is not drawn again.
        run = self.StartMainScreen(argv=[self.Program, "--idle", "4"])
        shown = time.monotonic()
        run.Settle(0.2)
        stamp = run.Screen.Mark()
        while time.monotonic() < shown + 3.5:
            run.Pump(shown + 3.5 - time.monotonic())
        run.Kill(signal.SIGCONT)
        run.Settle(0.3)
        middle = run.Screen.Cells[run.Screen.Rows // 2][run.Screen.Cols // 2]
        self.assertLess(middle.Stamp, stamp, "the continue drew the whole screen again")
        # Without the continue counted, the saver comes 4 to 5 s after the start; counted, not
        # before 7.5 s.
        run.WaitFor(run.SaverShows, 20, "the saver")
        self.assertLess(time.monotonic() - shown, 6.3, "the continue counted as use")
        run.Send(b" ")
        run.WaitMainScreen()
        self.ExitWithAltX(run)

    def testStopInTheSaverResumesTheSaver(self):
        run = self.StartMainScreen()
        run.WaitSaver()
        run.Kill(signal.SIGTSTP)
        self.assertEqual(run.WaitStatus("stopped").Number, signal.SIGTSTP)
        run.Settle()
        self.AssertRestored(run, "while stopped")
        stamp = run.Screen.Mark()
        run.Foreground()
        self.AssertTakenAgainAndRedrawn(run, stamp, saver=True)
        # The key that ends the saver is taken by it; the next one quits.
        run.Send(b" ")
        run.WaitMainScreen()
        self.ExitWithAltX(run)
        self.AssertShellScreenUntouchedSince(run, stamp)

    def testStopsInTheSaverLeaveTheShell(self):
        # A stop may come between the drawing of a frame and its writing; what is left of the
        # frame must not land on the shell's screen after the continue. Few frames of the saver
        # change a cell, so it takes many stops to meet one.
        run = self.StartMainScreen()
        run.WaitSaver()
        stamp = run.Screen.Mark()
        for _ in range(50):
            run.Kill(signal.SIGTSTP)
            self.assertEqual(run.WaitStatus("stopped").Number, signal.SIGTSTP)
            run.Kill(signal.SIGCONT)
            run.WaitFor(lambda: run.Screen.AltActive and run.Status.Kind == "running", 20,
                        "the saver again")
            run.Settle(0.05)
        run.Send(b" ")
        run.WaitMainScreen()
        self.ExitWithAltX(run)
        self.AssertShellScreenUntouchedSince(run, stamp)

    def ClockText(self, run):
        return run.Screen.Row(0)[-9:]

    def testKeysTypedWhileStoppedArrive(self):
        run = self.StartMainScreen()
        run.Kill(signal.SIGSTOP)
        self.assertEqual(run.WaitStatus("stopped").Number, signal.SIGSTOP)
        run.Send(b"\x1bf")  # Alt-F, typed while it cannot read
        run.Kill(signal.SIGCONT)
        run.WaitText("Screensaver", 10)
        # Nothing more is typed: a program that waits in a read shows the same time for ever.
        shown = self.ClockText(run)
        run.WaitFor(lambda: self.ClockText(run) != shown, 10, "the clock to move on")
        self.assertEqual(run.Status.Kind, "running")
        run.Send(b"\x1b")
        run.WaitFor(lambda: run.Screen.Find("Screensaver") is None, 10, "the menu to close")
        self.ExitWithAltX(run)

    def testComingBackRestartsTheIdleTime(self):
        run = self.StartMainScreen()
        run.Send(b"\x1a")
        self.assertEqual(run.WaitStatus("stopped").Number, signal.SIGTSTP)
        # Longer at the shell than the pop-up time of five seconds.
        deadline = time.monotonic() + 6.5
        while time.monotonic() < deadline:
            run.Pump(deadline - time.monotonic())
        run.Foreground()
        back = time.monotonic()
        run.WaitMainScreen()
        while time.monotonic() < back + 4.5:
            run.Pump(0.05)
            self.assertFalse(run.SaverShows(), f"the saver came {time.monotonic() - back:.1f} s "
                             "after the program went on")
        run.WaitSaver(15)
        run.Send(b" ")
        run.WaitMainScreen()
        self.ExitWithAltX(run)

    def testOrphanTstpKeepsTheTerminal(self):
        # As the session's leader, which a terminal emulator's -e makes it, the program's
        # process group has no shell above it, and the system does not stop it.
        run = self.StartMainScreen(job_control=False)
        stamp = run.Screen.Mark()
        run.Kill(signal.SIGTSTP)
        self.AssertTakenAgainAndRedrawn(run, stamp)
        self.assertEqual(run.Status.Kind, "running")
        self.ExitWithAltX(run)

    # What the caller set up.
    def StartIgnoring(self, names):
        """The program exec'd by a shell that ignores the signals named first."""
        script = f"trap '' {' '.join(names)}; exec \"$0\""
        return self.StartMainScreen(argv=["/bin/sh", "-c", script, self.Program])

    def testIgnoredSignalsStayIgnored(self):
        names = ["HUP", "INT", "QUIT", "TERM", "USR1", "PIPE"]
        run = self.StartIgnoring(names)
        for name in names:
            run.Kill(getattr(signal, "SIG" + name))
            run.Settle(0.2)
            self.assertEqual(run.Status.Kind, "running", f"SIG{name} ended it")
            self.assertTrue(run.Screen.AltActive, f"SIG{name} gave the terminal back")
        self.ExitWithAltX(run)

    def testHangupNoSighupIsNoNormalEnd(self):
        # The terminal goes away; SIGHUP, ignored, does not end the program, but the end of
        # its input does, with the status a shell shows for death by SIGHUP.
        run = self.StartIgnoring(["HUP"])
        run.HangUp()
        self.assertEqual(run.WaitStatus("exited").Number, 128 + signal.SIGHUP)


for _name in ENDING:
    setattr(TSignalTest, f"test{_name.capitalize()}RestoresTheTerminal",
            lambda self, name=_name: self.EndsOnTheMainScreen(name))

if __name__ == "__main__":
    reliability_case.Main()
