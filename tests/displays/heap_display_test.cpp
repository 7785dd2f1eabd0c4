/*
 * Checks the free-memory figure on the screen by changing the harness's heap size and then
 * polling, redrawing or uncovering the view. The figure is recorded in LastAvail when the view is
 * drawn, and Poll compares against it, so the tests follow the draw count and LastAvail together.
 */
#include "displays/heap_display.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/displays/display_host.h"
#include "tests/support/harness.h"

namespace {

class TCountingHeapDisplay : public THeapDisplay {
  public:
    using THeapDisplay::THeapDisplay;
    void Draw() override {
        ++Draws;
        THeapDisplay::Draw();
    }
    int Draws = 0;
};

class HeapDisplayTest : public ::testing::Test {
  protected:
    static constexpr int displayX = 20, displayY = 7;

    TCountingHeapDisplay* MakeDisplay() {
        auto* display =
            new TCountingHeapDisplay(TRect(displayX, displayY, displayX + 9, displayY + 1));
        app.Insert(display);
        // Drops the draw made on insertion, which has also recorded the current figure.
        display->Draws = 0;
        return display;
    }
    std::string Shown() const { return h.Driver.TextAt(displayX, displayY, 9); }

    THarness h;
    TDisplayHost app{h.Driver};
};

TEST_F(HeapDisplayTest, RightAlignsOrShowsLeadingDigits) {
    // The field has nine cells. Shorter figures are padded on the left, and longer ones lose their
    // last digits: 1234567890 shows as 123456789.
    const struct {
        int32_t Bytes;
        const char* Shown;
    } cases[] = {{0, "        0"},
                 {500000, "   500000"},
                 {123456789, "123456789"},
                 {1234567890, "123456789"},
                 {2147483647, "214748364"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Bytes);
        // Set before the display is made, since the draw on insertion is what shows it; this test
        // never polls.
        h.Services.SetFreeHeap(c.Bytes);
        TCountingHeapDisplay* display = MakeDisplay();
        EXPECT_EQ(Shown(), c.Shown);
        EXPECT_EQ(display->LastAvail, c.Bytes);
        for (int x = displayX; x < displayX + 9; ++x)
            EXPECT_EQ(h.Driver.AttrAt(x, displayY), 0x70) << x;
        delete display;
    }
}

TEST_F(HeapDisplayTest, PollDrawsOnlyWhenTheFigureChanges) {
    TCountingHeapDisplay* display = MakeDisplay();
    display->Poll();
    EXPECT_EQ(display->Draws, 0);

    h.Services.SetFreeHeap(499984);
    display->Poll();
    EXPECT_EQ(display->Draws, 1);
    EXPECT_EQ(display->LastAvail, 499984);
    EXPECT_EQ(Shown(), "   499984");
    display->Poll();
    EXPECT_EQ(display->Draws, 1);
}

TEST_F(HeapDisplayTest, ARedrawByTheFrameworkRecordsTheNewFigure) {
    TCountingHeapDisplay* display = MakeDisplay();
    h.Services.SetFreeHeap(4096);
    app.Redraw();
    EXPECT_EQ(display->LastAvail, 4096);
    display->Draws = 0;
    // The redraw has already recorded 4096, so this poll finds no change.
    display->Poll();
    EXPECT_EQ(display->Draws, 0);
    EXPECT_EQ(Shown(), "     4096");
}

TEST_F(HeapDisplayTest, ACoveredDisplayKeepsItsOldFigure) {
    TCountingHeapDisplay* display = MakeDisplay();
    auto* cover = new TView(TRect(displayX, displayY, displayX + 9, displayY + 1));
    app.Insert(cover);
    h.Services.SetFreeHeap(77);
    // A covered view is not drawn, so the figure stays at the harness's initial 500000 and the
    // second poll meets the same difference again.
    display->Poll();
    display->Poll();
    EXPECT_EQ(display->Draws, 0);
    EXPECT_EQ(display->LastAvail, 500000);

    delete cover;  // the framework redraws what it covered
    EXPECT_EQ(display->LastAvail, 77);
    EXPECT_EQ(Shown(), "       77");
    // Uncovering has raised the count, so the last poll is measured from here.
    const int draws = display->Draws;
    display->Poll();
    EXPECT_EQ(display->Draws, draws);
}

}  // namespace
