# The idle count of the real program in a pseudo-terminal, against the real clocks: a key a
# moment after a change of the second brings the saver at the sixth change after it (the
# pop-up time being 5), not at the fifth, however soon after the change the program wakes.
import math
import time

import reliability_case

# How long after a change of the second the key goes: within the hundredth in which the
# program, reading the time of day to a hundredth, cannot tell the key from the change.
KEY_AFTER_CHANGE = 0.002


class TIdleCountTest(reliability_case.TReliabilityCase):
    def SendJustAfterAChange(self, run, data):
        """Sends data KEY_AFTER_CHANGE after a change of the time of day's second; the time
        it was sent."""
        target = math.floor(time.time()) + 1 + KEY_AFTER_CHANGE
        while target - time.time() > 0.005:
            run.Pump(target - time.time() - 0.005)
        while time.time() < target:
            pass  # the last few milliseconds, where a sleep is too coarse
        sent = time.time()
        run.Send(data)
        return sent

    def testKeyAfterChangeSaverAtSixth(self):
        run = self.StartMainScreen()
        run.Settle()
        sent = self.SendJustAfterAChange(run, b"a")
        sixth = math.floor(sent) + 6
        deadline = time.monotonic() + 15
        while not run.SaverShows():
            self.assertLess(time.monotonic(), deadline, "the saver never came")
            run.Pump(0.5)
        up = time.time()
        # Seen after the program drew it: never before it came, perhaps a little after.
        self.assertGreaterEqual(up, sixth, f"the saver came {up - sent:.3f} s after the key, "
                                "before the sixth change of the second")
        self.assertLess(up, sixth + 1.5, f"the saver came {up - sent:.3f} s after the key")
        run.Send(b" ")
        run.WaitMainScreen()
        self.AssertQuitRestores(run)


if __name__ == "__main__":
    reliability_case.Main()
