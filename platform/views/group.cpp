/*
 * Manages a list of subviews ordered back to front; drawing follows that order and mouse hits
 * search it in reverse. SetCurrent moves Current together with the sfSelected and sfFocused bits,
 * and inserting, removing, hiding and cycling views rely on it. HandleEvent sends focused events
 * through three phases, mouse events to one view and the rest to all. ExecView makes a view modal
 * and runs its Execute, whose loop here ends once EndModal has set EndState and Valid agrees.
 */
#include "platform/views/group.h"

#include <algorithm>

namespace {

bool CanTakeFocus(const TView& view) {
    return (view.Options & ofSelectable) != 0 && view.GetState(sfVisible) &&
           !view.GetState(sfDisabled);
}

}  // namespace

TGroup::TGroup(const TRect& bounds) : TView(bounds) {
    Options |= ofSelectable;
    // The group accepts every event kind, since RouteTo in its owner would otherwise drop events
    // that a subview wants.
    EventMask = 0xFFFF;
}

TGroup::~TGroup() {
    // Done here and not left to ~TView, where calls no longer reach the TGroup overrides. The
    // owner repaints the area and passes on its current view while this group is still whole.
    if (Owner != nullptr) Hide();
    // The subviews go without redrawing each other or handing the focus round among
    // themselves: the whole group is going.
    State = static_cast<uint16_t>(State & ~sfVisible);
    Current = nullptr;
    while (!views_.empty()) {
        TView* view = views_.back();
        delete view;
        // ~TView normally takes the view out of the list through Remove; this covers the case
        // where it did not, so the loop always advances.
        if (!views_.empty() && views_.back() == view) views_.pop_back();
    }
}

void TGroup::Insert(TView* view) {
    InsertBefore(view, nullptr);
}

void TGroup::InsertBefore(TView* view, TView* target) {
    // A view already in this group keeps its place; PutInFrontOf is the way to reorder it.
    if (view == nullptr || view == this || view->Owner == this) return;
    if (view->Owner != nullptr) view->Owner->Remove(view);
    // A target from another group counts as none, so the view goes to the front.
    if (target != nullptr && target->Owner != this) target = nullptr;
    // A view 30 wide in a group 80 wide gets X = (80 - 30) / 2 = 25.
    if ((view->Options & ofCenterX) != 0) view->Origin.X = (Size.X - view->Size.X) / 2;
    if ((view->Options & ofCenterY) != 0) view->Origin.Y = (Size.Y - view->Size.Y) / 2;

    // Focused while still hidden, so that it is drawn once, in its final state.
    const bool visible = view->GetState(sfVisible);
    view->State = static_cast<uint16_t>(view->State & ~sfVisible);
    view->Owner = this;
    const auto at =
        target != nullptr ? std::find(views_.begin(), views_.end(), target) : views_.end();
    views_.insert(at, view);
    // CanTakeFocus would fail here because sfVisible has just been cleared, so the saved flag is
    // tested instead.
    if ((view->Options & ofSelectable) != 0 && !view->GetState(sfDisabled) && visible)
        SetCurrent(view, TSelectMode::Normal);
    if (visible) view->Show();
}

void TGroup::Remove(TView* view) {
    if (view == nullptr || view->Owner != this) return;
    const bool visible = view->GetState(sfVisible);
    view->Hide();
    // Hide has already passed the focus on if the view was visible; this handles a current view
    // that was hidden before.
    if (Current == view) {
        TView* next = FirstThat([view](TView* v) { return v != view && CanTakeFocus(*v); });
        SetCurrent(next, TSelectMode::Normal);
    }
    const auto it = std::find(views_.begin(), views_.end(), view);
    if (it != views_.end()) views_.erase(it);
    view->Owner = nullptr;
    // Out of the tree it keeps its own visibility, for a later insertion.
    if (visible) view->State |= sfVisible;
}

void TGroup::ForEach(const std::function<void(TView*)>& action) {
    // Works on a copy, as action may insert or remove views. The lookup skips those that have left
    // meanwhile, and views added during the run are not visited.
    const std::vector<TView*> views = views_;
    for (TView* view : views)
        if (std::find(views_.begin(), views_.end(), view) != views_.end()) action(view);
}

TView* TGroup::FirstThat(const std::function<bool(TView*)>& test) {
    const auto found = std::find_if(views_.rbegin(), views_.rend(), test);
    return found == views_.rend() ? nullptr : *found;
}

