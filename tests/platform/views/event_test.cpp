// Event routing through a group (phases, the pointer, broadcasts) and the modal loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/views/view_test_root.h"

namespace {

// Writes "<name><phase>" to a shared log for each event it gets, and clears it when told to.
class TLogView : public TView {
  public:
    TLogView(const TRect& r, char name, std::string& log, uint16_t options = 0, bool clears = false)
        : TView(r), Name(name), Clears(clears), log_(log) {
        // Added to the options and event mask that TView sets, so the view keeps its default
        // behaviour.
        Options |= options;
        EventMask |= evBroadcast;
    }
    void HandleEvent(TEvent& event) override {
        // Indexed by the numeric value of the owner's Phase, so the order of these characters must
        // follow that enumeration.
        static constexpr char phases[] = {'f', '<', '>'};  // focused, pre, post
        log_ += Name;
        log_ += Owner != nullptr ? phases[static_cast<int>(Owner->Phase)] : '?';
        // Cleared after logging, so the view that takes an event still appears in the log.
        if (Clears) ClearEvent(event);
    }

    char Name;
    bool Clears;

  private:
    // Refers to the test's string, which must outlive the view. The fixture declares log before
    // root, so root and the views it owns are destroyed first.
    std::string& log_;
};

class RoutingTest : public testing::Test {
  protected:
    TLogView* Add(const TRect& r, char name, uint16_t options = 0) {
        auto* view = new TLogView(r, name, log, options);
        root.Insert(view);
        return view;
    }
    // Takes the event by value, so a handler that clears it does not affect the caller. The log is
    // emptied first and holds the trace of this one delivery.
    std::string Deliver(TEvent event) {
        log.clear();
        root.HandleEvent(event);
        return log;
    }

