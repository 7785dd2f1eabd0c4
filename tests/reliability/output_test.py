# The output side on the real program in a pseudo-terminal, against terminals that do not take
# output as it comes: one that takes none at all (frozen, a stopped `script`, a stuck
# connection), whose buffer fills, yet an ending signal still ends the program at once and the
# terminal is restored once it reads again; a file description left non-blocking, where every
# byte still arrives and so does the restore; output on a terminal of its own; and a slow
# line, where frames the terminal has not taken are thrown away once the whole screen is
# replaced, so that the new screen comes in about the time its own bytes take.
import fcntl
import os
import termios
import signal
import time

import reliability_case

CTRL_L, ALT_F, ALT_X, F12 = b"\x0c", b"\x1bf", b"\x1bx", b"\x1b[24~"


class TOutputTest(reliability_case.TReliabilityCase):
    # A terminal that takes nothing.
    def StartStalled(self, fill):
        """The program started and its terminal stalled, filled by fill: "repaints" (the main
        screen, then whole screens asked for with Ctrl-L faster than they fit), "first frame"
        (a 300 x 100 terminal that stalls before the first frame is out) or "another writer"
        (the main screen, then the buffer filled to the last byte from outside)."""
        if fill == "another writer":
            run = self.StartMainScreen()
            run.Settle()
            stalled = run.Stalled()
            stalled.__enter__()
            self.FillOutputBuffer(run)
        elif fill == "repaints":
            run = self.StartMainScreen()
            run.Settle()
            time.sleep(2)  # the setup is not thrown away, however slow the line may be
            stalled = run.Stalled()
            stalled.__enter__()
            for _ in range(6):
                run.Send(CTRL_L)
                time.sleep(0.1)
        else:
            run = self.Start(cols=300, rows=100)
            run.WaitFor(lambda: run.Screen.AltActive, 10, "the setup")
            stalled = run.Stalled()
            stalled.__enter__()
        time.sleep(0.5)  # the rest of what was asked for fills the buffer
        return run, stalled

    def AssertEndsWhileStalled(self, sig):
        for fill in ("repaints", "first frame", "another writer"):
            with self.subTest(fill=fill):
                run, stalled = self.StartStalled(fill)
                run.Kill(sig)
                # The whole restore is a few hundred milliseconds at most; this is only a
                # liveness limit for a busy machine.
                run.WaitFor(run.Ended, 2, "the end while the terminal takes nothing")
                stalled.__exit__(None, None, None)
                self.assertEqual((run.Status.Kind, run.Status.Number), ("signaled", sig))
                run.Settle()
                self.AssertRestored(run, "once the terminal reads again")

    def testSigtermWhileStalled(self):
        self.AssertEndsWhileStalled(signal.SIGTERM)

    def testSighupWhileStalled(self):
        self.AssertEndsWhileStalled(signal.SIGHUP)

    def testSigintWhileStalled(self):
        self.AssertEndsWhileStalled(signal.SIGINT)

    def testAltXWhileStalled(self):
        # Whole screens asked for are not queued behind each other, so the program still
        # reads its keys; the restore waits for the terminal a moment at most.
        run, stalled = self.StartStalled("repaints")
        run.Send(ALT_X)
        run.WaitFor(run.Ended, 5, "the end while the terminal takes nothing")
        stalled.__exit__(None, None, None)
        self.assertEqual((run.Status.Kind, run.Status.Number), ("exited", 0))
        run.Settle()
        self.AssertRestored(run, "once the terminal reads again")

    def testCtrlZWhileStalled(self):
        # The stop gives the terminal back as an ending signal does, a moment at most, and
        # `fg` takes it again once it reads.
        run = self.StartMainScreen()
        run.Settle()
        with run.Stalled():
            self.FillOutputBuffer(run)
            self.Type(run, b"\x1a")
            run.WaitFor(lambda: run.Status.Kind == "stopped", 2,
                        "the stop while the terminal takes nothing")
        run.Settle()
        self.AssertRestored(run, "while stopped")
        run.Foreground()
        run.WaitMainScreen()
        run.Send(ALT_X)
        self.assertEqual(run.WaitStatus("exited").Number, 0)
        self.AssertRestored(run)

    # A description left O_NONBLOCK: a full buffer is a wait, never a loss.
    def AssertFlagsAsFound(self, run):
        self.assertEqual(fcntl.fcntl(run.Slave, fcntl.F_GETFL), run.StartFlags,
                         "the file description's flags are changed")

    def testNonBlockingWholeDesktop(self):
        run = self.Start(cols=300, rows=100, nonblocking=True)
        with run.Stalled():
            time.sleep(1)  # the first frame meets a full buffer
        run.WaitMainScreen()
        run.Settle()
        desktop = [y for y in range(1, 99) if run.Screen.Row(y) == "\u2591" * 300]
        self.assertEqual(len(desktop), 98, f"desktop rows whole: {desktop}")
        self.assertNotIn("\ufffd", "".join(run.Screen.Text()), "a character cut in two")
        run.Send(ALT_X)
        self.assertEqual(run.WaitStatus("exited").Number, 0)
        self.AssertRestored(run)
        self.AssertFlagsAsFound(run)

    def testNonBlockingRestoreFullBuffer(self):
        for way, expected in (("Alt-X", ("exited", 0)), ("SIGTERM", ("signaled", signal.SIGTERM)),
                              ("SIGHUP", ("signaled", signal.SIGHUP))):
            with self.subTest(way=way):
                run = self.StartMainScreen(nonblocking=True)
                run.Settle()
                with run.Stalled():
                    self.FillOutputBuffer(run)
                    if way == "Alt-X":
                        self.Type(run, ALT_X)
                    else:
                        run.Kill(getattr(signal, way))
                    run.WaitFor(run.Ended, 5, "the end")
                self.assertEqual((run.Status.Kind, run.Status.Number), expected)
                run.Settle()
                self.AssertRestored(run)
                self.AssertFlagsAsFound(run)

    @staticmethod
    def FillOutputBuffer(run):
        """Fills the terminal's output buffer to the last byte, as another writer to the
        terminal could, with a sequence that shows nothing."""
        filler = os.open(os.ttyname(run.Slave), os.O_WRONLY | os.O_NONBLOCK | os.O_NOCTTY)
        try:
            # The kernel moves bytes on to the reader's side a moment later, which makes room
            # again: fill until a round finds none.
            quiet = 0
            while quiet < 3:
                written = 0
                for size in (4096, 256, 16, 1):
                    try:
                        while True:
                            written += os.write(filler, b"\x1b[m" * size)
                    except BlockingIOError:
                        pass
                quiet = quiet + 1 if written == 0 else 0
                time.sleep(0.02)
        finally:
            os.close(filler)

    # Keys from one terminal, the screen on another.
    def testOutputOnAnotherTerminal(self):
        run = self.Start(stdout="other-tty")
        run.WaitMainScreen()
        run.Settle()
        main = run.Screen.Text()[1:-1]
        self.assertEqual(run.OutputTermios()[1] & termios.OPOST, 0,
                         "the output terminal still processes output")
        run.WaitSaver()
        deadline = time.monotonic() + 8
        while time.monotonic() < deadline:
            run.Pump(0.1)
        self.AssertInside(run)
        run.Send(b" ")
        run.WaitFor(lambda: run.Screen.Text()[1:-1] == main, 10, "the desktop whole again")
        run.Send(ALT_X)
        self.assertEqual(run.WaitStatus("exited").Number, 0)
        self.AssertInside(run)
        self.AssertRestored(run)
        self.assertEqual(run.OutputTermios(), run.OutStartTermios,
                         "the output terminal's modes are not given back")
        self.assertEqual(run.InputTtyOutput, b"", "it wrote to the input's terminal")

    # A slow line: the reader takes a set number of bytes a second.
    def StartOnASlowLine(self, rate, **options):
        """The first whole main screen, taken at rate; returns the run, the rows of its
        desktop and status line (the figures that change left out) and the bytes it took.
        Those are counted from all the output, not from what the slow line took: on a busy
        machine the start's wait for the job may already have read the whole screen."""
        run = self.Start(**options)
        _, whole = run.PumpAtRate(rate, lambda: run.Screen.Find("Available Heap block:")
                                  is not None and run.Screen.AltActive, 120)
        self.assertTrue(whole, "no main screen")
        return run, self.Settled(run), len(run.Output)

    @staticmethod
    def Type(run, data):
        """Input that takes no output meanwhile, so that the line keeps its pace."""
        os.write(run.Master, data)

    @staticmethod
    def Settled(run):
        rows = run.Screen.Text()
        return rows[1:-1] + [rows[-1][:-10]]

    def testRepaintsOnASlowLine(self):
        rate, readersSide = 960, 4096
        run, main, screenBytes = self.StartOnASlowLine(rate, argv=[self.Program, "-t", "900"])
        # Each Ctrl-L replaces the whole screen: the repaints not yet taken are thrown away,
        # so the menu asked for after them is not queued behind them. What the kernel has
        # moved on to the reader's side of the pseudo-terminal is out of reach.
        for _ in range(4):
            run.PumpAtRate(rate, lambda: False, 0.3)
            self.Type(run, CTRL_L)
        self.Type(run, ALT_F)
        taken, shown = run.PumpAtRate(rate, lambda: run.Screen.Find("Screensaver") is not None,
                                      120)
        self.assertTrue(shown, "no menu")
        self.assertLessEqual(taken, 1.5 * screenBytes + readersSide,
                             f"{taken} bytes before the menu, a whole screen is {screenBytes}")

    def testKeyAfterTheSaverOnASlowLine(self):
        # Slower than the saver writes, so its frames pile up in the terminal's buffer; the
        # main screen replaces the whole screen and does not wait for them. Only what the
        # kernel has moved on to the reader's side of the pseudo-terminal (its line
        # discipline's 4096 bytes) is out of the program's reach. In the C locale, where a
        # cell is a byte, to keep the run short.
        rate, readersSide = 240, 4096
        run, main, screenBytes = self.StartOnASlowLine(
            rate, argv=[self.Program, "-t", "1"], env=reliability_case.RunEnv(LANG="C"))
        _, saver = run.PumpAtRate(rate, run.SaverShows, 60)
        self.assertTrue(saver, "no saver")
        run.PumpAtRate(rate, lambda: False, 30)
        self.Type(run, b" ")
        # A key that does nothing, now and then, keeps the saver from coming again meanwhile.
        kept = [time.monotonic()]

        def Back():
            if time.monotonic() - kept[0] > 0.5:
                self.Type(run, F12)
                kept[0] = time.monotonic()
            return self.Settled(run) == main

        taken, back = run.PumpAtRate(rate, Back, 120)
        self.assertTrue(back, "the main screen did not come back:\n" + run.Screen.Dump() +
                        "\nexpected:\n" + "\n".join(main))
        self.assertLessEqual(taken, 1.5 * screenBytes + readersSide,
                             f"{taken} bytes before the main screen, a whole one is {screenBytes}")
        run.Send(ALT_X)
        self.assertEqual(run.WaitStatus("exited").Number, 0)
        self.AssertRestored(run)


if __name__ == "__main__":
    reliability_case.Main()
