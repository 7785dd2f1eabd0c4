// Where the screensaver's dots fall, as the command line asks: the desktop's saver keeps to
// the top-left 80 x 25 unless told to use the whole screen; the saver alone always does; a
// screen smaller than 80 x 25 is the grid either way.
#include <gtest/gtest.h>

#include <string>

#include "tests/app/saver_app_fixture.h"

namespace {

struct TWholeCase {
    const char* Name;
    const char* Sentence;
    int Width, Height;
    bool SaverOnly, WholeScreen;
    // Some dot outside the top-left 80 x 25 (or outside the top-left quarter, on a small
    // screen): the grid is the whole screen.
    bool DotsBeyond;
};

class WholeScreenTest : public ::testing::TestWithParam<TWholeCase> {};

TEST_P(WholeScreenTest, Dots) {
    const TWholeCase& c = GetParam();
    SCOPED_TRACE(c.Sentence);
    THarness h(c.Width, c.Height);
    TSaverApp app(h.Driver);
    app.WholeScreenSaver = c.WholeScreen;
    const int gridW = c.Width >= 80 ? 80 : (c.Width + 1) / 2;
    const int gridH = c.Height >= 25 ? 25 : (c.Height + 1) / 2;
    int dots = 0, beyond = 0;
    bool up = false;
    auto look = [&] {
        up = dynamic_cast<TScreenSaver*>(app.First()) != nullptr;
        for (int y = 0; y < c.Height; ++y) {
            for (int x = 0; x < c.Width; ++x) {
                if (h.Driver.CharAt(x, y) != TScreenSaver::dotChar) continue;
                ++dots;
                if (x >= gridW || y >= gridH) ++beyond;
            }
        }
    };
    // The desktop's saver comes after about six seconds; then forty seconds of dots.
    h.Driver.Advance(c.SaverOnly ? 40000 : 46000);
    h.Driver.Then(look);
    h.Driver.Key(kbEnter);
    if (c.SaverOnly) {
        EXPECT_TRUE(app.RunScreenSaver());
    } else {
        app.Run();
    }
    EXPECT_TRUE(up) << "the saver was showing";
    EXPECT_GT(dots, 0);
    if (c.DotsBeyond) {
        EXPECT_GT(beyond, 0);
    } else {
        EXPECT_EQ(beyond, 0);
    }
}

const TWholeCase wholeCases[] = {
    {"Desktop", "the desktop's saver on a large screen keeps to the top left", 200, 60, false,
     false, false},
    {"DesktopWhole", "the desktop's saver with the whole screen", 200, 60, false, true, true},
    {"Alone", "the saver alone uses the whole screen", 200, 60, true, false, true},
    {"AloneSmall", "the saver alone on a small screen", 12, 4, true, false, true},
    {"DesktopSmall", "the desktop's saver on a small screen uses all of it", 12, 4, false, false,
     true},
};

INSTANTIATE_TEST_SUITE_P(Cases, WholeScreenTest, ::testing::ValuesIn(wholeCases),
                         [](const auto& param) { return std::string(param.param.Name); });

// The saver alone on a screen of one cell, which shows a dot now and then.
TEST(WholeScreenCellTest, Alone) {
    THarness h(1, 1);
    TSaverApp app(h.Driver);
    bool sawDot = false;
    for (int i = 0; i < 200; ++i) {
        h.Driver.Advance(20);
        h.Driver.Then([&] { sawDot = sawDot || h.Driver.CharAt(0, 0) == TScreenSaver::dotChar; });
    }
    h.Driver.Key(kbEnter);
    EXPECT_TRUE(app.RunScreenSaver());
    EXPECT_TRUE(sawDot);
}

}  // namespace
