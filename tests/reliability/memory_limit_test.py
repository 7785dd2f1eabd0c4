# The start under address-space limits (ulimit -v), from where the program cannot even be
# loaded to beyond where it first runs, a step of 16 KB at a time: at every limit it either
# runs or ends by itself with an exit code (the loader's 127, a refusal's 1, the heap's 203),
# never by a signal, with the terminal as it was. The libraries it calls at start (terminfo's
# setup crashed when its allocations failed) are given the room they need, or not called.
import os
import sys

import reliability_case
from pty_run import TPtyRun

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support",
                                "py"))
from pam_matrix import TPamMatrix  # noqa: E402

STEP_KB = 16
# Below what the program needs at start, the libraries mapped: far enough down that the
# loader fails first.
BELOW_KB = 5 * 1024
# Beyond the first limit it runs at, where a refusal may come again (the address space is laid
# out at random).
BEYOND_KB = 1024


class TMemoryLimitTest(reliability_case.TReliabilityCase):
    def Run(self, argv, env, limitKb):
        """The program under the limit: None once its screen is up (then it is ended), or the
        status it ended with by itself, what it said, and what is wrong with the terminal."""
        run = TPtyRun(argv, env=env, job_control=False, address_space_kb=limitKb)
        try:
            run.WaitFor(lambda: run.Ended() or run.Screen.AltActive, 20,
                        f"the program to start or end under {limitKb} KB")
            if not run.Ended():
                return None, b"", []
            # All it wrote is there once standard error is closed, and is taken in.
            run.WaitFor(lambda: "stderr" not in run.Readers.values(), 10, "standard error's end")
            while run.Pump(0):
                pass
            return run.Status, run.Stderr, run.TermiosProblems() + run.Screen.RestoredProblems()
        finally:
            run.Close()

    def Sweep(self, args, env=None):
        """Every limit from beyond what a run takes down to where the program cannot load."""
        argv = [self.Program, *args]
        probe = TPtyRun(argv, env=env)
        try:
            probe.WaitFor(lambda: probe.Screen.AltActive, 20, "a start without a limit")
            needKb = probe.MemoryKb("VmPeak")
        finally:
            probe.Close()
        ran, codes = False, set()
        for limitKb in range(needKb + BEYOND_KB, needKb - BELOW_KB, -STEP_KB):
            status, said, problems = self.Run(argv, env, limitKb)
            if status is None:
                ran = True
                continue
            what = f"under {limitKb} KB: {status}, {said[-300:]!r}"
            self.assertEqual(status.Kind, "exited", what)
            self.assertIn(status.Number, (1, 127, 203), what)
            self.assertNotEqual(said, b"", f"it ended without a word {what}")
            self.assertEqual(problems, [], f"the terminal is not as it was {what}")
            codes.add(status.Number)
        self.assertTrue(ran, "it never ran")
        self.assertIn(127, codes, "the sweep never reached where the program cannot load")

    def testTheDesktop(self):
        self.Sweep([])

    def testTheSaverAlone(self):
        self.Sweep(["--screensaver"])

    def testTheLock(self):
        pam = TPamMatrix("right pw")
        self.addCleanup(pam.Remove)
        self.Sweep(["--lock"], env=reliability_case.RunEnv(**pam.Env()))


if __name__ == "__main__":
    reliability_case.Main()