    std::string log;
    TTestRoot root;
};

TEST_F(RoutingTest, KeysGoPreThenFocusedThenPost) {
    // Inserted before the pre-process view on purpose: the phase, not the insertion order, decides
    // who is asked first.
    TLogView* post = Add({0, 0, 1, 1}, 'q', ofPostProcess);
    TLogView* pre = Add({1, 0, 2, 1}, 'p', ofPreProcess);
    Add({2, 0, 3, 1}, 'o');  // neither current nor pre/post: never asked
    TLogView* focused = Add({3, 0, 4, 1}, 'f', ofSelectable);
    ASSERT_EQ(root.Current, focused);

    struct TCase {
        const char* Name;
        TLogView* Clearer;
        std::string Expected;
    };
    // Read the traces in pairs: "p<ffq>" is p in the pre phase, f in the focused phase and q in
    // the post phase. If q takes the event the trace is the same as when nobody does, since q is
    // asked last.
    const TCase cases[] = {
        {"nobody takes it", nullptr, "p<ffq>"},
        {"pre-process takes it", pre, "p<"},
        {"the focused view takes it", focused, "p<ff"},
        {"post-process takes it", post, "p<ffq>"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Sets all three flags anew, which also undoes the previous case; a null Clearer matches
        // no view.
        for (TLogView* v : {post, pre, focused}) v->Clears = v == c.Clearer;
        EXPECT_EQ(Deliver(TEvent::Key(kbEnter)), c.Expected);
        EXPECT_EQ(Deliver(TEvent::Command(evCommand, cmOK)), c.Expected);
    }
}

TEST_F(RoutingTest, ADisabledOrUninterestedViewGetsNoKeys) {
    TLogView* focused = Add({0, 0, 1, 1}, 'f', ofSelectable);
    focused->State |= sfDisabled;
    EXPECT_EQ(Deliver(TEvent::Key(kbEnter)), "");
    // The complement is computed as an int, so it is cast back to the 16 bits of State.
    focused->State &= static_cast<uint16_t>(~sfDisabled);
    // Replaces the whole mask: the view is enabled and focused again, so only the missing key bit
    // can keep the key away.
    focused->EventMask = evCommand;
    EXPECT_EQ(Deliver(TEvent::Key(kbEnter)), "");
    EXPECT_EQ(Deliver(TEvent::Command(evCommand, cmOK)), "ff");
}

TEST_F(RoutingTest, TheMouseGoesToTheFrontMostViewUnderIt) {
    // Covers columns 0 to 5 and rows 0 to 2, while b covers 4 to 9 and 1 to 3. They share columns
    // 4 and 5 on rows 1 and 2, where b, inserted later, is in front.
    Add({0, 0, 6, 3}, 'a');
    TLogView* b = Add({4, 1, 10, 4}, 'b');
    // Covers every tested point and lies in front of the others, so an 'h' in a trace would mean
    // that hidden views get the mouse.
    TLogView* hidden = Add({0, 0, 20, 8}, 'h');
    hidden->Hide();
    struct TCase {
        const char* Name;
        TPoint Where;
        std::string Expected;
    };
    const TCase cases[] = {
        {"only the back view", {1, 1}, "af"},
        {"both: the front one", {5, 2}, "bf"},
        {"only the front one", {9, 3}, "bf"},
        {"nobody", {15, 6}, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Deliver(TEvent::MouseAt(evMouseDown, c.Where, mbLeftButton)), c.Expected);
    }

    // A front view that does not want the event class lets it through; a disabled one keeps
    // it from the views behind.
    b->EventMask = evKeyDown;
    EXPECT_EQ(Deliver(TEvent::MouseAt(evMouseDown, {5, 2}, mbLeftButton)), "af");
    // The mask takes presses again, so only the disabled state is left to explain the empty trace.
    b->EventMask = evMouseDown;
    b->State |= sfDisabled;
    EXPECT_EQ(Deliver(TEvent::MouseAt(evMouseDown, {5, 2}, mbLeftButton)), "");
}

TEST_F(RoutingTest, PositionsAreScreenCoordinatesAtEveryLevel) {
    auto* group = new TGroup(TRect(5, 2, 15, 6));
    root.Insert(group);
    group->Insert(new TLogView({0, 0, 3, 1}, 'g', log));
    // The group's origin (5, 2) plus the view's (0, 0) gives this screen position. The point (0,
    // 0) below would hit only if the view's own coordinates were taken for the screen's.
    EXPECT_EQ(Deliver(TEvent::MouseAt(evMouseDown, {5, 2}, mbLeftButton)), "gf");
    EXPECT_EQ(Deliver(TEvent::MouseAt(evMouseDown, {0, 0}, mbLeftButton)), "");
}

TEST_F(RoutingTest, BroadcastsReachEveryViewUntilOneTakesIt) {
    Add({0, 0, 1, 1}, 'a');
    TLogView* b = Add({0, 0, 1, 1}, 'b');
    TLogView* c = Add({0, 0, 1, 1}, 'c');
    c->State |= sfDisabled;  // disabled views still hear broadcasts
    // The three views share one cell and all get the broadcast, from the back to the front;
    // position plays no part.
    EXPECT_EQ(Deliver(TEvent::Command(evBroadcast, cmCommandSetChanged)), "afbfcf");
    b->Clears = true;
    EXPECT_EQ(Deliver(TEvent::Command(evBroadcast, cmCommandSetChanged)), "afbf");
}

// A modal group that ends on cmYes and cmNo, refuses to end on cmNo, and counts the events
// that no view took.
class TModal : public TGroup {
  public:
    TModal() : TGroup(TRect(2, 1, 8, 4)) {}
    void HandleEvent(TEvent& event) override {
        // The inner views come first, so a command that one of them clears does not end the modal
        // state.
        TGroup::HandleEvent(event);
        if (event.What == evCommand &&
            (event.Message.Command == cmYes || event.Message.Command == cmNo)) {
            // This only asks for the end. The command is cleared afterwards so that it is not
            // counted in EventError as one that nobody took.
            EndModal(event.Message.Command);
            ClearEvent(event);
        }
    }
    // A refusal here keeps the modal loop running after EndModal(cmNo), and the next event is read
    // as usual.
    bool Valid(uint16_t command) override { return command != cmNo && TGroup::Valid(command); }
    void EventError(TEvent& event) override {
        ++Errors;
        TGroup::EventError(event);
    }
    int Errors = 0;
    bool WasModal = false;
};

class ExecTest : public testing::Test {
  protected:
    TTestRoot root;
    // Built from root, so it has to be declared after it.
    TInputEndsWithScript inputEnds{root};
};

TEST_F(ExecTest, RunsUntilAValidEndAndRestoresCurrent) {
    auto* before = new TLetterView(TRect(0, 0, 1, 1), 'b');
    before->Options |= ofSelectable;
    root.Insert(before);
    // In front of it, so that putting back the current view is more than taking the first.
    auto* front = new TLetterView(TRect(1, 0, 2, 1), 'f');
    front->Options |= ofSelectable;
    root.Insert(front);
    // Makes the view at the back current. A restore that simply took the front-most selectable
    // view would choose "front" and be noticed.
    root.SetCurrent(before, TSelectMode::Normal);
    // Lives on the stack: ExecView inserts it for the run and takes it out again, so root does not
    // come to own it.
    TModal modal;
    TView* currentDuring = nullptr;
    class TProbe : public TView {
      public:
        TProbe(TView*& seen) : TView(TRect(0, 0, 1, 1)), seen_(seen) { Options |= ofSelectable; }
        void HandleEvent(TEvent& event) override {
            if (event.What == evCommand && event.Message.Command == cmOK) {
                // The probe's owner is the modal group and that group's owner is the root, so this
                // records what is current in the root during the run.
                seen_ = Owner->Owner->Current;
                ClearEvent(event);
            }
        }

      private:
        TView*& seen_;
    };
    modal.Insert(new TProbe(currentDuring));

    // Of the five events the key alone goes uncleared, giving Errors == 1. The probe clears cmOK,
    // and the modal group clears cmNo and cmYes itself. cmClose stays in the script, which shows
    // that the loop stopped reading at cmYes.
    root.Script(TEvent::Key(kbEnter));              // taken by nobody
    root.Script(TEvent::Command(evCommand, cmOK));  // the probe looks around
    root.Script(TEvent::Command(evCommand, cmNo));  // refused by Valid
    root.Script(TEvent::Command(evCommand, cmYes));
    root.Script(TEvent::Command(evCommand, cmClose));  // never read
    EXPECT_EQ(root.ExecView(&modal), cmYes);
    EXPECT_EQ(currentDuring, &modal);
    EXPECT_EQ(modal.Errors, 1);
    EXPECT_FALSE(root.ScriptDone());
    EXPECT_EQ(modal.Owner, nullptr);
    EXPECT_FALSE(modal.GetState(sfModal));
    EXPECT_EQ(root.Current, before);
    EXPECT_TRUE(before->GetState(sfFocused));
}

TEST_F(ExecTest, EndModalFromInsideReachesTheModalView) {
    TModal modal;
    class TEnder : public TView {
      public:
        TEnder() : TView(TRect(0, 0, 1, 1)) { Options |= ofSelectable; }
        void HandleEvent(TEvent& event) override {
            // Called on a plain view that is not modal itself; the request has to climb through
            // the owners to the group that ExecView runs.
            if (event.What == evKeyDown) EndModal(cmOK);
        }
    };
    modal.Insert(new TEnder);
    root.Script(TEvent::Key(kbEnter));
    EXPECT_EQ(root.ExecView(&modal), cmOK);
}

TEST_F(ExecTest, TheLoopEndsWithCancelWhenTheInputEnds) {
    TModal modal;
    root.Script(TEvent::Key(kbEnter));
    // The key ends nothing, so the loop finds the input closed and returns cmCancel instead of
    // waiting forever. Running a null view below gives the same answer.
    EXPECT_EQ(root.ExecView(&modal), cmCancel);
    EXPECT_EQ(modal.Owner, nullptr);
    EXPECT_EQ(root.ExecView(nullptr), cmCancel);
}

TEST_F(ExecTest, AnInsertedViewStaysInItsOwner) {
    auto* modal = new TModal;
    // Already inserted before the run, so ExecView must leave it in place afterwards, unlike the
    // modal groups on the stack, which it inserts and removes itself.
    root.Insert(modal);
    root.Script(TEvent::Command(evCommand, cmYes));
    EXPECT_EQ(root.ExecView(modal), cmYes);
    EXPECT_EQ(modal->Owner, &root);
}

TEST_F(ExecTest, MouseEventWaitsForTheMaskOrTheRelease) {
    TLetterView view(TRect(0, 0, 1, 1), 'v');
    root.Insert(&view);
    root.Script(TEvent::MouseAt(evMouseAuto, {2, 3}, mbLeftButton));
    root.Script(TEvent::MouseAt(evMouseMove, {3, 3}, mbLeftButton));
    root.Script(TEvent::MouseAt(evMouseUp, {4, 3}, mbLeftButton));
    TEvent event;
    // The evMouseAuto before it is not in the mask, so it is read and dropped.
    ASSERT_TRUE(view.MouseEvent(event, evMouseMove));
    EXPECT_EQ(event.Mouse.Where, (TPoint{3, 3}));
    // The release gives false, but the event is still filled in, so the caller learns where the
    // button was let go.
    EXPECT_FALSE(view.MouseEvent(event, evMouseMove));
    EXPECT_EQ(event.Mouse.Where, (TPoint{4, 3}));
    EXPECT_FALSE(view.MouseEvent(event, evMouseMove));  // the input has ended
    root.Remove(&view);
}

// A release can be lost (a terminal reports none for the wheel, or misses one): whatever
// shows it was ends the press and is handed on, not swallowed while the view waits.
TEST_F(ExecTest, MouseEventEndsOnKeyCommandOrPress) {
    const struct {
        const char* Name;
        TEvent Event;
    } cases[] = {
        {"key", TEvent::Key(kbAltX)},
        {"command", TEvent::Command(evCommand, cmQuit)},
        {"new press", TEvent::MouseAt(evMouseDown, {5, 1}, mbLeftButton)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TLetterView view(TRect(0, 0, 1, 1), 'v');
        root.Insert(&view);
        // A repeat outside the mask does not end the wait, so the call goes on to the event under
        // test.
        root.Script(TEvent::MouseAt(evMouseAuto, {2, 3}, mbLeftButton));
        root.Script(c.Event);
        root.Script(TEvent::MouseAt(evMouseUp, {4, 3}, mbLeftButton));
        TEvent event;
        EXPECT_FALSE(view.MouseEvent(event, evMouseMove));
        EXPECT_EQ(event.What, c.Event.What);
        // Static state shared by all views; left set, it would carry the ended press over into
        // later tests.
        EXPECT_FALSE(TView::TrackingPress);
        TEvent next;
        // MouseEvent put the event back, so the normal fetch returns it before the release that is
        // still in the script.
        root.GetEvent(next);
        EXPECT_EQ(next.What, c.Event.What);
        EXPECT_EQ(next.KeyDown.KeyCode, c.Event.KeyDown.KeyCode);
        EXPECT_EQ(next.Message.Command, c.Event.Message.Command);
        EXPECT_EQ(next.Mouse.Where, c.Event.Mouse.Where);
        // The root is shared by the cases, and a release left in its script would be the first
        // thing the next one reads.
        root.GetEvent(next);  // the release that came too late
        root.Remove(&view);
    }
}

}  // namespace
