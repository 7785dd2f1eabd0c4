# The layering check on small trees of its own: each case plants one include in a tree that
# passes, and the check must fail on it naming the file and line, or pass where the include
# is allowed.
#   python3 layers_test.py <tools/layers> [TLayersTest.testName ...]
import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = None  # the checker's path, from the command line

# A tree that passes: one file a folder, each including one file of every folder it may use.
CLEAN_TREE = {
    "platform/core/geometry.h": [],
    "platform/runtime/services.h": ["platform/core/geometry.h"],
    "platform/drivers/driver.h": ["platform/core/geometry.h", "platform/runtime/services.h"],
    "platform/terminal/terminal_driver.h": ["platform/drivers/driver.h",
                                            "platform/runtime/services.h"],
    "platform/testing/headless_driver.h": ["platform/drivers/driver.h"],
    "platform/views/view.h": ["platform/core/geometry.h", "platform/runtime/services.h"],
    "platform/views/group.cpp": ["platform/views/view.h"],
    "platform/menus/menu_bar.h": ["platform/views/view.h"],
    "platform/controls/dialog.h": ["platform/views/view.h"],
    "platform/app/program.h": ["platform/drivers/driver.h", "platform/menus/menu_bar.h",
                               "platform/controls/dialog.h"],
    "displays/clock_display.h": ["platform/app/program.h", "platform/controls/dialog.h"],
    "auth/authenticator.h": [],
    "auth/testing/fake_authenticator.h": ["auth/authenticator.h"],
    "auth/pam/pam_authenticator.h": ["auth/authenticator.h"],
    "command_line/command_line.h": [],
    "saver/screen_saver.h": ["platform/app/program.h", "auth/authenticator.h"],
    "app/main.cpp": ["platform/terminal/terminal_driver.h", "displays/clock_display.h",
                     "saver/screen_saver.h", "auth/authenticator.h"],
    "app/lock_main.cpp": ["auth/pam/pam_authenticator.h", "command_line/command_line.h"],
    "tests/support/harness.h": ["platform/app/program.h", "platform/testing/headless_driver.h"],
    "tests/platform/views/view_test.cpp": ["tests/support/harness.h",
                                           "tests/platform/views/view_root.h"],
    "tests/platform/views/view_root.h": ["platform/views/view.h"],
    "tests/app/app_test.cpp": ["app/main.cpp", "platform/testing/headless_driver.h",
                               "tests/support/harness.h"],
    "bench/tree_bench.cpp": ["saver/screen_saver.h", "platform/testing/headless_driver.h"],
}

