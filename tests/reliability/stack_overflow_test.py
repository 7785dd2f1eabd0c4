# A stack overflow in a test build of the program (F12 recurses without end): the process ends
# by SIGSEGV, as it would have without us, and the terminal is as it was found.
import signal

import reliability_case


class TStackOverflowTest(reliability_case.TReliabilityCase):
    def testEndsBySigsegvRestoring(self):
        run = self.StartMainScreen()
        run.Send(b"\x1b[24~")  # F12
        status = run.WaitStatus("signaled")
        self.assertEqual(status.Number, signal.SIGSEGV, f"ended by {status}")
        self.AssertRestored(run)


if __name__ == "__main__":
    reliability_case.Main()
