#!/usr/bin/env python3
# tools/check subjects on a scratch clone of its own: commits past the base with subjects of
# 72 characters pass (non-ASCII ones counted as characters), one of 73 fails and is named.
#   subjects_test.py <tools/check>
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

CHECK = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(
    os.path.dirname(__file__), "..", "..", "tools", "check")


class TSubjectsTest(unittest.TestCase):
    def setUp(self):
        self.tree = tempfile.mkdtemp(prefix="subjects-")
        self.addCleanup(shutil.rmtree, self.tree)
        os.mkdir(os.path.join(self.tree, "tools"))
        shutil.copy(CHECK, os.path.join(self.tree, "tools", "check"))
        self.Git("init", "-q", "-b", "main")
        self.Commit("The base")

    def Git(self, *args):
        environment = dict(os.environ, GIT_AUTHOR_NAME="t", GIT_AUTHOR_EMAIL="t@example.org",
                           GIT_COMMITTER_NAME="t", GIT_COMMITTER_EMAIL="t@example.org")
        return subprocess.run(["git", "-C", self.tree, *args], check=True, env=environment,
                              capture_output=True, text=True).stdout

    def Commit(self, subject):
        self.Git("commit", "-q", "--allow-empty", "-m", subject + "\n\nThe body may be long.")
        return self.Git("rev-parse", "--short", "HEAD").strip()

    def Check(self, *args):
        return subprocess.run([os.path.join(self.tree, "tools", "check"), "subjects", *args],
                              capture_output=True, text=True)

    def testSubjectsOfAtMost72CharactersPass(self):
        self.Git("branch", "base")
        self.Commit("x" * 72)
        self.Commit("é" * 72)
        done = self.Check("--base", "base")
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        self.assertIn("2 commits not on base", done.stdout)

    def testALongerSubjectIsNamed(self):
        self.Git("branch", "base")
        self.Commit("Short")
        long = self.Commit("y" * 73)
        done = self.Check("--base", "base")
        self.assertEqual(done.returncode, 1)
        self.assertIn(long + ": subject of 73 characters", done.stdout)
        self.assertNotIn("Short", done.stdout)

    def testTheBaseIsMainWhenNoneIsGiven(self):
        self.Git("checkout", "-q", "-b", "work")
        self.Commit("z" * 80)
        self.assertEqual(self.Check().returncode, 1)
        self.Git("checkout", "-q", "main")
        self.assertEqual(self.Check().returncode, 0)

    def testAnUnknownBaseFails(self):
        done = self.Check("--base", "nowhere")
        self.assertEqual(done.returncode, 1)
        self.assertIn('"nowhere"', done.stderr)


if __name__ == "__main__":
    unittest.main()
