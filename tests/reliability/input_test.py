# Input on the real program in a pseudo-terminal. The event that ends the saver is taken whole
# by it, also when its bytes come in several reads: with the File menu open behind the saver,
# nothing of it may reach the menu (a stray "x" or Alt-X would quit, a release over Exit would
# choose it, a Down would move the highlight). A megabyte pasted into the dialog's input line
# keeps its first ten characters and the program answers the next key; a burst of 100,000
# mouse movements ends the saver once and leaves the rest to the main screen.
import reliability_case

HIGHLIGHT_BG = 2  # the menu's selected item, black on green


class TInputTest(reliability_case.TReliabilityCase):
    def OpenFileMenu(self, run):
        run.Send(b"\x1bf")
        run.WaitText("Screensaver")
        run.Settle()

    def Highlighted(self, run):
        """The menu item shown selected, or None when the menu is not showing."""
        for item in ("Exit", "Screensaver"):
            place = run.Screen.Find(item)
            if place and run.Screen.Cells[place[1]][place[0]].Style.Bg == HIGHLIGHT_BG:
                return item
        return None

    def AssertSwallowedWhole(self, pieces_of):
        """pieces_of(run) gives the pieces of the ending event, once the menu is open."""
        run = self.StartMainScreen()
        self.OpenFileMenu(run)
        self.assertEqual(self.Highlighted(run), "Exit")
        pieces = pieces_of(run)
        run.WaitSaver()
        run.SendPieces(pieces)
        run.WaitFor(lambda: self.Highlighted(run) is not None, 20, "the menu to come back")
        run.Settle()
        self.assertEqual(run.Status.Kind, "running", "something of the event reached the menu")
        self.assertEqual(self.Highlighted(run), "Exit", "something of the event reached the menu")
        self.assertIsNone(run.Screen.Find("Pop up after"), "the dialog opened")
        # The menu takes keys again: Down moves the highlight, Esc twice and Alt-X quit.
        run.Send(b"\x1b[B")
        run.WaitFor(lambda: self.Highlighted(run) == "Screensaver", 20, "Down to reach the menu")
        run.Send(b"\x1b")
        run.WaitFor(lambda: self.Highlighted(run) is None, 20, "Esc to close the menu")
        run.Send(b"\x1b\x1bx")
        self.assertEqual(run.WaitStatus("exited").Number, 0)
        self.AssertRestored(run)

    def testAltXInTwoReads(self):
        self.AssertSwallowedWhole(lambda run: [b"\x1b", b"x"])

    def testDownArrowInThreeReads(self):
        self.AssertSwallowedWhole(lambda run: [b"\x1b", b"[", b"B"])

    def testCtrlDownInFourReads(self):
        self.AssertSwallowedWhole(lambda run: [b"\x1b[", b"1", b";5", b"B"])

    def testSgrReleaseOverExitInThreeReads(self):
        def Pieces(run):
            x, y = run.Screen.Find("Exit")
            report = f"\x1b[<0;{x + 1};{y + 1}m".encode()
            return [report[:4], report[4:7], report[7:]]
        self.AssertSwallowedWhole(Pieces)

    def testX10MotionInThreeReads(self):
        def Pieces(run):
            x, y = run.Screen.Find("Screensaver")
            return [b"\x1b[M", b"C", bytes([33 + x, 33 + y])]
        self.AssertSwallowedWhole(Pieces)

    def testSgrMotionInFourReads(self):
        def Pieces(run):
            x, y = run.Screen.Find("Screensaver")
            report = f"\x1b[<35;{x + 1};{y + 1}M".encode()
            return [report[:1], report[1:3], report[3:6], report[6:]]
        self.AssertSwallowedWhole(Pieces)

    # Floods.
    def testAMegabytePasteKeepsTenChars(self):
        run = self.StartMainScreen()
        run.Send(b"\x1bfs")
        run.WaitText("Pop up after")
        run.Send(b"\t")  # from Help to the input line, whose text is then selected
        run.Settle()
        paste = b"0000000030" + b"9" * (1 << 20)
        run.Send(b"\x1b[200~" + paste + b"\x1b[201~", timeout=300)
        # Ok at once: the program has to get through the paste first.
        run.Send(b"\x1bo")
        run.WaitFor(lambda: run.Screen.Find("Pop up after") is None, 300, "Ok to close the dialog")
        # Thirty is what the first ten characters say; any other cut would read otherwise.
        run.Send(b"\x1bfs")
        run.WaitText("Pop up after")
        run.Settle()
        x, y = run.Screen.Find("seconds")
        self.assertIn(" 30 ", run.Screen.Row(y)[:x], run.Screen.Dump())
        run.Send(b"\x1b")
        run.WaitFor(lambda: run.Screen.Find("Pop up after") is None, 20, "Esc to close it")
        self.AssertQuitRestores(run)

    def testAHundredThousandMovesEndItOnce(self):
        run = self.StartMainScreen()
        run.WaitSaver()
        cols, rows = run.Screen.Cols, run.Screen.Rows
        burst = b"".join(f"\x1b[<35;{i % cols + 1};{i // cols % rows + 1}M".encode()
                         for i in range(100_000))
        run.Send(burst, timeout=300)
        run.WaitMainScreen(timeout=300)
        run.Settle()
        self.assertFalse(run.SaverShows())
        self.assertIsNone(run.Screen.Find("Screensaver"), "a movement opened the menu")
        # The count starts from the last movement, and the saver comes back.
        run.WaitSaver()
        run.Send(b" ")
        run.WaitMainScreen()
        self.AssertQuitRestores(run)


if __name__ == "__main__":
    reliability_case.Main()
