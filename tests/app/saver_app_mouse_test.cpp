// Presses whose release never comes, as a turn of the wheel or a terminal that misses a
// release leaves them: the keys still act, nothing opens, nothing nests, the saver still comes.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "platform/drivers/input_decoder.h"
#include "tests/app/saver_app_fixture.h"

namespace {

// An SGR mouse report of the terminal for code at a cell.
std::string Sgr(int code, TPoint where) {
    return "\x1b[<" + std::to_string(code) + ";" + std::to_string(where.X + 1) + ";" +
           std::to_string(where.Y + 1) + "M";
}
constexpr int wheelDown = 65, leftPress = 0;

// The events the terminal's bytes decode to, scripted as input.
void Report(THeadlessDriver& driver, std::string_view bytes) {
    TInputDecoder decoder;
    decoder.Feed(bytes, 0);
    TEvent event;
    int events = 0;
    while (decoder.Take(event)) {
        driver.Input(event);
        ++events;
    }
    ASSERT_GT(events, 0);
}

constexpr TPoint statusExit{3, 24}, fileEntry{3, 0}, emptyBar{40, 0}, okButton{29, 14},
    closeIcon{25, 8};

struct TLostReleaseCase {
    const char* Name;
    bool Dialog;  // the dialog is open first
    int Code;     // the report with no release after it
    TPoint Where;
    TKeyCode Key;
    bool Ends;  // the key ends the program; otherwise it closes what was open
};

const TLostReleaseCase lostReleaseCases[] = {
    {"WheelOnStatusLineThenAltX", false, wheelDown, statusExit, kbAltX, true},
    {"WheelOnFileThenAltX", false, wheelDown, fileEntry, kbAltX, true},
    {"WheelOnOkThenEsc", true, wheelDown, okButton, kbEsc, false},
    {"WheelOnCloseIconThenEsc", true, wheelDown, closeIcon, kbEsc, false},
    {"PressOnStatusLineThenAltX", false, leftPress, statusExit, kbAltX, true},
    {"PressOnEmptyBarThenAltX", false, leftPress, emptyBar, kbAltX, true},
    {"PressOnOkThenEsc", true, leftPress, okButton, kbEsc, false},
    {"PressOnCloseIconThenEsc", true, leftPress, closeIcon, kbEsc, false},
};

void PrintTo(const TLostReleaseCase& c, std::ostream* os) {
    *os << c.Name;
}

class SaverAppLostReleaseTest : public TSaverAppTest,
                                public ::testing::WithParamInterface<TLostReleaseCase> {};

TEST_P(SaverAppLostReleaseTest, KeysAct) {
    const TLostReleaseCase& c = GetParam();
    app->PopUpAfter = 900;
    if (c.Dialog) {
        ChooseScreensaver();
        h.Check([&] { ASSERT_NE(OpenDialog(), nullptr); });
    }
    TView* front = nullptr;
    h.Check([&] { front = app->First(); });
    Report(h.Driver, Sgr(c.Code, c.Where));
    h.Driver.Advance(1000);  // a held button repeats meanwhile
    h.Check([&] {
        // A turn of the wheel opens nothing.
        if (c.Code == wheelDown) {
            EXPECT_EQ(app->First(), front);
        }
    });
    h.Driver.Key(c.Key);
    h.Driver.Advance(100);
    if (!c.Ends) {
        h.Check([&] {
            EXPECT_EQ(OpenDialog(), nullptr);
            EXPECT_EQ(app->PopUpAfter, 900);
        });
    }
    h.Driver.Advance(100);
    h.Check([] {});
    app->Run();
    EXPECT_EQ(h.ChecksRun(), c.Ends ? 2 + c.Dialog : 5);
    EXPECT_EQ(h.Driver.ScriptDone(), !c.Ends);
}

INSTANTIATE_TEST_SUITE_P(, SaverAppLostReleaseTest, ::testing::ValuesIn(lostReleaseCases),
                         [](const auto& param) { return std::string(param.param.Name); });

class SaverAppPressTest : public TSaverAppTest {};

// Each press ends the one before it, so that a flood of them nests nothing.
TEST_F(SaverAppPressTest, TwentyThousandLostReleasesThenAltX) {
    for (int i = 0; i < 20000; ++i) h.Driver.Mouse(evMouseDown, statusExit, mbLeftButton);
    h.Driver.Key(kbAltX);
    h.Driver.Advance(100);
    h.Check([] {});
    app->Run();
    EXPECT_EQ(h.ChecksRun(), 0);
}

// A key shows the button was let go unseen: its repeats stop and the count runs again.
TEST_F(SaverAppPressTest, SaverComesAfterALostReleaseAndAKey) {
    h.Driver.Mouse(evMouseDown, {40, 12}, mbLeftButton);
    h.Driver.Advance(1000);
    h.Driver.Type("a");
    h.Driver.Advance(7000);
    h.Check([&] { EXPECT_TRUE(SaverUp()); });
    app->Run();
    EXPECT_EQ(h.ChecksRun(), 1);
}

// The press on the bar away from its entries, its repeats and its release are the bar's, so
// the idle count runs on from the start.
TEST_F(SaverAppPressTest, AClickOnTheEmptyBarKeepsTheCount) {
    h.Driver.Advance(2500);
    h.Driver.Mouse(evMouseDown, emptyBar, mbLeftButton);
    h.Driver.Advance(1000);
    h.Driver.Mouse(evMouseUp, emptyBar, mbLeftButton);
    h.Driver.Advance(2510);
    h.Check([&] {
        EXPECT_EQ(Now(), 6010);
        EXPECT_TRUE(SaverUp());
    });
    app->Run();
    EXPECT_EQ(h.ChecksRun(), 1);
}

}  // namespace
