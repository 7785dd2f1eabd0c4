# Bad environments for the real program. Where it cannot work (standard input or output not
# a terminal, TERM unset, empty or "dumb") it says why in one line and ends with a non-zero
# code, touching the terminal not at all. Where it can (a terminal terminfo does not know, one
# of 1 x 1 or 10 x 3, a locale that is not UTF-8, the terminals it knows), it runs, shows its
# screen and its saver, never writes or moves outside the screen, and Alt-X ends it with 0.
import os
import shutil
import subprocess
import tempfile

import reliability_case
from pty_run import RunEnv


class TEnvironmentTest(reliability_case.TReliabilityCase):
    def AssertRefused(self, run, reason):
        status = run.WaitStatus("exited")
        self.assertNotEqual(status.Number, 0)
        lines = run.Stderr.decode(errors="replace").splitlines(keepends=True)
        self.assertEqual(len(lines), 1, f"not one line: {run.Stderr!r}")
        self.assertTrue(lines[0].startswith("saver: ") and lines[0].endswith("\n"), lines[0])
        self.assertIn(reason, lines[0])
        self.assertEqual(run.Screen.Bytes, 0, "it wrote to the terminal")
        self.assertEqual(run.Stdout, b"", "it wrote to standard output")
        self.assertEqual(run.TermiosProblems(), [])

    def testStdinNotATerminal(self):
        self.AssertRefused(self.Start(stdin="null"), "terminal")

    def testStandardInputAPipe(self):
        self.AssertRefused(self.Start(stdin="pipe"), "terminal")

    def testStdoutNotATerminal(self):
        self.AssertRefused(self.Start(stdout="pipe"), "terminal")

    def testTermUnset(self):
        self.AssertRefused(self.Start(env=RunEnv(TERM=None)), "TERM is not set")

    def testTermEmpty(self):
        self.AssertRefused(self.Start(env=RunEnv(TERM="")), "TERM is set but empty")

    def testTermDumb(self):
        self.AssertRefused(self.Start(env=RunEnv(TERM="dumb")), "dumb")

    def testNoCursorAddressing(self):
        with tempfile.TemporaryDirectory() as folder:
            source = os.path.join(folder, "nocup.src")
            with open(source, "w") as entry:
                entry.write("nocup|a terminal that cannot address its cursor,\n"
                            "\tam, cols#80, lines#24,\n\tbel=^G, clear=^L, cr=\\r, cud1=\\n,\n")
            subprocess.run(["tic", "-o", folder, source], check=True, capture_output=True)
            self.AssertRefused(self.Start(env=RunEnv(TERM="nocup", TERMINFO=folder)), "cursor")

    # Environments it runs in.
    def RunsThrough(self, cols=80, rows=25, env=None, main_text="Available Heap block:",
                    window=None):
        """Start, the main screen, the saver, the main screen again, then Alt-X."""
        run = self.Start(cols=cols, rows=rows, env=env, window=window)
        # Some terminals (the Linux console, vt220) have no alternate screen.
        run.WaitFor(lambda: run.Screen.Bytes > 0 and (main_text is None or
                    run.Screen.Find(main_text) is not None), 30, "the main screen")
        run.WaitSaver()
        run.Send(b" ")
        run.WaitFor(lambda: not run.SaverShows(), 20, "the saver to end")
        run.Settle()
        self.AssertInside(run)
        run.Send(b"\x1bx")
        self.assertEqual(run.WaitStatus("exited").Number, 0)
        self.AssertInside(run)
        self.AssertRestored(run)
        self.assertEqual(run.Stderr, b"")
        return run

    def testTermUnknownToTerminfo(self):
        self.RunsThrough(env=RunEnv(TERM="no-such-terminal-anywhere"))

    def testOneByOne(self):
        self.RunsThrough(1, 1, main_text=None)

    def testTenByThree(self):
        self.RunsThrough(10, 3, main_text=None)

    # A terminal that reports a window of 0 x 0 (a serial line, some containers): the size
    # comes from LINES and COLUMNS, then from terminfo (xterm-256color: 80 x 24).
    def AssertStatusLineOnTheLastRow(self, run):
        row = run.Screen.Rows - 1
        self.assertIn("Alt-X Exit", run.Screen.Row(row), run.Screen.Dump())
        self.assertIn("Available Heap block:", run.Screen.Row(row), run.Screen.Dump())

    def testZeroSizeTakesTerminfo(self):
        run = self.Start(cols=80, rows=24, window=(0, 0))
        run.WaitMainScreen()
        run.Settle()
        self.AssertStatusLineOnTheLastRow(run)
        self.AssertInside(run)
        self.AssertQuitRestores(run)

    def testZeroSizeTakesLinesCols(self):
        run = self.Start(cols=100, rows=30, window=(0, 0), env=RunEnv(LINES="30", COLUMNS="100"))
        run.WaitMainScreen()
        run.Settle()
        self.AssertStatusLineOnTheLastRow(run)
        # The clock stands at the right-hand end of the 100 columns.
        self.assertRegex(run.Screen.Row(0), r"\d\d:\d\d:\d\d $")
        self.AssertInside(run)
        self.AssertQuitRestores(run)

    def testZeroSizeRefusesHostile(self):
        # Sizes by name are decimal digits, and no more than any real terminal has: anything
        # else is no size, and the next source is taken (terminfo's 80 x 24 for
        # xterm-256color). The terminfo library must not read the variables its own way.
        terminfo = tempfile.mkdtemp(prefix="saver-terminfo-")
        self.addCleanup(shutil.rmtree, terminfo)
        source = os.path.join(terminfo, "huge.src")
        with open(source, "w") as entry:
            entry.write("saver-huge|xterm-256color said to be 5000 x 5000,\n"
                        "\tcols#5000, lines#5000, use=xterm-256color,\n")
        subprocess.run(["tic", "-o", terminfo, source], check=True)
        cases = [
            ("a height of two thousand million", dict(LINES="2000000000"), 80, 24),
            ("a width of a hundred million", dict(COLUMNS="100000000"), 80, 24),
            ("a height beyond any terminal's", dict(LINES="99999", COLUMNS="100"), 100, 24),
            ("spaces before the digits", dict(LINES=" 30", COLUMNS="100 "), 80, 24),
            ("a hexadecimal number", dict(LINES="0x20", COLUMNS="0x40"), 80, 24),
            ("a sign", dict(LINES="+30", COLUMNS="-100"), 80, 24),
            ("a sane size beside a hostile one", dict(LINES="30", COLUMNS="1e3"), 80, 30),
            ("an entry of 5000 x 5000", dict(TERM="saver-huge", TERMINFO=terminfo), 80, 24),
        ]
        for name, env, cols, rows in cases:
            with self.subTest(name):
                run = self.Start(cols=cols, rows=rows, window=(0, 0), env=RunEnv(**env))
                run.WaitMainScreen()
                run.Settle()
                self.AssertStatusLineOnTheLastRow(run)
                self.assertRegex(run.Screen.Row(0), r"\d\d:\d\d:\d\d $")
                self.AssertInside(run)
                self.assertLess(run.PeakKb(), 64 * 1024, "a screen far larger than shown")
                self.AssertQuitRestores(run)

    def testNonUtf8Locale(self):
        run = self.RunsThrough(env=RunEnv(LANG="C", LC_ALL="C"))
        self.assertEqual(run.Screen.HighBytes, 0, "it sent bytes a non-UTF-8 terminal cannot show")

    def testNoAltScreenLeavesItClear(self):
        # The Linux console and the DEC terminals keep what a program drew; the cursor is
        # left where the shell's next line starts cleanly.
        for term in ("linux", "vt100"):
            with self.subTest(term=term):
                run = self.Start(env=RunEnv(TERM=term))
                run.WaitFor(lambda: run.Screen.Find("Available Heap block:") is not None, 30,
                            "the main screen")
                self.assertFalse(run.Screen.AltActive)
                self.AssertQuitRestores(run)
                self.assertEqual([row for row in run.Screen.Text() if row.strip()], [],
                                 "the program's screen is left on the terminal")
                self.assertEqual((run.Screen.X, run.Screen.Y), (0, 0))

    def testOtherKindsGetOwnStrings(self):
        # A VT52, an ADM-3A, a Wyse 50 and an HP 2621 take no ESC [ sequence: what the program
        # sends them comes from their entries, from the start to the restore.
        for term in ("vt52", "adm3a", "wy50", "hp2621"):
            with self.subTest(term=term):
                run = self.Start(env=RunEnv(TERM=term))
                run.WaitFor(lambda: len(run.Output) > 1000, 30, "the main screen")
                run.Settle()
                run.Send(b"\x1bx")
                self.assertEqual(run.WaitStatus("exited").Number, 0)
                self.assertEqual(run.Stderr, b"")
                self.assertNotIn(b"\x1b[", bytes(run.Output))
                self.assertEqual(run.TermiosProblems(), [])

    def testKnownTerminals(self):
        for term in ("xterm", "xterm-256color", "screen-256color", "rxvt", "linux", "vt220"):
            with self.subTest(term=term):
                self.assertTrue(os.path.exists(f"/usr/share/terminfo/{term[0]}/{term}") or
                                os.path.exists(f"/lib/terminfo/{term[0]}/{term}"),
                                f"terminfo has no {term}")
                self.RunsThrough(env=RunEnv(TERM=term))


if __name__ == "__main__":
    reliability_case.Main()