void TGroup::SetCurrent(TView* view, TSelectMode mode) {
    if (Current == view) return;
    TView* old = Current;
    if (old != nullptr) {
        // The old view loses the focus before the new one gets it, so the two are never focused
        // together. Enter leaves the old view selected, and Leave does not select the new one. The
        // focus bits move only if the group itself is focused.
        if (GetState(sfFocused)) old->SetState(sfFocused, false);
        if (mode != TSelectMode::Enter) old->SetState(sfSelected, false);
    }
    Current = view;
    if (view != nullptr) {
        if (mode != TSelectMode::Leave) view->SetState(sfSelected, true);
        if (GetState(sfFocused)) view->SetState(sfFocused, true);
    }
}

void TGroup::SelectNext(bool forwards) {
    const auto count = static_cast<std::ptrdiff_t>(views_.size());
    if (count == 0) return;
    const auto it = std::find(views_.begin(), views_.end(), Current);
    // Without a listed current view the start lies just outside the list, so the first step
    // reaches index 0 forwards or count - 1 backwards.
    std::ptrdiff_t index = it != views_.end() ? it - views_.begin() : (forwards ? -1 : count);
    for (std::ptrdiff_t step = 0; step < count; ++step) {
        // The added count keeps the remainder from going negative: with 3 views, going back from 0
        // gives (-1 + 3) % 3 = 2.
        index = ((forwards ? index + 1 : index - 1) % count + count) % count;
        TView* view = views_[static_cast<std::size_t>(index)];
        if (!CanTakeFocus(*view)) continue;
        // MakeFirst reorders views_ and makes index stale, which does no harm because the search
        // ends here.
        if ((view->Options & ofTopSelect) != 0) view->MakeFirst();
        SetCurrent(view, TSelectMode::Normal);
        return;
    }
}

bool TGroup::FocusNext(bool forwards) {
    // Unlike Valid(cmReleasedFocus) on the group, this asks the current view whether or not it has
    // ofValidate.
    if (Current != nullptr && !Current->Valid(cmReleasedFocus)) return false;
    SelectNext(forwards);
    return true;
}

void TGroup::Draw() {
    DrawSubViews(views_.empty() ? nullptr : views_.front());
}

void TGroup::DrawSubViews(TView* from) {
    // A view that is not in the list yields the end position, so nothing is drawn. Indexing with a
    // fresh size each time avoids holding an iterator while views draw.
    auto it = std::find(views_.begin(), views_.end(), from);
    for (auto index = it - views_.begin(); index < static_cast<std::ptrdiff_t>(views_.size());
         ++index)
        views_[static_cast<std::size_t>(index)]->DrawView();
}

void TGroup::DrawUnder(const TRect& rect, TView* target) {
    // Subviews reach clip_ through GetClipRect, so their drawing stays inside rect. The clip is
    // narrowed, not replaced, which keeps a nested call within the outer one, and it must be
    // restored before returning. A null target matches nothing, so the whole list is drawn.
    const TRect saved = clip_;
    clip_.Intersect(rect);
    const auto end = std::find(views_.begin(), views_.end(), target);
    for (auto it = views_.begin(); it != end && !clip_.Empty(); ++it) {
        TRect area = (*it)->GetBounds();
        area.Intersect(clip_);
        if (!area.Empty() && (*it)->GetState(sfVisible)) (*it)->DrawView();
    }
    clip_ = saved;
}

void TGroup::Redraw() {
    Draw();
}

void TGroup::RouteTo(TView* view, TEvent& event) {
    if (view == nullptr) return;
    // A disabled view is cut off from mouse and focused events but still receives broadcasts.
    if (view->GetState(sfDisabled) && (event.What & (positionalEvents | focusedEvents)) != 0)
        return;
    if ((view->EventMask & event.What) == 0) return;
    view->HandleEvent(event);
}

void TGroup::HandleEvent(TEvent& event) {
    // A mouse press may select this group first and be used up by that; then no subview sees it.
    TView::HandleEvent(event);
    if (event.What == evNothing) return;
    // A handler may delete views, itself included: each view is looked up before it is given
    // the event.
    const std::vector<TView*> views = views_;
    const auto present = [this](TView* v) {
        return std::find(views_.begin(), views_.end(), v) != views_.end();
    };
    const auto offerAll = [&](uint16_t option) {
        for (TView* view : views) {
            if (event.What == evNothing) return;
            if ((option == 0 || (view->Options & option) != 0) && present(view))
                RouteTo(view, event);
        }
    };
    if ((event.What & focusedEvents) != 0) {
        // Phase tells a subview in which pass it is being called. A view with ofPreProcess sees a
        // key before the current view does, and clearing the event stops the later passes.
        Phase = TPhase::PreProcess;
        offerAll(ofPreProcess);
        Phase = TPhase::Focused;
        if (event.What != evNothing) RouteTo(Current, event);
        Phase = TPhase::PostProcess;
        offerAll(ofPostProcess);
        Phase = TPhase::Focused;
    } else if ((event.What & positionalEvents) != 0) {
        Phase = TPhase::Focused;
        const TPoint where = event.Mouse.Where;
        const uint16_t what = event.What;
        // The front-most visible view under the mouse that accepts this event kind gets it. If
        // that view is disabled, RouteTo drops the event and nothing behind it is tried.
        RouteTo(FirstThat([where, what](TView* v) {
                    return v->GetState(sfVisible) && (v->EventMask & what) != 0 &&
                           v->MouseInView(where);
                }),
                event);
    } else {
        Phase = TPhase::Focused;
        offerAll(0);
    }
}

