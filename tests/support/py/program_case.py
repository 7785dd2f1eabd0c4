# TProgramCase: a unittest case about the program named on the command line. A script of
# such cases runs as
#   python3 <script>.py <program> [TCase.testName ...]
# and fails, never skips, when the program is missing.
import os
import sys
import unittest


class TProgramCase(unittest.TestCase):
    Program = None  # the program's absolute path, which Main takes from the command line

    def setUp(self):
        self.assertTrue(self.Program and os.access(self.Program, os.X_OK),
                        f"the program to test is missing: {self.Program!r}")


def Main():
    """Runs the cases of the calling script on the program its first argument names."""
    if len(sys.argv) < 2:
        sys.exit(f"usage: {sys.argv[0]} <program> [TCase.testName ...]")
    TProgramCase.Program = os.path.abspath(sys.argv[1])
    unittest.main(module="__main__", argv=[sys.argv[0]] + sys.argv[2:], verbosity=2)
