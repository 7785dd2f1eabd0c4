// Buttons: the pressed look and its wait, taking a press back with the mouse, buttons
// following the enabled commands, and broadcasting buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <vector>

#include "tests/platform/controls/controls_test_app.h"

namespace {

// The Help button's two rows: dialog (20, 3)-(30, 5), on the screen from (42, 11).
std::vector<std::string> HelpRows(THeadlessDriver& d) {
    return {d.TextAt(42, 11, 10), d.TextAt(42, 12, 10)};
}

TEST(ButtonTest, ShowsPressedForAMomentThenIssuesItsCommand) {
    TDialogFixture f;
    THeadlessDriver& d = f.H.Driver;
    f.H.Services.RecordWaits(true);
    std::vector<std::string> before, pressed, after;
    uint8_t pressedEdge = 0, pressedFace = 0;
    f.Check([&] { before = HelpRows(d); });
    d.Key(kbSpace);
    // This runs inside the press's wait.
    d.Then([&] {
        pressed = HelpRows(d);
        pressedEdge = d.AttrAt(42, 11);
        pressedFace = d.AttrAt(43, 11);
    });
    f.Check([&] { after = HelpRows(d); });
    f.RunDialog();
    EXPECT_EQ(before, (std::vector<std::string>{"  Help   ▄", " ▀▀▀▀▀▀▀▀▀"}));
    EXPECT_EQ(pressed, (std::vector<std::string>{"   Help   ", "          "}));
    EXPECT_EQ(pressedEdge, 0x70);
    EXPECT_EQ(pressedFace, 0x2F);
    EXPECT_EQ(after, before);
    EXPECT_EQ(f.H.Services.Waits(), std::deque<uint32_t>{100000});
}

TEST(ButtonTest, ReleasingOutsideTakesThePressBack) {
    TDialogFixture f;
    THeadlessDriver& d = f.H.Driver;
    std::string held, away;
    d.Mouse(evMouseDown, {30, 14});
    d.Then([&] { held = d.TextAt(27, 14, 10); });
    d.Mouse(evMouseMove, {50, 20});
    d.Then([&] { away = d.TextAt(27, 14, 10); });
    d.Mouse(evMouseUp, {50, 20});
    bool open = false;
    f.Check([&] { open = f.Open(); });
    f.RunDialog();
    EXPECT_EQ(held, "    Ok    ");
    EXPECT_EQ(away, "   Ok    ▄");
    EXPECT_TRUE(open);
    EXPECT_EQ(f.Time.Dialog->Current, f.Time.Ok);
}

// Commands 0 to 255 can be disabled; the set is shared by all views, so each test puts it back.
class DisabledOkTest : public testing::Test {
  protected:
    DisabledOkTest() { TView::DisableCommand(cmOK); }
    ~DisabledOkTest() override { TView::EnableCommand(cmOK); }
};

TEST_F(DisabledOkTest, FollowsTheEnabledCommands) {
    TDialogFixture f;
    THeadlessDriver& d = f.H.Driver;
    bool openAfterAltO = false;
    TView* afterTwoTabs = nullptr;
    uint8_t disabledText = 0, enabledText = 0;
    d.Key(kbAltO);
    f.Check([&] {
        openAfterAltO = f.Open();
        disabledText = d.AttrAt(31, 14);
    });
    d.Key(kbTab);
    d.Key(kbTab);
    f.Check([&] {
        afterTwoTabs = f.Time.Dialog->Current;
        TView::EnableCommand(cmOK);
    });
    // The next idle pass tells the views that the commands changed.
    f.Check([&] { enabledText = d.AttrAt(31, 14); });
    d.Key(kbAltO);
    f.RunDialog();
    EXPECT_TRUE(openAfterAltO);
    EXPECT_EQ(disabledText, 0x78);
    // Tab passes over the disabled button.
    EXPECT_EQ(afterTwoTabs, f.Time.Cancel);
    EXPECT_EQ(enabledText, 0x20);
    EXPECT_EQ(f.Result, cmOK);
}

// Records the broadcasts that reach it.
class TBroadcastRecorder : public TView {
  public:
    TBroadcastRecorder() : TView(TRect(1, 1, 2, 2)) { EventMask |= evBroadcast; }
    void HandleEvent(TEvent& event) override {
        if (event.What == evBroadcast) Heard.push_back(event.Message.Command);
    }
    std::vector<uint16_t> Heard;
};

TEST(ButtonBroadcastTest, TellsTheOwnerInsteadOfPuttingACommand) {
    constexpr uint16_t cmGo = 1200;
    THarness h;
    TControlsTestApp app(h.Driver);
    TDialog dialog(TRect(0, 0, 30, 8), "Go");
    auto* recorder = new TBroadcastRecorder;
    dialog.Insert(recorder);
    dialog.Insert(new TButton(TRect(10, 4, 20, 6), "~G~o", cmGo, bfBroadcast));
    bool open = false;
    h.Driver.Key(kbAltG);
    h.Driver.Advance(500);
    h.Driver.Then([&] { open = dialog.Owner != nullptr; });
    app.Modal = [&] { app.ExecView(&dialog); };
    app.PutEvent(TEvent::Command(evCommand, cmRunModal));
    app.Run();
    EXPECT_TRUE(open);
    EXPECT_NE(std::find(recorder->Heard.begin(), recorder->Heard.end(), cmGo),
              recorder->Heard.end());
    EXPECT_EQ(app.Commands, std::vector<uint16_t>{cmRunModal});
}

}  // namespace
