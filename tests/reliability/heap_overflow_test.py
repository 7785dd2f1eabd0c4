# The heap-overflow exit of a test build of the program (F12 makes every allocation fail):
# exit code 203, the message on standard error, and the terminal as it was found.
import reliability_case


class THeapOverflowTest(reliability_case.TReliabilityCase):
    def testExhaustionEndsWith203(self):
        run = self.StartMainScreen()
        run.Send(b"\x1b[24~")  # F12
        self.assertEqual(run.WaitStatus("exited").Number, 203)
        self.assertIn(b"Heap overflow error", run.Stderr)
        self.AssertRestored(run)


if __name__ == "__main__":
    reliability_case.Main()