# (name, file, line planted in it, a text the report must hold). The file is added when the
# clean tree has none.
FAULTS = [
    ("CoreIncludesRuntime", "platform/core/geometry.h",
     '#include "platform/runtime/services.h"', "platform/core/geometry.h:1:"),
    ("RuntimeIncludesDrivers", "platform/runtime/services.h",
     '#include "platform/drivers/driver.h"', "platform/runtime/services.h:2:"),
    ("DecoderIncludesTheTerminal", "platform/drivers/driver.h",
     '#include "platform/terminal/terminal_driver.h"', "platform/drivers/driver.h:3:"),
    ("HeadlessDriverIncludesTheTerminal", "platform/testing/headless_driver.h",
     '#include "platform/terminal/terminal_driver.h"', "platform/testing/headless_driver.h:2:"),
    ("ViewsIncludeTheDriver", "platform/views/view.h", '#include "platform/drivers/driver.h"',
     "platform/views/view.h:3:"),
    ("ViewsIncludeMenus", "platform/views/group.cpp", '#include "platform/menus/menu_bar.h"',
     "platform/views/group.cpp:2:"),
    ("MenusIncludeControls", "platform/menus/menu_bar.h",
     '#include "platform/controls/dialog.h"', "platform/menus/menu_bar.h:2:"),
    ("ControlsIncludeMenus", "platform/controls/dialog.h",
     '#include "platform/menus/menu_bar.h"', "platform/controls/dialog.h:2:"),
    ("DriversIncludeTesting", "platform/drivers/driver.h",
     '#include "platform/testing/headless_driver.h"', "platform/drivers/driver.h:3:"),
    ("FrameworkIncludesTesting", "platform/app/program.h",
     '#include "platform/testing/headless_driver.h"', "platform/app/program.h:4:"),
    ("FrameworkIncludesDisplays", "platform/app/program.h",
     '#include "displays/clock_display.h"', "platform/app/program.h:4:"),
    ("FrameworkIncludesSaver", "platform/controls/dialog.h", '#include "saver/screen_saver.h"',
     "platform/controls/dialog.h:2:"),
    ("FrameworkIncludesTheApplication", "platform/core/geometry.h", '#include "app/main.cpp"',
     "platform/core/geometry.h:1:"),
    ("DisplaysIncludeSaver", "displays/clock_display.h", '#include "saver/screen_saver.h"',
     "displays/clock_display.h:3:"),
    ("SaverIncludesTheApplication", "saver/screen_saver.h", '#include "app/main.cpp"',
     "saver/screen_saver.h:3:"),
    ("SaverIncludesTheDriver", "saver/screen_saver.h", '#include "platform/drivers/driver.h"',
     "saver/screen_saver.h:3:"),
    ("ProgramIncludesTesting", "app/main.cpp", '#include "platform/testing/headless_driver.h"',
     "app/main.cpp:5:"),
    ("AuthenticatorIncludesTheFramework", "auth/authenticator.h", '#include "platform/views/view.h"',
     "auth/authenticator.h:1:"),
    ("ProgramIncludesTheFakeAuthenticator", "app/main.cpp",
     '#include "auth/testing/fake_authenticator.h"', "app/main.cpp:5:"),
    ("ViewsIncludePam", "saver/screen_saver.h", '#include "auth/pam/pam_authenticator.h"',
     "saver/screen_saver.h:3:"),
    ("PamIncludesTheFramework", "auth/pam/pam_authenticator.h",
     '#include "platform/views/view.h"', "auth/pam/pam_authenticator.h:2:"),
    ("CommandLineIncludesTheFramework", "command_line/command_line.h",
     '#include "platform/core/geometry.h"', "command_line/command_line.h:1:"),
    ("FrameworkIncludesTheCommandLine", "platform/app/program.h",
     '#include "command_line/command_line.h"', "platform/app/program.h:4:"),
    ("FrameworkIncludesTheAuthenticator", "platform/controls/dialog.h", '#include "auth/authenticator.h"',
     "platform/controls/dialog.h:2:"),
    ("AngleBracketsAreNoWayRound", "app/main.cpp",
     "#include <platform/testing/headless_driver.h>", "app/main.cpp:5:"),
    ("SpacesAfterTheHash", "platform/core/geometry.h", '#  include "platform/views/view.h"',
     "platform/core/geometry.h:1:"),
    ("HarnessIncludesTheProgram", "tests/support/harness.h", '#include "saver/screen_saver.h"',
     "tests/support/harness.h:3:"),
    ("FrameworkTestIncludesTheProgram", "tests/platform/views/view_test.cpp",
     '#include "displays/clock_display.h"', "tests/platform/views/view_test.cpp:3:"),
    ("TestIncludesAnotherTestsFolder", "tests/app/app_test.cpp",
     '#include "tests/platform/views/view_root.h"', "tests/app/app_test.cpp:4:"),
    ("IncludeWithoutItsFolder", "platform/views/group.cpp", '#include "view.h"',
     "platform/views/group.cpp:2:"),
    ("FileInAFolderWithoutARule", "tools/helper.cpp", '#include "platform/core/geometry.h"',
     "tools/helper.cpp"),
    ("FileAtTheTop", "loose.cpp", "", "loose.cpp"),
]

# (name, file, line planted in it): includes the rules allow, beyond the clean tree's.
ALLOWED = [
    ("SystemHeaders", "platform/core/geometry.h", "#include <vector>"),
    ("ProgramIncludesTheTerminalDriver", "app/main.cpp",
     '#include "platform/terminal/terminal_driver.h"'),
    ("SaverIncludesControls", "saver/screen_saver.h", '#include "platform/controls/dialog.h"'),
    ("DisplaysIncludeMenus", "displays/clock_display.h", '#include "platform/menus/menu_bar.h"'),
    ("FuzzerIncludesTheProgramAndTesting", "tests/fuzz/app_fuzz.cpp",
     '#include "app/main.cpp"\n#include "platform/testing/headless_driver.h"'),
    ("CommentedOutIncludeOfAnyLayer", "platform/core/geometry.h",
     '// #include "app/main.cpp"'),
    ("BuildFoldersAreNotSource", "build-sanitize/generated.cpp", '#include "x.h"'),
]


def WriteTree(root, extra=None):
    files = {path: [f'#include "{i}"' for i in includes] for path, includes in CLEAN_TREE.items()}
    if extra is not None:
        path, line = extra
        files.setdefault(path, []).append(line)
    for path, lines in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write("".join(line + "\n" for line in lines) + "int unused;\n")


def RunChecker(root):
    return subprocess.run([sys.executable, "-B", CHECKER, root], capture_output=True, text=True,
                          timeout=60)


