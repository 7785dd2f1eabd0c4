# The File menu in a real terminal: opened with F10, with Alt-F and with the mouse, driven with
# arrow keys, and its Exit item ending the program.
import saver_case
from saver_screens import SELECTED

BOX_NORMAL = 0x70


class TMenuTest(saver_case.TSaverCase):
    def WaitBox(self, highlighted):
        """Waits for the open File menu with the item highlighted; returns the grab."""
        def Ready(g):
            exit, saver = g.Find("Exit"), g.Find("Screensaver")
            if exit is None or saver is None or exit[1] == 0:
                return False
            # The last letter of each item: never its hot letter.
            last = {"Exit": (exit[0] + 3, exit[1]), "Screensaver": (saver[0] + 10, saver[1])}
            return all(g.AttrAt(*last[name]) == (SELECTED if name == highlighted else BOX_NORMAL)
                       for name in last)
        grab = self.pane.WaitFor(Ready, 5, f"the File menu with {highlighted} highlighted")
        x, y = grab.Find("Exit")
        self.assertIn("Alt-X", grab.Row(y)[x:], "Exit should show its key, Alt-X")
        self.assertEqual(grab.Find("Screensaver"), (x, y + 1), "Screensaver under Exit")
        return grab

    def testF10ThenDownAndEnterOnExit(self):
        grab = self.StartProgram()
        x = grab.Row(0).find("File")
        self.pane.Keys("F10")
        # The bar's entry lights up; its hot letter keeps its own colour.
        self.pane.WaitFor(lambda g: g.AttrAt(x + 1, 0) == SELECTED, 5, "File highlighted")
        self.pane.Keys("Down")
        self.WaitBox("Exit")
        self.pane.Keys("Enter")
        self.assertEqual(self.WaitExit(), 0)

    def testAltFBrowsesThenExits(self):
        self.StartProgram()
        self.pane.Keys("M-f")
        self.WaitBox("Exit")
        self.pane.Keys("Down")
        self.WaitBox("Screensaver")
        self.pane.Keys("Up")
        self.WaitBox("Exit")
        self.pane.Keys("Enter")
        self.assertEqual(self.WaitExit(), 0)

    def testMouseClicksFileThenExit(self):
        grab = self.StartProgram()
        x = grab.Row(0).find("File")
        self.pane.Click(x + 1, 0)
        box = self.WaitBox("Exit")
        ex, ey = box.Find("Exit")
        self.pane.Click(ex + 1, ey)
        self.assertEqual(self.WaitExit(), 0)


if __name__ == "__main__":
    saver_case.Main()
