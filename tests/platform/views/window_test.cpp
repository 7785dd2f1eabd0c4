// Windows: closing by the frame's icon, on the desktop and when run modally.
#include <gtest/gtest.h>

#include <string>

#include "platform/views/desktop.h"
#include "platform/views/window.h"
#include "tests/platform/views/view_test_root.h"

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
    return std::string(static_cast<std::size_t>(count),
                       static_cast<char>(TDeskTop::defaultPattern));
}

void Click(TTestRoot& root, TPoint where) {
    root.Script(TEvent::MouseAt(evMouseDown, where, mbLeftButton));
    root.Script(TEvent::MouseAt(evMouseUp, where, mbLeftButton));
}

// A desktop over rows 1 to 12 with both windows on it; the front one, inserted last, is the
// active one. On the screen the back window's top row is row 3 and the front one's row 5.
class WindowCloseTest : public testing::Test {
  protected:
    WindowCloseTest() {
        root.Insert(desk);
        desk->Insert(new TTrackedWindow(TRect(2, 2, 22, 8), backDeleted));
        desk->Insert(new TTrackedWindow(TRect(30, 4, 50, 10), frontDeleted));
    }

    // Hands the scripted events, and what the views put back, to the root in order.
    void Play() {
        while (!root.ScriptDone()) {
            TEvent event;
            root.GetEvent(event);
            root.HandleEvent(event);
        }
    }

    TTestRoot root{60, 14};
    TDeskTop* desk = new TDeskTop(TRect(0, 1, 60, 13));
    bool backDeleted = false;
    bool frontDeleted = false;
};

TEST_F(WindowCloseTest, TheIconOfTheActiveWindowClosesIt) {
    ASSERT_NE(root.Row(5).substr(30, 22), Desktop(22));
    Click(root, {33, 5});
    Play();
    EXPECT_TRUE(frontDeleted);
    EXPECT_FALSE(backDeleted);
    // What the window covered, its shadow included, shows again.
    EXPECT_EQ(root.Row(5).substr(30, 22), Desktop(22));
    EXPECT_EQ(root.Row(11).substr(32, 20), Desktop(20));
}

TEST_F(WindowCloseTest, AClickOnAnInactiveIconOnlySelects) {
    Click(root, {5, 3});
    Play();
    EXPECT_FALSE(backDeleted);
    EXPECT_FALSE(frontDeleted);
    EXPECT_EQ(root.Row(3).substr(2, 5), "\xC9\xCD[\xFE]");
}

// Under a root without a palette an application entry shows as its own number: the frame of
// the selected window is its colour 2, application entry 9, 17 or 25.
TEST(WindowLookTest, TheFrameTakesTheColoursOfTheWindowsPalette) {
    const struct {
        const char* Name;
        uint8_t Palette;
        const char* FrameAttr;  // as the root shows it, two hex digits
    } cases[] = {
        {"blue", wpBlueWindow, "09"},
        {"cyan", wpCyanWindow, "11"},
        {"grey", wpGrayWindow, "19"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TTestRoot root(30, 10);
        auto* window = new TWindow(TRect(2, 1, 22, 8), "W");
        window->Palette = c.Palette;
        root.Insert(window);
        EXPECT_EQ(root.Attrs(1).substr(4, 2), c.FrameAttr);
    }
}

TEST(ModalWindowTest, TheIconEndsTheModalLoopWithCancel) {
    TTestRoot root(60, 20);
    TInputEndsWithScript inputEnds(root);
    TWindow window(TRect(10, 5, 40, 15), "Modal");
    // The window lies in the root at (10, 5): its icon is at column 13.
    Click(root, {13, 5});
    root.Script(TEvent::Key(kbEnter));  // never read: the click ends the loop, not the input
    EXPECT_EQ(root.ExecView(&window), cmCancel);
    EXPECT_FALSE(root.ScriptDone());
    EXPECT_EQ(window.Owner, nullptr);
}

}  // namespace
