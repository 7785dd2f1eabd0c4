// Writing through the tree: clipping by the owners and by the views in front, shadows, and
// whether a view can be seen at all.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "tests/platform/views/view_test_root.h"

namespace {

// Insertion hands the view to its owner and draws it at once where it can be seen. Tests that look
// at a later write therefore clear the screen first.
class WriteTest : public testing::Test {
  protected:
    // Inserts a view into root (or owner) and returns it, for short set-ups.
    template <typename T>
    T* Add(T* view, TGroup* owner = nullptr) {
        (owner != nullptr ? owner : static_cast<TGroup*>(&root))->Insert(view);
        // The view comes back with its own type, so a test can still reach members such as Draws.
        return view;
    }

    TTestRoot root{20, 6};
};

// The view lies at (5, 2)-(12, 7) on the screen, but its group ends at column 8 and row 4, so only
// columns 5 to 7 of rows 2 and 3 are filled.
TEST_F(WriteTest, InsertDrawsTheViewAndTheOwnerClipsIt) {
    auto* group = Add(new TGroup(TRect(2, 1, 8, 4)));
    Add(new TLetterView(TRect(3, 1, 10, 6), 'V', 0x1E), group);
    EXPECT_EQ(root.Row(1), "....................");
    EXPECT_EQ(root.Row(2), ".....VVV............");
    EXPECT_EQ(root.Row(3), ".....VVV............");
    EXPECT_EQ(root.Row(4), "....................");
    EXPECT_EQ(root.Row(5), "....................");
    // An attribute takes two digits, so position 10 is cell 5: three cells of the view, then one
    // left untouched.
    EXPECT_EQ(root.Attrs(2).substr(10, 8), "1E1E1E07");
}

// Coordinates are relative to the view, which is 4 cells wide and 2 high. A write that starts left
// of it loses its first cells, and one that runs past the right edge is cut: from x = 2 only "lo"
// of the text fits.
TEST_F(WriteTest, WritesAreClippedToTheViewItself) {
    auto* view = Add(new TLetterView(TRect(4, 1, 8, 3), 'a'));
    root.Clear();
    view->WriteChar(-3, 0, 'x', 0x07, INT_MAX);  // runs over both edges
    view->WriteStr(2, 1, "long text", 0x07);
    view->WriteChar(0, 2, 'y', 0x07, 4);   // below the view
    view->WriteChar(0, -1, 'y', 0x07, 4);  // above it
    EXPECT_EQ(root.Row(0), "....................");
    EXPECT_EQ(root.Row(1), "....xxxx............");
    EXPECT_EQ(root.Row(2), "......lo............");
    EXPECT_EQ(root.Row(3), "....................");
}

// WriteBuf takes a new row of cells from the buffer for each line, so 3 by 2 needs all six cells.
// WriteLine repeats the same two cells on every line. The view is 3 rows high, so a start at y = 2
// leaves room for one.
TEST_F(WriteTest, BlocksAndRepeatedLinesLandRowByRow) {
    auto* view = Add(new TLetterView(TRect(1, 1, 5, 4), 'a'));
    root.Clear();
    const TScreenCell block[] = {{'1', 7}, {'2', 7}, {'3', 7}, {'4', 7}, {'5', 7}, {'6', 7}};
    view->WriteBuf(1, 0, 3, 2, block);
    view->WriteLine(0, 2, 2, 5, block);  // five rows asked, one left in the view
    EXPECT_EQ(root.Row(1), "..123...............");
    EXPECT_EQ(root.Row(2), "..456...............");
    EXPECT_EQ(root.Row(3), ".12.................");
    EXPECT_EQ(root.Row(4), "....................");
}

// Only back and deep are drawn after the clearing, so the dots among their letters mark where B
// and C stand. C is no sibling of deep but of its group, and still has to cut the hole in row 3:
// clipping looks at the views in front at each level on the way up.
TEST_F(WriteTest, ViewsInFrontCoverWhatIsBehindThemAtEveryLevel) {
    auto* back = Add(new TLetterView(TRect(0, 0, 12, 3), 'A'));
    auto* inner = Add(new TGroup(TRect(0, 3, 12, 5)));
    auto* deep = Add(new TLetterView(TRect(0, 0, 12, 2), 'D'), inner);
    Add(new TLetterView(TRect(3, 1, 6, 2), 'B'));   // over back
    Add(new TLetterView(TRect(8, 2, 10, 4), 'C'));  // over back and the group's first row
    root.Clear();
    back->DrawView();
    deep->DrawView();
    EXPECT_EQ(root.Row(0), "AAAAAAAAAAAA........");
    EXPECT_EQ(root.Row(1), "AAA...AAAAAA........");
    EXPECT_EQ(root.Row(2), "AAAAAAAA..AA........");
    EXPECT_EQ(root.Row(3), "DDDDDDDD..DD........");
    EXPECT_EQ(root.Row(4), "DDDDDDDDDDDD........");
}

TEST_F(WriteTest, NothingIsWrittenOutsideAShownTree) {
    struct TCase {
        const char* Name;
        // Builds the set-up in root and returns the view to write with.
        std::function<TView*(TTestRoot&)> Make;
    };
    // Each set-up breaks the way from the view to the screen at another point: no owner, hidden
    // itself, hidden owner, or an owner that was never inserted.
    const TCase cases[] = {
        {"no owner", [](TTestRoot&) { return new TLetterView(TRect(0, 0, 5, 2), 'x'); }},
        {"hidden",
         [](TTestRoot& r) {
             auto* v = new TLetterView(TRect(0, 0, 5, 2), 'x');
             r.Insert(v);
             v->Hide();
             return v;
         }},
        {"hidden owner",
         [](TTestRoot& r) {
             auto* g = new TGroup(TRect(0, 0, 10, 4));
             auto* v = new TLetterView(TRect(0, 0, 5, 2), 'x');
             g->Insert(v);
             r.Insert(g);
             g->Hide();
             return v;
         }},
        {"owner not in the screen's tree",
         [](TTestRoot&) {
             auto* g = new TGroup(TRect(0, 0, 10, 4));
             auto* v = new TLetterView(TRect(0, 0, 5, 2), 'x');
             g->Insert(v);
             return v;
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTestRoot r(20, 6);
        TView* view = c.Make(r);
        r.Clear();
        view->WriteChar(0, 0, 'x', 0x07, 5);
        // Draw is called directly, because DrawView would skip a view that is not exposed and the
        // clipping of the writes themselves would go untested.
        view->Draw();
        EXPECT_EQ(r.Row(0), "....................");
        EXPECT_FALSE(view->Exposed());
        // What the root does not own goes here.
        TView* loose = view;
        while (loose->Owner != nullptr && loose->Owner != &r) loose = loose->Owner;
        // The climb ends either just below r, which then deletes the view itself, or at a view
        // without an owner. That one is the view or its stray group, and deleting the group takes
        // the view with it.
        if (loose->Owner == nullptr) delete loose;
    }
}

TEST_F(WriteTest, ExposedWhenAnyCellCanBeSeen) {
    struct TCase {
        const char* Name;
        TRect Bounds;  // of the view inside a group at (4, 1)-(14, 5)
        TRect Front;   // a root view in front of the group
        bool Exposed;
    };
    // Inside the group (0, 0)-(3, 2) is (4, 1)-(7, 3) on the screen: a front view ending at column
    // 6 leaves one column in sight, one ending at 7 leaves none. In the fifth case the owner cuts
    // the view to screen columns 12 and 13, which the front view covers. A front view at (15, 0)
    // lies clear of the group.
    const TCase cases[] = {
        {"in the open", {0, 0, 3, 2}, {15, 0, 16, 1}, true},
        {"partly covered", {0, 0, 3, 2}, {4, 1, 6, 3}, true},
        {"covered by one view at the root", {0, 0, 3, 2}, {4, 1, 7, 3}, false},
        {"outside the owner", {10, 0, 13, 2}, {15, 0, 16, 1}, false},
        {"partly outside the owner, rest covered", {8, 0, 12, 2}, {12, 1, 14, 3}, false},
        {"empty", {1, 1, 1, 2}, {15, 0, 16, 1}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTestRoot r(20, 6);
        auto* group = new TGroup(TRect(4, 1, 14, 5));
        r.Insert(group);
        auto* view = new TLetterView(c.Bounds, 'x');
        group->Insert(view);
        r.Insert(new TLetterView(c.Front, 'F'));
        EXPECT_EQ(view->Exposed(), c.Exposed);
        // Insertion may already have drawn the view, so the count starts afresh and shows whether
        // DrawView alone reaches Draw.
        view->Draws = 0;
        view->DrawView();
        EXPECT_EQ(view->Draws, c.Exposed ? 1 : 0);
    }
}

// The chain of owners ends in a group with no screen to write to. Draws is not reset here, so the
// zero also says that inserting the view drew nothing.
TEST_F(WriteTest, ARootWithoutAScreenShowsNothing) {
    TGroup offScreen(TRect(0, 0, 10, 4));
    auto* view = new TLetterView(TRect(0, 0, 5, 2), 'x');
    offScreen.Insert(view);
    EXPECT_FALSE(view->Exposed());
    view->DrawView();
    EXPECT_EQ(view->Draws, 0);
}

// The shadow is the box moved 2 columns right and 1 row down, (4, 2)-(8, 4), less what the box
// covers itself. It changes the attribute to 08 and leaves the letters. In row 2 that is columns 6
// and 7, in row 3 columns 4 to 7; front stands in column 7 and keeps its own 2F.
TEST_F(WriteTest, AShadowDarkensWhatLiesBehindItRightAndBelow) {
    auto* back = Add(new TLetterView(TRect(0, 0, 20, 6), 'b', 0x1E));
    auto* box = new TLetterView(TRect(2, 1, 6, 3), 'S', 0x70);
    box->State |= sfShadow;
    Add(box);
    // It has to be inserted after the box: a view behind the box would be darkened like the rest.
    auto* front = Add(new TLetterView(TRect(7, 2, 8, 4), 'F', 0x2F));  // stands in the shadow
    back->DrawView();
    EXPECT_EQ(root.Row(1), "bbSSSSbbbbbbbbbbbbbb");
    EXPECT_EQ(root.Row(2), "bbSSSSbFbbbbbbbbbbbb");
    EXPECT_EQ(root.Row(3), "bbbbbbbFbbbbbbbbbbbb");
    EXPECT_EQ(root.Attrs(1).substr(0, 16), "1E1E707070701E1E");
    EXPECT_EQ(root.Attrs(2).substr(0, 18), "1E1E70707070082F1E");
    EXPECT_EQ(root.Attrs(3).substr(0, 18), "1E1E1E1E0808082F1E");
    EXPECT_EQ(root.Attrs(4).substr(0, 16), "1E1E1E1E1E1E1E1E");

    // Hiding the box brings back the colours under its shadow as well.
    box->Hide();
    EXPECT_EQ(root.Row(2), "bbbbbbbFbbbbbbbbbbbb");
    EXPECT_EQ(root.Attrs(2).substr(0, 18), "1E1E1E1E1E1E1E2F1E");
    EXPECT_EQ(root.Attrs(3).substr(0, 18), "1E1E1E1E1E1E1E2F1E");
    box->Show();
    EXPECT_EQ(root.Attrs(3).substr(0, 18), "1E1E1E1E0808082F1E");
    // The one draw is that of its insertion; hiding and showing the box behind it must not draw it
    // again.
    EXPECT_EQ(front->Draws, 1);
}

// The shadow would reach from column 3 to column 6 in rows 1 and 2, but the group ends at column
// 6. Column 5 turns to 08, while column 6 keeps the 1E of its neighbour.
TEST_F(WriteTest, AShadowStaysInsideItsOwner) {
    auto* group = Add(new TGroup(TRect(0, 0, 6, 3)));
    Add(new TLetterView(TRect(0, 0, 6, 3), 'g', 0x1E), group);
    auto* box = new TLetterView(TRect(1, 0, 5, 2), 'S', 0x70);
    box->State |= sfShadow;
    Add(box, group);
    Add(new TLetterView(TRect(6, 0, 10, 4), 'r', 0x1E));
    EXPECT_EQ(root.Row(1), "gSSSSgrrrr..........");
    EXPECT_EQ(root.Attrs(1).substr(0, 14), "1E70707070081E");
    EXPECT_EQ(root.Attrs(2).substr(0, 14), "1E1E1E0808081E");
}

// A single cell takes a short way through the clipping (the saver writes one at a time); it
// must land as the same cell of a longer write does: behind views in front, in their shadows,
// inside each owner, at every level.
TEST(WriteCellTest, OneCellLandsAsInARow) {
    // Two identical trees are built, one written in whole rows and one cell by cell, so that the
    // screens can be compared directly.
    struct TTree {
        TTestRoot Root{20, 6};
        TLetterView* Target = nullptr;
    };
    auto build = [](TTree& t) {
        auto* group = new TGroup(TRect(1, 1, 19, 6));
        t.Root.Insert(group);
        // The target sticks out over the group's upper and left edges by one cell, so the owner
        // has to clip single cells too.
        t.Target = new TLetterView(TRect(-1, -1, 17, 5), 't', 0x1E);
        group->Insert(t.Target);
        auto* box = new TLetterView(TRect(2, 1, 6, 3), 'S', 0x70);
        box->State |= sfShadow;
        group->Insert(box);
        group->Insert(new TLetterView(TRect(9, 0, 11, 2), 'F', 0x2F));
        auto* outer = new TLetterView(TRect(14, 3, 17, 4), 'O', 0x4F);
        outer->State |= sfShadow;
        t.Root.Insert(outer);
    };
    TTree rows, cells;
    build(rows);
    build(cells);
    // The target is 18 by 6, so the loop starts one cell before it and ends one past it on every
    // side. The row write covers the same cells, 20 from x = -1 to 18.
    for (int y = -1; y <= 6; ++y) {
        rows.Target->WriteChar(-1, y, '#', 1, 20);
        for (int x = -1; x <= 18; ++x) cells.Target->WriteChar(x, y, '#', 1, 1);
    }
    for (int y = 0; y < 6; ++y) {
        SCOPED_TRACE("row " + std::to_string(y));
        EXPECT_EQ(cells.Root.Row(y), rows.Root.Row(y));
        EXPECT_EQ(cells.Root.Attrs(y), rows.Root.Attrs(y));
    }
    // Two screens on which nothing was written would agree as well; this makes sure that the
    // writes arrived.
    EXPECT_NE(rows.Root.Row(2).find('#'), std::string::npos);
}

}  // namespace