void TGroup::SetState(uint16_t state, bool enable) {
    TView::SetState(state, enable);
    // Only these two bits go to all subviews; the focus goes to the current one alone. Exposure
    // skips hidden subviews, which take it from the group when they are shown.
    const auto passed = static_cast<uint16_t>(state & (sfActive | sfDragging));
    if (passed != 0) ForEach([passed, enable](TView* v) { v->SetState(passed, enable); });
    if ((state & sfFocused) != 0 && Current != nullptr) Current->SetState(sfFocused, enable);
    if ((state & sfExposed) != 0)
        ForEach([enable](TView* v) {
            if (v->GetState(sfVisible)) v->SetState(sfExposed, enable);
        });
}

void TGroup::ChangeBounds(const TRect& bounds) {
    const TPoint delta = (bounds.B - bounds.A) - Size;
    // The new size must be stored before the subviews are asked, because CalcBounds reads
    // Owner->Size and derives the old size from it and delta.
    Origin = bounds.A;
    Size = bounds.B - bounds.A;
    if (delta != TPoint{0, 0}) {
        // Hidden meanwhile, so that the subviews are drawn once, all in their new places.
        const auto visible = static_cast<uint16_t>(State & sfVisible);
        State = static_cast<uint16_t>(State & ~sfVisible);
        ForEach([delta](TView* v) {
            TRect r;
            v->CalcBounds(r, delta);
            v->ChangeBounds(r);
        });
        State |= visible;
    }
    DrawView();
}

bool TGroup::Valid(uint16_t command) {
    // Giving up the focus concerns only the current view, and only if it has ofValidate. For other
    // commands a single refusing subview is enough, and an empty group agrees.
    if (command == cmReleasedFocus)
        return Current == nullptr || (Current->Options & ofValidate) == 0 ||
               Current->Valid(command);
    return FirstThat([command](TView* v) { return !v->Valid(command); }) == nullptr;
}

uint16_t TGroup::GetHelpCtx() {
    const uint16_t context = Current != nullptr ? Current->GetHelpCtx() : hcNoContext;
    return context != hcNoContext ? context : TView::GetHelpCtx();
}

uint16_t TGroup::ExecView(TView* view) {
    if (view == nullptr) return cmCancel;
    TView* savedCurrent = Current;
    TGroup* savedOwner = view->Owner;
    // A view without an owner is only borrowed: it is removed again below but not deleted, so it
    // stays with the caller.
    if (savedOwner == nullptr) Insert(view);
    if (view->Owner == this) SetCurrent(view, TSelectMode::Normal);
    view->SetState(sfModal, true);
    const uint16_t result = view->Execute();
    view->SetState(sfModal, false);
    if (savedOwner == nullptr) Remove(view);
    // The view that was current may have gone while the modal view ran.
    if (savedCurrent == nullptr ||
        std::find(views_.begin(), views_.end(), savedCurrent) != views_.end())
        SetCurrent(savedCurrent, TSelectMode::Normal);
    return result;
}

uint16_t TGroup::Execute() {
    do {
        // Zero means still running, so command 0 cannot end the loop. If Valid refuses the
        // command, the reset starts another round; the end of input returns without asking Valid,
        // as a refusal could never be resolved.
        EndState = 0;
        do {
            TEvent event;
            GetEvent(event);
            // No more input: the loop would wait for ever.
            if (event.What == evInputEnd) {
                EndState = cmCancel;
                return EndState;
            }
            HandleEvent(event);
            if (event.What != evNothing) EventError(event);
        } while (EndState == 0);
    } while (!Valid(EndState));
    return EndState;
}

// A group that is not modal hands the command to its owner, so it climbs to the nearest modal
// group and is lost if there is none.
void TGroup::EndModal(uint16_t command) {
    if (GetState(sfModal))
        EndState = command;
    else
        TView::EndModal(command);
}

void TGroup::EventError(TEvent& event) {
    if (Owner != nullptr) Owner->EventError(event);
}
