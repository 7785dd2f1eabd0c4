// Groups: insertion order and centring, removal and deletion, focus and Tab order, the
// cursor, and how subviews follow a change of the group's size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/views/view_test_root.h"

namespace {

// Counts destructions, to see who deletes whom.
class TCountedView : public TLetterView {
  public:
    // The counter belongs to the test and is held by reference, so it has to be declared before
    // whatever owns the view and outlive it.
    TCountedView(const TRect& r, int& deaths) : TLetterView(r, 'c'), deaths_(deaths) {}
    ~TCountedView() override { ++deaths_; }

  private:
    int& deaths_;
};

// The option is set before the view reaches a group, because insertion is the moment a group may
// make a selectable view its current one.
TLetterView* Selectable(const TRect& r, char letter) {
    auto* view = new TLetterView(r, letter);
    view->Options |= ofSelectable;
    return view;
}

// Views() lists the views from back to front, while First() gives the front one. Row 1 shows the
// order a, c, b at work: c covers columns 1 and 2, but b starts at column 2 and hides it there, so
// c shows in one cell only. Row 2 lies below a and b, and both cells of c appear.
TEST(GroupTest, InsertPutsEachViewInFront) {
    TTestRoot root;
    auto* a = new TLetterView(TRect(0, 0, 4, 2), 'a');
    auto* b = new TLetterView(TRect(2, 0, 6, 2), 'b');
    auto* c = new TLetterView(TRect(1, 1, 3, 3), 'c');
    root.Insert(a);
    root.Insert(b);
    root.InsertBefore(c, b);  // just behind b
    // Inserting null is allowed and changes nothing: the list checked next still has three views.
    root.Insert(nullptr);
    EXPECT_EQ(root.Views(), (std::vector<TView*>{a, c, b}));
    EXPECT_EQ(root.First(), b);
    EXPECT_EQ(root.Row(0).substr(0, 7), "aabbbb.");
    EXPECT_EQ(root.Row(1).substr(0, 7), "acbbbb.");
    EXPECT_EQ(root.Row(2).substr(0, 7), ".cc....");
}

TEST(GroupTest, CentredViewsAreCentredInTheGroup) {
    struct TCase {
        const char* Name;
        uint16_t Options;
        TRect Bounds;
        TPoint Origin;
    };
    // The leftover space is halved on each centred axis: for the first case (20 - 7) / 2 = 6 and
    // (8 - 3) / 2 = 2. An axis without its flag keeps the coordinate it came with. A view wider
    // than the group gets a negative origin, (20 - 24) / 2 = -2, and so sticks out evenly on both
    // sides.
    const TCase cases[] = {
        {"both ways, odd leftover rounds down", ofCentered, {0, 0, 7, 3}, {6, 2}},
        {"across only", ofCenterX, {1, 4, 8, 5}, {6, 4}},
        {"down only", ofCenterY, {1, 4, 8, 5}, {1, 3}},
        {"wider than the group", ofCenterX, {0, 0, 24, 1}, {-2, 0}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTestRoot root(20, 8);
        auto* view = new TLetterView(c.Bounds, 'x');
        // Insert does the centring, so the flags must be in place before it.
        view->Options |= c.Options;
        root.Insert(view);
        EXPECT_EQ(view->Origin, c.Origin);
        EXPECT_EQ(view->Size, c.Bounds.B - c.Bounds.A);
    }
}

// Both ways of taking a view out must leave the list and the screen alike. They differ in
// ownership: after Remove the view lives on without an owner and belongs to the test, while delete
// unlinks it from its group by itself.
TEST(GroupTest, RemovingOrDeletingAViewRedrawsWhatItCovered) {
    for (const bool deleting : {false, true}) {
        SCOPED_TRACE(deleting ? "delete" : "Remove");
        TTestRoot root;
        auto* back = new TLetterView(TRect(0, 0, 10, 3), 'a');
        auto* top = new TLetterView(TRect(2, 1, 6, 5), 'T');
        root.Insert(back);
        root.Insert(top);
        ASSERT_EQ(root.Row(1).substr(0, 11), "aaTTTTaaaa.");
        if (deleting) {
            delete top;
        } else {
            root.Remove(top);
            EXPECT_EQ(top->Owner, nullptr);
            EXPECT_TRUE(top->GetState(sfVisible));  // its own state, for a later insertion
        }
        EXPECT_EQ(root.Views(), std::vector<TView*>{back});
        EXPECT_EQ(root.Row(1).substr(0, 11), "aaaaaaaaaa.");
        // Where no view lies behind, nothing is drawn.
        EXPECT_EQ(root.Row(3).substr(0, 11), "..TTTT.....");
        // The root no longer owns a removed view and would not delete it; in the other pass it is
        // already gone.
        if (!deleting) delete top;
    }
}

// The two counted views fill columns 1 to 4 of the screen between them, hence "acccca". Deleting
// their group must delete each exactly once, and the view behind must fill the gap again.
TEST(GroupTest, DeletingAGroupDeletesItsViewsAndRedrawsBehindIt) {
    int deaths = 0;
    TTestRoot root;
    root.Insert(new TLetterView(TRect(0, 0, 10, 4), 'a'));
    auto* group = new TGroup(TRect(1, 1, 5, 3));
    group->Insert(new TCountedView(TRect(0, 0, 2, 2), deaths));
    group->Insert(new TCountedView(TRect(2, 0, 4, 2), deaths));
    root.Insert(group);
    ASSERT_EQ(root.Row(1).substr(0, 6), "acccca");
    delete group;
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(root.Views().size(), 1U);
    EXPECT_EQ(root.Row(1).substr(0, 6), "aaaaaa");
}

// A change of order has to reach the screen as well as the list. The views overlap in columns 2
// and 3, so those two cells tell which one is in front: "aaaabb" with a there, "aabbbb" with b.
TEST(GroupTest, MakeFirstBringsAViewToTheFront) {
    TTestRoot root;
    auto* a = new TLetterView(TRect(0, 0, 4, 1), 'a');
    auto* b = new TLetterView(TRect(2, 0, 6, 1), 'b');
    root.Insert(a);
    root.Insert(b);
    a->MakeFirst();
    EXPECT_EQ(root.Views(), (std::vector<TView*>{b, a}));
    EXPECT_EQ(root.Row(0).substr(0, 7), "aaaabb.");
    // Asking for the place a view already holds must leave the order as it is; the call after it
    // then swaps the two.
    a->PutInFrontOf(b);  // already there
    b->PutInFrontOf(a);
    EXPECT_EQ(root.Views(), (std::vector<TView*>{a, b}));
    EXPECT_EQ(root.Row(0).substr(0, 7), "aabbbb.");
}

// Records the focus broadcasts that reach its owner.
class TFocusRecorder : public TView {
  public:
    // Empty bounds keep the recorder from covering any of the letters, and the mask has to admit
    // broadcasts for the focus messages to reach it.
    TFocusRecorder() : TView(TRect(0, 0, 0, 0)) { EventMask |= evBroadcast; }
    void HandleEvent(TEvent& event) override {
        if (event.What != evBroadcast) return;
        // A view being deleted is a TLetterView no more.
        const auto* view = dynamic_cast<TLetterView*>(static_cast<TView*>(event.Message.InfoPtr));
        // A question mark in the log stands for a sender that has no letter to read, so such a
        // message is still recorded instead of dereferencing null.
        const char letter = view != nullptr ? view->Letter : '?';
        if (event.Message.Command == cmReceivedFocus) Log += std::string("+") + letter;
        if (event.Message.Command == cmReleasedFocus) Log += std::string("-") + letter;
    }
    std::string Log;
};

// Six views of one cell each stand in row 0, a at column 0 to f at column 5, and views holds them
// in the same order, so views[0] is a and views[5] is f. The root owns them and the recorder once
// they are inserted; a test that removes one has to delete it.
class FocusTest : public testing::Test {
  protected:
    void SetUp() override {
        root.Insert(recorder);
        // a, c and f can take the focus; b is not selectable, d disabled, e hidden.
        for (char letter : std::string("abcdef")) {
            const TRect r(letter - 'a', 0, letter - 'a' + 1, 1);
            TLetterView* view = letter == 'b' ? new TLetterView(r, letter) : Selectable(r, letter);
            // The states of d and e are changed before insertion, so that neither is fit to take
            // the focus when the root receives it.
            if (letter == 'd') view->State |= sfDisabled;
            if (letter == 'e') view->State &= static_cast<uint16_t>(~sfVisible);
            root.Insert(view);
            views.push_back(view);
        }
    }
    // The cast is unchecked: there must be a current view, and it must be a letter view. The
    // recorder is not selectable and so does not become current.
    char Current() const { return static_cast<TLetterView*>(root.Current)->Letter; }

    TTestRoot root;
    TFocusRecorder* recorder = new TFocusRecorder;
    std::vector<TLetterView*> views;
};

// Selected means current in its own group, focused means that the groups above are focused too.
// The root here has the focus, so both flags must sit on f together and on none of the others.
TEST_F(FocusTest, LastSelectableInsertedIsFocused) {
    EXPECT_EQ(Current(), 'f');
    for (TLetterView* view : views) {
        SCOPED_TRACE(view->Letter);
        const bool current = view->Letter == 'f';
        EXPECT_EQ(view->GetState(sfSelected), current);
        EXPECT_EQ(view->GetState(sfFocused), current);
    }
}

// Starting at f, going forwards wraps to a, then visits c and f; going backwards passes over e and
// d to c, then a, and wraps to f. Five steps go once round the three candidates and on past the
// wrap.
TEST_F(FocusTest, SelectNextSkipsWhatCannotTakeTheFocusAndWraps) {
    struct TCase {
        const char* Name;
        bool Forwards;
        std::string Visits;
    };
    const TCase cases[] = {
        {"forwards", true, "acfac"},
        {"backwards", false, "cafca"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The forward case ends on c, so each case is put back on f first.
        root.SetCurrent(views[5], TSelectMode::Normal);
        std::string visits;
        for (std::size_t i = 0; i < c.Visits.size(); ++i) {
            root.SelectNext(c.Forwards);
            visits += Current();
        }
        EXPECT_EQ(visits, c.Visits);
    }
}

TEST_F(FocusTest, MovingTheFocusTellsTheOwner) {
    // The insertions of the set-up have already left focus messages in the log.
    recorder->Log.clear();
    root.SetCurrent(views[0], TSelectMode::Normal);
    // The old view's release comes before the new view's receipt.
    EXPECT_EQ(recorder->Log, "-f+a");
    EXPECT_FALSE(views[5]->GetState(sfSelected) || views[5]->GetState(sfFocused));
    EXPECT_TRUE(views[0]->GetState(sfSelected) && views[0]->GetState(sfFocused));
}

TEST_F(FocusTest, TheCurrentViewCanRefuseToLetTheFocusGo) {
    class TStubborn : public TLetterView {
      public:
        // With ofValidate set, the view is asked through Valid with cmReleasedFocus before the
        // focus leaves it. Column 9 keeps it clear of the six letters.
        TStubborn() : TLetterView(TRect(9, 0, 10, 1), 's') { Options |= ofSelectable | ofValidate; }
        bool Valid(uint16_t command) override { return command != cmReleasedFocus; }
    };
    auto* stubborn = new TStubborn;
    // Being selectable, it becomes current on insertion, which the refusals below depend on.
    root.Insert(stubborn);
    EXPECT_FALSE(root.FocusNext(true));
    EXPECT_EQ(root.Current, stubborn);
    EXPECT_FALSE(views[0]->Focus());
    EXPECT_EQ(root.Current, stubborn);
}

// With f gone, e and d are in front of c but are hidden and disabled, so c is chosen. Deleting c
// while it is current must pass the focus on in the same way, to a.
TEST_F(FocusTest, RemovingCurrentFocusesTheFrontMost) {
    root.Remove(views[5]);
    EXPECT_EQ(Current(), 'c');
    EXPECT_TRUE(views[2]->GetState(sfFocused));
    delete views[5];
    delete views[2];
    EXPECT_EQ(Current(), 'a');
}

// A click at column 0 hits a. The press that selects a view is normally cleared to evNothing, so
// it does not also act on the view; ofFirstClick lets it through. The plain pass has to come
// first, since the option stays set on a afterwards.
TEST_F(FocusTest, AClickFocusesAndIsUsedUpUnlessFirst) {
    for (const bool firstClick : {false, true}) {
        SCOPED_TRACE(firstClick ? "ofFirstClick" : "plain");
        // Without this the second click would find a already current, and no selection would take
        // place.
        root.SetCurrent(views[5], TSelectMode::Normal);
        if (firstClick) views[0]->Options |= ofFirstClick;
        TEvent click = TEvent::MouseAt(evMouseDown, {0, 0}, mbLeftButton);
        root.HandleEvent(click);
        EXPECT_EQ(Current(), 'a');
        EXPECT_EQ(click.What, firstClick ? evMouseDown : evNothing);
    }
}

TEST(CursorTest, TheFocusedViewPlacesTheScreenCursor) {
    struct TCase {
        const char* Name;
        TPoint Cursor;
        bool Covered;
        bool Shown;
    };
    // The field is 5 cells wide, so x = 5 is the first column outside it. In the last case the
    // cursor falls on screen cell (4, 3), the upper left corner of the covering view.
    const TCase cases[] = {
        {"inside", {2, 1}, false, true},
        {"outside the view", {5, 1}, false, false},
        {"under a view in front", {0, 0}, true, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTestRoot root;
        auto* group = new TGroup(TRect(3, 2, 13, 6));
        auto* field = Selectable(TRect(1, 1, 6, 3), 'i');
        group->Insert(field);
        root.Insert(group);
        // The cover is not selectable, so the field keeps the focus and only the overlap can hide
        // the cursor.
        if (c.Covered) root.Insert(new TLetterView(TRect(4, 3, 6, 4), 'w'));
        field->SetState(sfCursorIns, true);
        field->SetCursor(c.Cursor.X, c.Cursor.Y);
        field->SetState(sfCursorVis, true);
        EXPECT_EQ(root.Screen.CursorVisible, c.Shown);
        if (c.Shown) {
            // The cursor is relative to the field, so both origins are added: (2, 1) lands on (3 +
            // 1 + 2, 2 + 1 + 1) = (6, 4).
            EXPECT_EQ(root.Screen.CursorPos, (TPoint{3 + 1 + c.Cursor.X, 2 + 1 + c.Cursor.Y}));
            EXPECT_TRUE(root.Screen.CursorBlock);
        }
        field->SetState(sfCursorVis, false);
        EXPECT_FALSE(root.Screen.CursorVisible);
    }
}

// The screen has one cursor, shared by all views. Switching it off in an unfocused view, or
// drawing that view, must not touch it; once the focus moves to other, its own cleared flag counts
// and the cursor goes.
TEST(CursorTest, AViewWithoutTheFocusLeavesTheCursorAlone) {
    TTestRoot root;
    auto* focused = Selectable(TRect(0, 0, 4, 1), 'f');
    auto* other = Selectable(TRect(0, 1, 4, 2), 'o');
    // The order matters: the view inserted last gets the focus.
    root.Insert(other);
    root.Insert(focused);
    focused->SetState(sfCursorVis, true);
    ASSERT_TRUE(root.Screen.CursorVisible);
    other->SetState(sfCursorVis, false);
    other->DrawView();
    EXPECT_TRUE(root.Screen.CursorVisible);
    root.SetCurrent(other, TSelectMode::Normal);
    EXPECT_FALSE(root.Screen.CursorVisible);
}

TEST(GrowTest, ChangeBoundsMovesTheEdgesEachViewFollows) {
    struct TCase {
        const char* Name;
        uint8_t GrowMode;
        TRect Expected;  // from (3, 3)-(11, 7) when the group goes from 20 x 10 to 30 x 15
    };
    // Without gfGrowRel an edge that follows moves by the group's own change, +10 across and +5
    // down. The right edge alone goes from 11 to 21 and widens the view; both x edges together
    // shift it and keep its width of 8.
    const TCase cases[] = {
        {"none", 0, {3, 3, 11, 7}},
        {"right edge", gfGrowHiX, {3, 3, 21, 7}},
        {"both x edges", gfGrowLoX | gfGrowHiX, {13, 3, 21, 7}},
        {"bottom edge", gfGrowHiY, {3, 3, 11, 12}},
        {"all edges", gfGrowAll, {13, 8, 21, 12}},
        // Scaled by 3/2 and rounded to the nearest cell: 4.5 -> 5, 16.5 -> 17, 10.5 -> 11.
        {"all, relative", gfGrowAll | gfGrowRel, {5, 5, 17, 11}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTestRoot root(40, 20);
        auto* group = new TGroup(TRect(0, 0, 20, 10));
        auto* view = new TLetterView(TRect(3, 3, 11, 7), 'v');
        view->GrowMode = c.GrowMode;
        group->Insert(view);
        root.Insert(group);
        group->ChangeBounds(TRect(0, 0, 30, 15));
        EXPECT_EQ(view->GetBounds(), c.Expected);
        // The letter at the new upper left corner shows that the view was drawn at the bounds it
        // reports.
        EXPECT_EQ(root.Row(c.Expected.A.Y).substr(static_cast<std::size_t>(c.Expected.A.X), 1),
                  "v");
    }
}

// The right edge would land on 10 - 15 = -5 and the bottom one on 6 - 7 = -1, both before the
// origin. The size stops at 0 instead of turning negative, and the origin stays at (2, 2).
TEST(GrowTest, ShrinkingKeepsAViewWithinItsSizeLimits) {
    TTestRoot root(40, 20);
    auto* group = new TGroup(TRect(0, 0, 20, 10));
    auto* view = new TLetterView(TRect(2, 2, 10, 6), 'v');
    view->GrowMode = gfGrowHiX | gfGrowHiY;
    group->Insert(view);
    root.Insert(group);
    group->ChangeBounds(TRect(0, 0, 5, 3));
    EXPECT_EQ(view->GetBounds(),
              (TRect{2, 2, 2, 2}));  // edges moved by -15, -7; size no less than 0
}

}  // namespace
