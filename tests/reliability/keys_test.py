# Keys of every kind on the real program in a pseudo-terminal: a letter of any script, one that
# code page 437 cannot show included, an emoji, a combining mark, eight-bit Meta's o slash, a
# byte of a Latin-1 terminal, Ctrl-Z and Ctrl-L, and a paste each end the saver and
# `--screensaver`, and count as use on the main screen. Ctrl-Z ends the saver rather than
# stopping the program, under a shell with job control.
import signal
import time

import reliability_case
from pty_run import RunEnv

# name: the bytes a terminal sends for it, and whether it needs a Latin-1 terminal.
KEYS = {
    "e acute": (b"\xc3\xa9", False),
    "o slash, eight-bit Meta's Alt-X": (b"\xc3\xb8", False),
    "Cyrillic ya": ("я".encode(), False),
    "Greek lambda": ("λ".encode(), False),
    "CJK middle": ("中".encode(), False),
    "emoji": ("😀".encode(), False),
    "combining acute": ("\u0301".encode(), False),
    "euro sign": ("€".encode(), False),
    "Alt with a Cyrillic letter": (b"\x1b" + "ж".encode(), False),
    "Ctrl-Z": (b"\x1a", False),
    "Ctrl-L": (b"\x0c", False),
    "a pasted line": (b"\x1b[200~x\r\x1b[201~", False),
    "Latin-1 o slash": (b"\xf8", True),
}
LATIN1 = {"LANG": "C", "LC_ALL": "C"}


class TKeysTest(reliability_case.TReliabilityCase):
    def Env(self, latin1):
        return RunEnv(**LATIN1) if latin1 else RunEnv()

    def testEachKindEndsTheSaver(self):
        runs = {latin1: self.StartMainScreen(argv=[self.Program, "--idle", "1"],
                                             env=self.Env(latin1)) for latin1 in (False, True)}
        for name, (data, latin1) in KEYS.items():
            with self.subTest(key=name):
                run = runs[latin1]
                run.WaitSaver()
                run.Send(data)
                run.WaitMainScreen()
                run.Settle()
                self.assertEqual(run.Status.Kind, "running", "the key did more than end the saver")
                self.assertIsNone(run.Screen.Find("Pop up after"), "the key reached the desktop")
        for run in runs.values():
            self.AssertQuitRestores(run)

    def testEachKindEndsScreensaverMode(self):
        for name, (data, latin1) in KEYS.items():
            with self.subTest(key=name):
                run = self.Start(argv=[self.Program, "--screensaver"], env=self.Env(latin1))
                run.WaitFor(lambda: run.Screen.AltActive and run.SaverShows(), 30, "the saver")
                run.Send(data)
                status = run.WaitStatus("exited")
                self.assertEqual(status.Number, 0)
                self.AssertRestored(run)

    def testCtrlZInTheSaverEndsItOnly(self):
        run = self.StartMainScreen(argv=[self.Program, "--idle", "1"])
        run.WaitSaver()
        run.Send(b"\x1a")
        run.WaitMainScreen()
        # A stop would be reported within a moment; the saver may come back meanwhile.
        deadline = time.monotonic() + 1
        while time.monotonic() < deadline:
            run.Pump(deadline - time.monotonic())
        self.assertEqual(run.Status.Kind, "running", "Ctrl-Z stopped the program in the saver")
        run.Kill(signal.SIGTERM)
        self.assertEqual(run.WaitStatus("signaled").Number, signal.SIGTERM)
        self.AssertRestored(run)

    def testKeysOfOtherScriptsCountAsUse(self):
        # With a pop-up time of 3 s the saver comes 3 to 4 s after the last use; a key every
        # 2.5 s holds it off only if each one counts, since a gap of 5 s brings it for sure.
        run = self.StartMainScreen(argv=[self.Program, "--idle", "3"])
        last = time.monotonic()
        for data in ("я".encode(), "中".encode(), "😀".encode(), b"\xc3\xb8",
                     "\u0301".encode(), b"\x1b[200~x\x1b[201~"):
            while time.monotonic() < last + 2.5:
                run.Pump(0.05)
                self.assertFalse(run.SaverShows(), f"the saver came before {data!r} was typed")
            run.Send(data)
            last = time.monotonic()
        while time.monotonic() < last + 2.9:
            run.Pump(0.05)
            self.assertFalse(run.SaverShows(), "the saver came less than 3 s after the last key")
        run.WaitSaver(15)
        run.Send(b" ")
        run.WaitMainScreen()
        run.Send(b"\x1bx")
        self.assertEqual(run.WaitStatus("exited").Number, 0)


if __name__ == "__main__":
    reliability_case.Main()
