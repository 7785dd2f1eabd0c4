// Resizes while the dialog or the File menu is open: the dialog keeps its size and is centred
// again, clipped where the screen is smaller and shown whole once it is big enough again; an
// open menu closes.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "platform/menus/menu_box.h"
#include "tests/app/saver_app_fixture.h"

namespace {

std::string Dump(THarness& h) {
    std::string dump = h.Screen() + "\n";
    for (int y = 0; y < h.Driver.Screen().Height(); ++y) dump += h.Attrs(y) + "\n";
    return dump;
}

struct TSqueezeCase {
    const char* Name;
    TPoint Size;  // the screen goes to this size and back to 80 x 25
};

const TSqueezeCase squeezeCases[] = {
    {"20x10", {20, 10}}, {"80x5", {80, 5}}, {"34x8", {34, 8}}, {"30x25", {30, 25}},
    {"10x3", {10, 3}},   {"1x1", {1, 1}},   {"5x1", {5, 1}},   {"1x5", {1, 5}},
};

void PrintTo(const TSqueezeCase& c, std::ostream* os) {
    *os << c.Name;
}

class SaverAppResizeTest : public TSaverAppTest,
                           public ::testing::WithParamInterface<TSqueezeCase> {};

TEST_P(SaverAppResizeTest, DialogKeepsSizeAndCentre) {
    const TPoint small = GetParam().Size;
    app->PopUpAfter = 900;
    ChooseScreensaver();
    std::string opened;
    std::vector<std::vector<TScreenCell>> big;
    TPoint bigOrigin;
    h.Check([&] {
        ASSERT_NE(OpenDialog(), nullptr);
        opened = Dump(h);
        bigOrigin = OpenDialog()->Origin;
        const TScreen& screen = h.Driver.Screen();
        for (int y = 0; y < screen.Height(); ++y)
            big.emplace_back(screen.Row(y), screen.Row(y) + screen.Width());
    });
    h.Driver.ResizeTo(small.X, small.Y);
    h.Check([&] {
        TPopUpTimeDialog* dialog = OpenDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->Size, (TPoint{35, 9}));
        const TPoint origin{(small.X - 35) / 2, (small.Y - 9) / 2};
        EXPECT_EQ(dialog->Origin, origin);
        // What the screen shows of it is what the big screen showed there.
        int compared = 0;
        for (int y = std::max(origin.Y, 0); y < std::min(origin.Y + 9, small.Y); ++y) {
            for (int x = std::max(origin.X, 0); x < std::min(origin.X + 35, small.X); ++x) {
                SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
                const int bigY = y - origin.Y + bigOrigin.Y;
                const int bigX = x - origin.X + bigOrigin.X;
                const TScreenCell& want =
                    big[static_cast<std::size_t>(bigY)][static_cast<std::size_t>(bigX)];
                ASSERT_EQ(h.Driver.Screen().At(x, y), want);
                ++compared;
            }
        }
        EXPECT_GT(compared, 0);
    });
    h.Driver.ResizeTo(80, 25);
    h.Check([&] { EXPECT_EQ(Dump(h), opened); });
    h.Driver.Key(kbEsc);
    h.Check([&] { EXPECT_EQ(OpenDialog(), nullptr); });
    app->Run();
    EXPECT_EQ(h.ChecksRun(), 4);
}

// The box goes and the bar is plain again in the frame of the resize, not at the next input
// or wake-up.
TEST_P(SaverAppResizeTest, AnOpenMenuCloses) {
    const TPoint small = GetParam().Size;
    app->PopUpAfter = 900;
    std::string before, plainFile;
    h.Check([&] {
        before = Dump(h);
        plainFile = h.Attrs(0).substr(0, 12);
    });
    h.Driver.Key(kbAltF);
    h.Check([&] {
        ASSERT_NE(dynamic_cast<TMenuBox*>(app->First()), nullptr);
        ASSERT_NE(h.Attrs(0).substr(0, 12), plainFile) << "File is not lit";
    });
    h.Driver.ResizeTo(small.X, small.Y);
    h.Check([&] {
        EXPECT_EQ(dynamic_cast<TMenuBox*>(app->First()), nullptr);
        EXPECT_TRUE(h.Driver.Shows()) << "a frame is still to come";
        // "  File" in the bar's colours, where the clock leaves it room.
        if (small.X >= 20 && small.Y >= 2) {
            EXPECT_EQ(h.Attrs(0).substr(0, 12), plainFile);
        }
    });
    h.Driver.ResizeTo(80, 25);
    h.Check([&] { EXPECT_EQ(Dump(h), before); });
    // Enter on Exit would end the program; with the menu closed it does nothing.
    h.Driver.Key(kbEnter);
    h.Check([&] { EXPECT_EQ(Dump(h), before); });
    app->Run();
    EXPECT_EQ(h.ChecksRun(), 5);
}

INSTANTIATE_TEST_SUITE_P(, SaverAppResizeTest, ::testing::ValuesIn(squeezeCases),
                         [](const auto& param) { return std::string(param.param.Name); });

}  // namespace
