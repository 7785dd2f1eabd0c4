// Static text: word-wrapped to its width, centred line by line after a code 3.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/controls/controls_test_app.h"

namespace {

// Rows has one string for each row of Height, padded with blanks to Width, so rows without text
// are checked as well.
struct TWrapCase {
    const char* Name;
    const char* Text;
    int Width;
    int Height;
    std::vector<std::string> Rows;
};

// clang-format off
const TWrapCase wrapCases[] = {
    {"breaks after the last blank that fits", "The quick brown fox jumps", 10, 3,
     {"The quick ", "brown fox ", "jumps     "}},
    {"a blank exactly at the width starts the next line with the word", "abc def", 3, 2,
     {"abc", "def"}},
    {"cuts a word longer than the line", "abcdefghijkl", 5, 3, {"abcde", "fghij", "kl   "}},
    {"starts a new line at a line break", "one\ntwo", 6, 3, {"one   ", "two   ", "      "}},
    {"keeps leading blanks", "  x", 4, 1, {"  x "}},
    {"drops what does not fit in the rows", "a b c", 1, 2, {"a", "b"}},
    {"centres each line after a code 3", "\x03" "Centre me please", 12, 2,
     {" Centre me  ", "   please   "}},
    {"centres the out-of-memory report",
     "\x03Not enough memory available to complete operation.", 34, 3,
     {"  Not enough memory available to  ", "       complete operation.        ",
      "                                  "}},
    {"shows nothing for an empty text", "", 4, 1, {"    "}},
};
// clang-format on

TEST(StaticTextTest, WrapsAndCentres) {
    // A new program for each case, so the text of one case cannot be left on the screen of the
    // next.
    for (const TWrapCase& c : wrapCases) {
        SCOPED_TRACE(c.Name);
        THarness h;
        TControlsTestApp app(h.Driver);
        // Width and Height are added to the corner at (2, 2) because TRect takes the far corner,
        // which lies just outside the view.
        DeskTop->Insert(new TStaticText(TRect(2, 2, 2 + c.Width, 2 + c.Height), c.Text));
        // No input is scripted; the run is there to draw the desktop with the text on it.
        app.Run();
        std::vector<std::string> rows;
        // The desktop starts on screen row 1, so the view's row 2 on it is row 3 of the screen.
        for (int y = 0; y < c.Height; ++y) rows.push_back(h.Driver.TextAt(2, 3 + y, c.Width));
        EXPECT_EQ(rows, c.Rows);
        // The cells just outside are still the desktop's.
        EXPECT_EQ(h.Driver.TextAt(2 + c.Width, 3, 1), "░");
    }
}

}  // namespace
