// Windows: closing by the frame's icon, on the desktop and when run modally.
#include <gtest/gtest.h>

#include <string>

#include "tests/platform/controls/controls_test_app.h"

namespace {

// A window that reports its destruction.
class TTrackedWindow : public TWindow {
  public:
    TTrackedWindow(const TRect& bounds, bool& deleted) : TWindow(bounds, "W"), deleted_(deleted) {}
    ~TTrackedWindow() override { deleted_ = true; }

  private:
    bool& deleted_;
};

std::string Desktop(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "░";
    return text;
}

// Both windows on the desktop; the front one, inserted last, is the active one. On the
// screen the back window's top row is row 3 and the front one's row 5.
class WindowCloseTest : public testing::Test {
  protected:
    WindowCloseTest() {
        DeskTop->Insert(new TTrackedWindow(TRect(2, 2, 22, 8), backDeleted));
        DeskTop->Insert(new TTrackedWindow(TRect(30, 4, 50, 10), frontDeleted));
    }

    THarness H;
    TControlsTestApp App{H.Driver};
    bool backDeleted = false;
    bool frontDeleted = false;
};

TEST_F(WindowCloseTest, TheIconOfTheActiveWindowClosesIt) {
    H.Driver.Click({33, 5});
    App.Run();
    EXPECT_TRUE(frontDeleted);
    EXPECT_FALSE(backDeleted);
    // What the window covered, its shadow included, shows again.
    EXPECT_EQ(H.Driver.TextAt(30, 5, 22), Desktop(22));
    EXPECT_EQ(H.Driver.TextAt(32, 11, 20), Desktop(20));
}

TEST_F(WindowCloseTest, AClickWhereAnInactiveWindowWouldHaveItsIconOnlySelectsIt) {
    H.Driver.Click({5, 3});
    App.Run();
    EXPECT_FALSE(backDeleted);
    EXPECT_FALSE(frontDeleted);
    EXPECT_EQ(H.Driver.TextAt(2, 3, 5), "╔═[■]");
}

TEST(ModalWindowTest, TheIconEndsTheModalLoopWithCancel) {
    THarness h;
    TControlsTestApp app(h.Driver);
    TWindow window(TRect(10, 5, 40, 15), "Modal");
    uint16_t result = 0;
    bool open = true;
    // The window lies in the program at (10, 5): its icon is at column 13.
    h.Driver.Click({13, 5});
    h.Driver.Advance(500);
    h.Driver.Then([&] { open = window.Owner != nullptr; });
    app.Modal = [&] { result = app.ExecView(&window); };
    app.PutEvent(TEvent::Command(evCommand, cmRunModal));
    app.Run();
    EXPECT_FALSE(open);
    EXPECT_EQ(result, cmCancel);
}

}  // namespace
