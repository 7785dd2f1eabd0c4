// The desktop: its background and the window order that cmNext and cmPrev walk.
#include <gtest/gtest.h>

#include <string>

#include "platform/views/desktop.h"
#include "tests/platform/views/view_test_root.h"

namespace {

class TPaletteRoot : public TTestRoot {
  public:
    TPaletteRoot() : TTestRoot(20, 6) {}
    const TPalette* GetPalette() const override {
        // Static, as the returned pointer must stay valid after the call. The background is drawn
        // with the first entry, 0x71.
        static constexpr uint8_t entries[] = {0x71, 0x1F};
        static constexpr TPalette palette(entries);
        return &palette;
    }
};

TEST(DeskTopTest, BackgroundFillsItWithThePattern) {
    TPaletteRoot root;
    // Covers rows 1 to 4 of the root's six, so rows 0 and 5 must keep the root's own dots.
    auto* desk = new TDeskTop(TRect(0, 1, 20, 5));
    root.Insert(desk);
    ASSERT_NE(desk->Background, nullptr);
    EXPECT_EQ(desk->Background->Owner, desk);
    EXPECT_EQ(desk->Background->GetBounds(), desk->GetExtent());
    EXPECT_EQ(root.Row(0), std::string(20, '.'));
    for (int y = 1; y < 5; ++y) {
        SCOPED_TRACE(y);
        EXPECT_EQ(root.Row(y), std::string(20, static_cast<char>(TDeskTop::defaultPattern)));
        // Two hex digits a cell: these four characters are the first two cells.
        EXPECT_EQ(root.Attrs(y).substr(0, 4), "7171");
    }
    EXPECT_EQ(root.Row(5), std::string(20, '.'));
}

// A window-like group: selectable, brought to the front when selected.
TGroup* Window(char letter, int x) {
    auto* window = new TGroup(TRect(x, 0, x + 4, 2));
    window->Options |= ofTopSelect;
    // The letter view has to be the window's first view, as Order reads the letter from there.
    window->Insert(new TLetterView(TRect(0, 0, 4, 2), letter));
    return window;
}

class DeskTopOrderTest : public testing::Test {
  protected:
    void SetUp() override {
        root.Insert(desk);
        // Windows a, b and c start at columns 0, 2 and 4 and are four wide, so neighbours overlap
        // by two columns and the drawn row shows which one is in front.
        for (int i = 0; i < 3; ++i) desk->Insert(Window(static_cast<char>('a' + i), 2 * i));
    }
    // The desktop's views from the back, by letter ('-' for the background), then the current.
    std::string Order() const {
        std::string order;
        for (TView* view : desk->Views()) {
            // The background is no group, so the cast gives null and it is written as '-'.
            auto* group = dynamic_cast<TGroup*>(view);
            order +=
                group != nullptr ? static_cast<TLetterView*>(group->Views().front())->Letter : '-';
        }
        // The casts are unchecked: the current view must be one of the windows, not the
        // background.
        return order + " " +
               static_cast<TLetterView*>(static_cast<TGroup*>(desk->Current)->Views().front())
                   ->Letter;
    }
    // Sends the command straight to the desktop, checks that it was consumed and returns the order
    // it left.
    std::string Command(uint16_t command) {
        TEvent event = TEvent::Command(evCommand, command);
        desk->HandleEvent(event);
        EXPECT_EQ(event.What, evNothing);
        return Order();
    }

    TTestRoot root{20, 6};
    TDeskTop* desk = new TDeskTop(TRect(0, 0, 20, 6));
};

// The window just above the background moves to the front and becomes current, so three windows
// are back in their first order after three commands.
TEST_F(DeskTopOrderTest, NextBringsTheBackMostWindowForward) {
    ASSERT_EQ(Order(), "-abc c");
    EXPECT_EQ(Command(cmNext), "-bca a");
    EXPECT_EQ(Command(cmNext), "-cab b");
    EXPECT_EQ(Command(cmNext), "-abc c");
    EXPECT_EQ(root.Row(0).substr(0, 8), "aabbcccc");
}

TEST_F(DeskTopOrderTest, PrevSendsTheCurrentWindowToTheBack) {
    EXPECT_EQ(Command(cmPrev), "-cab b");
    EXPECT_EQ(Command(cmPrev), "-bca a");
    // With a in front and b at the back, a covers columns 0 to 3 and c covers 4 to 7, which hides
    // b, at 2 to 5, completely.
    EXPECT_EQ(root.Row(0).substr(0, 8), "aaaacccc");
}

}  // namespace
