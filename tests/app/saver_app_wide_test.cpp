// Screens wider than any fixed line of cells: every column is drawn, at start and after a
// resize, with the displays at the right-hand ends of the rows. And windows of more cells than
// a screen holds: the desktop and the saver alone take the window's top rows, as many as fit
// at its width, and go on as at any size.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "app/saver_app.h"
#include "saver/screen_saver.h"
#include "tests/support/harness.h"

namespace {

// The count is in copies, not bytes: "░" takes three bytes in UTF-8, so a row of w cells is a
// string of 3 * w bytes.
std::string Repeat(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

struct TWideCase {
    int Width;
    bool Resized;  // starts at 80 x 25 and is resized to the width
};

void PrintTo(const TWideCase& c, std::ostream* os) {
    *os << c.Width << (c.Resized ? " after a resize" : " at start");
}

class SaverAppWideTest : public ::testing::TestWithParam<TWideCase> {};

TEST_P(SaverAppWideTest, DrawsEveryColumn) {
    const TWideCase& c = GetParam();
    constexpr int height = 6;
    const int w = c.Width;
    THarness h(c.Resized ? 80 : w, c.Resized ? 25 : height);
    h.Services.SetTimeOfDay(9, 41, 7);
    h.Services.SetFreeHeap(654321);
    auto app = std::make_unique<TSaverApp>(h.Driver);
    // The application has been built at 80 x 25 by now, so its views must grow to the new width
    // instead of starting with it.
    if (c.Resized) h.Driver.ResizeTo(w, height);
    h.Driver.Advance(10);
    h.Check([&] {
        ASSERT_EQ(h.Driver.Screen().Width(), w);
        // The 15 is the 6 cells of "  File" plus the 9 of the clock with its closing blank; at
        // 1025 columns the gap is 1010 blanks.
        EXPECT_EQ(h.Row(0),
                  "  File" + std::string(static_cast<std::size_t>(w - 15), ' ') + "09:41:07 ");
        for (int y = 1; y < height - 1; ++y) {
            SCOPED_TRACE(y);
            EXPECT_EQ(h.Row(y), Repeat("░", w));
            EXPECT_EQ(h.Attrs(y), Repeat("71", w));
        }
        // The 42 is 11 cells for the exit hint plus 31 for the heap label, its nine-cell figure
        // and a closing blank.
        EXPECT_EQ(h.Row(height - 1), " Alt-X Exit" +
                                         std::string(static_cast<std::size_t>(w - 42), ' ') +
                                         "Available Heap block:   654321 ");
        // Attributes are two hex digits a cell, so skipping 12 characters passes the six cells of
        // "  File".
        EXPECT_EQ(h.Attrs(0).substr(12), Repeat("70", w - 6));
        EXPECT_EQ(h.Attrs(height - 1).substr(22), Repeat("70", w - 11));
    });
    app->Run();
    // A check that never ran would fail nothing, so the count proves that it did.
    EXPECT_EQ(h.ChecksRun(), 1);
}

INSTANTIATE_TEST_SUITE_P(, SaverAppWideTest,
                         ::testing::Values(TWideCase{1025, false}, TWideCase{4000, false},
                                           TWideCase{65535, false}, TWideCase{1025, true},
                                           TWideCase{4000, true}, TWideCase{65535, true}),
                         [](const auto& param) {
                             // Both modes use the same widths, so the suffix keeps the test names
                             // unique.
                             return std::to_string(param.param.Width) +
                                    (param.param.Resized ? "_AfterAResize" : "_AtStart");
                         });

struct THugeCase {
    const char* Name;
    TPoint Window;
    TPoint Drawn;  // the part of the window the program draws
};

const THugeCase hugeCases[] = {
    {"TheLargestWindow", {65535, 65535}, {65535, 61}}, {"OneRowMore", {2000, 2001}, {2000, 2000}},
    {"TallAndNarrow", {1, 65535}, {1, 65535}},         {"WideAndLow", {65535, 61}, {65535, 61}},
    {"JustTheBound", {4000, 1000}, {4000, 1000}},      {"JustBeyond", {4001, 1000}, {4001, 999}},
};

class SaverAppHugeTest : public ::testing::TestWithParam<THugeCase> {};

// The menu bar on the first row, the status line on the last drawn one, the desktop between;
// and the program still answers: Alt-X ends it.
TEST_P(SaverAppHugeTest, DesktopTakesTopRows) {
    const THugeCase& c = GetParam();
    THarness h;
    h.Services.SetFreeHeap(654321);
    auto app = std::make_unique<TSaverApp>(h.Driver);
    h.Driver.ResizeTo(c.Window.X, c.Window.Y);
    h.Driver.Advance(10);
    h.Check([&] {
        ASSERT_EQ(h.Driver.Screen().Size(), c.Drawn);
        ASSERT_EQ(app->Size, c.Drawn);
        if (c.Drawn.X < 80) return;  // too narrow for the texts
        const int last = c.Drawn.Y - 1;
        EXPECT_EQ(h.Driver.TextAt(0, 0, 6), "  File");
        EXPECT_EQ(h.Driver.TextAt(0, last, 11), " Alt-X Exit");
        EXPECT_EQ(h.Driver.TextAt(c.Drawn.X - 31, last, 31), "Available Heap block:   654321 ");
        for (const int y : {1, last / 2, last - 1}) EXPECT_EQ(h.Row(y), Repeat("░", c.Drawn.X));
    });
    h.Driver.Key(kbAltX);
    h.Driver.Advance(10);
    h.Check([] { ADD_FAILURE() << "Alt-X did not end it"; });
    app->Run();
    EXPECT_EQ(h.ChecksRun(), 1);
}

// The saver alone, resized while it runs: its dots land in the part drawn, and a key ends it.
TEST_P(SaverAppHugeTest, TheSaverAloneGoesOn) {
    const THugeCase& c = GetParam();
    THarness h;
    TSaverApp app(h.Driver);
    h.Driver.Advance(500);
    h.Driver.ResizeTo(c.Window.X, c.Window.Y);
    h.Driver.Advance(3000);
    h.Check([&] {
        ASSERT_EQ(h.Driver.Screen().Size(), c.Drawn);
        EXPECT_NE(dynamic_cast<TScreenSaver*>(app.First()), nullptr);
        int dots = 0;
        for (int y = 0; y < c.Drawn.Y; ++y) {
            for (int x = 0; x < c.Drawn.X; ++x) dots += h.Driver.CharAt(x, y) != ' ' ? 1 : 0;
        }
        EXPECT_GT(dots, 3);
    });
    h.Driver.Key(kbEnter);
    h.Check([] { ADD_FAILURE() << "the key did not end it"; });
    EXPECT_TRUE(app.RunScreenSaver());
    EXPECT_EQ(h.ChecksRun(), 1);
}

INSTANTIATE_TEST_SUITE_P(, SaverAppHugeTest, ::testing::ValuesIn(hugeCases),
                         [](const auto& param) { return std::string(param.param.Name); });

}  // namespace