# (name, file planted in the tree or None, link lines planted in place of the clean graph's
# lines of the same targets, the lines the report must be, None for a pass): the link check on
# a graph written as the top CMakeLists.txt writes it. Tests, programs and benchmarks are held
# to it as the libraries are.
CLEAN_LINKS = [
    "platform_core\tplatform/core\tgeometry.h\t",
    "platform_runtime\tplatform/runtime\tservices.h\tplatform_core",
    "platform_views\tplatform/views\tview.h;group.cpp\tplatform_core;platform_runtime",
]
WIDE_TEST = ("tests/platform/views/wide_test.cpp", '#include "platform/views/view.h"')
LINK_CASES = [
    ("Clean", None, [], None),
    ("LinksWhatItDoesNotInclude", None,
     ["platform_menus\tplatform/menus\tmenu_bar.h\tplatform_views;platform_core"],
     ["platform_menus: links platform/core but includes nothing of it"]),
    ("IncludesWhatItDoesNotLink", None, ["platform_menus\tplatform/menus\tmenu_bar.h\t"],
     ["platform_menus: includes platform/views without linking it"]),
    ("LinksWhatTheRulesForbid", None,
     ["platform_core\tplatform/core\tgeometry.h\tplatform_runtime"],
     ["platform_core: links platform/runtime, which the rules of platform/core do not allow",
      "platform_core: links platform/runtime but includes nothing of it"]),
    ("ATestLinksWhatItIncludes", WIDE_TEST,
     ["views_test\ttests/platform/views\twide_test.cpp\tplatform_views;GTest::gtest_main"], None),
    ("ATestIncludesWhatItDoesNotLink", WIDE_TEST,
     ["views_test\ttests/platform/views\twide_test.cpp\tplatform_core;GTest::gtest_main"],
     ["views_test: includes platform/views without linking it",
      "views_test: links platform/core but includes nothing of it"]),
    ("ABenchmarkIsHeldToItsIncludes", None, ["tree_bench\tbench\ttree_bench.cpp\tplatform_views"],
     ["tree_bench: includes platform/testing without linking it",
      "tree_bench: includes saver without linking it",
      "tree_bench: links platform/views but includes nothing of it"]),
    ("WhatReplacesTheSystemsNeedsNoInclude", WIDE_TEST,
     ["platform_runtime_new\tplatform/runtime\tglobal_new.cpp\tplatform_runtime",
      "views_test\ttests/platform/views\twide_test.cpp\tplatform_views;platform_runtime_new"],
     None),
    ("ATargetInAFolderWithoutARule", None, ["helper\ttools\thelper.cpp\t"],
     ["helper: no layer rule covers its folder 'tools' (add it to tools/layers)"]),
]


class TLayersTest(unittest.TestCase):
    def setUp(self):
        self.assertTrue(CHECKER and os.path.isfile(CHECKER),
                        f"the layering check to test is missing: {CHECKER!r}")
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)

    def Tree(self, name, extra=None):
        root = os.path.join(self.tmp.name, name)
        WriteTree(root, extra)
        return root

    def testTheCleanTreePasses(self):
        result = RunChecker(self.Tree("clean"))
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(result.stdout.count("\n"), 1, result.stdout)

    def testEachPlantedFaultFailsAtItsLine(self):
        for name, path, line, where in FAULTS:
            with self.subTest(name):
                result = RunChecker(self.Tree(name, (path, line)))
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                reports = result.stdout.splitlines()
                self.assertEqual(len(reports), 1, result.stdout)
                self.assertTrue(reports[0].startswith(where), reports[0])

    def testTheLinkGraphIsHeldToTheIncludes(self):
        for name, extra, planted, report in LINK_CASES:
            with self.subTest(name):
                root = self.Tree("links" + name, extra)
                names = {l.split("\t")[0] for l in planted}
                lines = [l for l in CLEAN_LINKS if l.split("\t")[0] not in names] + planted
                links = os.path.join(self.tmp.name, f"layer_links_{name}.txt")
                with open(links, "w") as f:
                    f.write("".join(l + "\n" for l in lines))
                result = subprocess.run([sys.executable, "-B", CHECKER, "--links", links, root],
                                        capture_output=True, text=True, timeout=60)
                if report is None:
                    self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                    continue
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertEqual(result.stdout.splitlines(), report)

    def testEveryFaultInATreeIsReported(self):
        root = self.Tree("all")
        for _, path, line, _ in FAULTS:
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "a") as f:
                f.write(line + "\n")
        result = RunChecker(root)
        self.assertEqual(result.returncode, 1)
        self.assertEqual(len(result.stdout.splitlines()), len(FAULTS), result.stdout)

    def testAllowedIncludesPass(self):
        for name, path, line in ALLOWED:
            with self.subTest(name):
                result = RunChecker(self.Tree(name, (path, line)))
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def testATreeWithoutPlatformIsRefused(self):
        os.makedirs(os.path.join(self.tmp.name, "empty"))
        result = RunChecker(os.path.join(self.tmp.name, "empty"))
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("no platform/ folder", result.stderr)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(f"usage: {sys.argv[0]} <tools/layers> [TLayersTest.testName ...]")
    CHECKER = os.path.abspath(sys.argv[1])
    unittest.main(argv=[sys.argv[0]] + sys.argv[2:], verbosity=2)
