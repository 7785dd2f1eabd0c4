// Colour indices resolved through the palettes of a view and its owners.
#include <gtest/gtest.h>

#include <vector>

#include "tests/platform/views/view_test_root.h"

namespace {

// A palette given as data; an empty list stands for "no palette".
class TPaletted {
  public:
    // palette_ is built from the member entries_, not from the parameter, which has been moved
    // from by then.
    explicit TPaletted(std::vector<uint8_t> entries)
        : entries_(std::move(entries)), palette_(entries_) {}
    // A null palette makes MapColor hand the index on unchanged, which differs from a palette that
    // is too short.
    const TPalette* Get() const { return entries_.empty() ? nullptr : &palette_; }

  private:
    // Has to stay above palette_, because members are initialised in declaration order whatever
    // the constructor's list says.
    std::vector<uint8_t> entries_;
    TPalette palette_;
};

class TColorRoot : public TTestRoot {
  public:
    explicit TColorRoot(std::vector<uint8_t> entries) : palette_(std::move(entries)) {}
    const TPalette* GetPalette() const override { return palette_.Get(); }

  private:
    TPaletted palette_;
};

class TColorGroup : public TGroup {
  public:
    TColorGroup(const TRect& r, std::vector<uint8_t> entries)
        : TGroup(r), palette_(std::move(entries)) {}
    const TPalette* GetPalette() const override { return palette_.Get(); }

  private:
    TPaletted palette_;
};

class TColorView : public TView {
  public:
    TColorView(const TRect& r, std::vector<uint8_t> entries)
        : TView(r), palette_(std::move(entries)) {}
    const TPalette* GetPalette() const override { return palette_.Get(); }

  private:
    TPaletted palette_;
};

// One chain from view to root; an empty list leaves that level without a palette.
struct TMapCase {
    const char* Name;
    std::vector<uint8_t> Root, Group, View;
    uint8_t Index;
    uint8_t Expected;
};

TEST(ColorTest, MapColorWalksTheOwnersPalettes) {
    const std::vector<uint8_t> app{0x1E, 0x2F, 0x30};
    // Entries count from 1. In the first case index 1 gives 2 in the view, entry 2 of the group
    // gives 1, and entry 1 of the root gives 0x1E. A 0 met at a level with a palette gives
    // errorAttr, while 0 with no palette anywhere stays 0.
    const TMapCase cases[] = {
        {"each level maps", app, {3, 1}, {2}, 1, 0x1E},
        {"a view without a palette passes the index on", app, {3, 1}, {}, 1, 0x30},
        {"a group without a palette passes the index on", app, {}, {2}, 1, 0x2F},
        {"no palette at all: the index is the attribute", {}, {}, {}, 0x4A, 0x4A},
        {"index beyond the view's palette", app, {3, 1}, {2}, 2, errorAttr},
        {"index beyond the root's palette", app, {5}, {}, 1, errorAttr},
        {"an entry of 0", app, {3, 1}, {0, 1}, 1, errorAttr},
        {"an entry of 0 at an owner", app, {0}, {1}, 1, errorAttr},
        {"an entry of 0 at the root", {0x1E, 0x00}, {}, {}, 2, errorAttr},
        {"index 0", app, {}, {}, 0, errorAttr},
        {"index 0 and no palette", {}, {}, {}, 0, 0},
        {"the last entry of the palette", app, {}, {}, 3, 0x30},
    };
    for (const TMapCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TColorRoot root(c.Root);
        auto* group = new TColorGroup(TRect(0, 0, 10, 5), c.Group);
        auto* view = new TColorView(TRect(0, 0, 3, 1), c.View);
        root.Insert(group);
        group->Insert(view);
        EXPECT_EQ(view->MapColor(c.Index), c.Expected);
    }
}

TEST(ColorTest, GetColorMapsBothBytesAndLeavesAZeroHighByteZero) {
    TColorRoot root({0x1E, 0x2F, 0x30});
    auto* view = new TColorView(TRect(0, 0, 3, 1), {3, 2, 9});
    root.Insert(view);
    // High byte: 2 -> 2 -> 0x2F. Low byte: 1 -> 3 -> 0x30.
    EXPECT_EQ(view->GetColor(0x0201), 0x2F30);
    // A high byte of 0 is not looked up, or it would come out as errorAttr.
    EXPECT_EQ(view->GetColor(0x0002), 0x002F);
    EXPECT_EQ(view->GetColor(0x0103), 0x30CF);  // 9 lies beyond the root's three entries
}

TEST(ColorTest, WritingTurnsTheColourIndexIntoTheAttribute) {
    TColorRoot root({0x1E, 0x2F, 0x30});
    auto* view = new TColorView(TRect(1, 0, 4, 1), {3, 7});
    root.Insert(view);
    // Index 1 maps to 3 and then to 0x30. Index 2 on the next line maps to 7, beyond the root's
    // three entries, so "yz" gets 0xCF. The cells on both sides keep the root's own 07.
    view->WriteChar(0, 0, 'x', 1, 1);
    view->WriteStr(1, 0, "yz", 2);
    EXPECT_EQ(root.Row(0).substr(0, 5), ".xyz.");
    EXPECT_EQ(root.Attrs(0).substr(0, 10), "0730CFCF07");
}

}  // namespace
