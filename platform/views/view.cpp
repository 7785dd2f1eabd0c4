/*
 * Implements the side of a view that writes no cells itself: colour lookup, events, geometry,
 * state, focus, stacking order and the shared command set. Colours, coordinates and events climb
 * the Owner chain, and a view without an owner falls back to a plain result. SetState is the hub
 * for showing, hiding, shadow and focus changes: it records the flag, then has the owner redraw or
 * choose another current view. Focus asks the current view's permission before calling Select,
 * which does not ask.
 */
#include "platform/views/view.h"

#include <algorithm>
#include <climits>

#include "platform/views/group.h"

TCommandSet TView::curCommandSet_;
bool TView::CommandSetChanged = false;
bool TView::TrackingPress = false;

TView::TView(const TRect& bounds) : Origin(bounds.A), Size(bounds.B - bounds.A) {}

TView::~TView() {
    if (Owner != nullptr) {
        // Must run while Owner is still set, because SetState needs it to redraw the area and pass
        // on the current view. The derived parts are already gone, so virtual calls made from here
        // reach TView's own versions.
        Hide();
        Owner->Remove(this);
    }
}

const TPalette* TView::GetPalette() const {
    return nullptr;
}

uint16_t TView::GetColor(uint16_t colors) const {
    const auto high = static_cast<uint8_t>(colors >> 8);
    // A zero high byte means no second colour and stays 0; MapColor could turn it into errorAttr.
    const uint16_t mappedHigh = high != 0 ? MapColor(high) : 0;
    return static_cast<uint16_t>(mappedHigh << 8 | MapColor(static_cast<uint8_t>(colors)));
}

uint8_t TView::MapColor(uint8_t index) const {
    for (const TView* v = this; v != nullptr; v = v->Owner) {
        const TPalette* palette = v->GetPalette();
        if (palette == nullptr) continue;
        // Palette entries count from 1. The entry found becomes the index into the next owner's
        // palette, and what is left after the root is the attribute.
        if (index == 0 || index > palette->Size()) return errorAttr;
        index = (*palette)[index];
        if (index == 0) return errorAttr;
    }
    return index;
}

void TView::HandleEvent(TEvent& event) {
    if (event.What != evMouseDown) return;
    if ((Options & ofSelectable) == 0 || GetState(sfSelected) || GetState(sfDisabled)) return;
    Focus();
    // The press is used up even when Focus was refused; ofFirstClick leaves it for a derived
    // handler to act on.
    if ((Options & ofFirstClick) == 0) ClearEvent(event);
}

void TView::ClearEvent(TEvent& event) {
    event.What = evNothing;
    event.Message.InfoPtr = this;
}

void TView::GetEvent(TEvent& event) {
    if (Owner != nullptr)
        Owner->GetEvent(event);
    else
        event = TEvent{};
}

void TView::PutEvent(const TEvent& event) {
    if (Owner != nullptr) Owner->PutEvent(event);
}

bool TView::MouseInView(TPoint mouse) const {
    return GetExtent().Contains(MakeLocal(mouse));
}

bool TView::MouseEvent(TEvent& event, uint16_t mask) {
    TPressEnd end = TPressEnd::Released;
    return MouseEvent(event, mask, end);
}

bool TView::MouseEvent(TEvent& event, uint16_t mask, TPressEnd& end) {
    // Restored at the end, so that a press followed inside another leaves the flag set for the
    // outer one.
    const bool outer = TrackingPress;
    TrackingPress = true;
    end = TPressEnd::Released;
    do {
        GetEvent(event);
        // Once the input is gone no release will come: treat it as one.
        if (event.What == evInputEnd) {
            event.What = evMouseUp;
            end = TPressEnd::InputGone;
            break;
        }
        if (EndsPress(event)) {
            PutEvent(event);
            end = TPressEnd::CutShort;
            break;
        }
    } while ((event.What & (mask | evMouseUp)) == 0);
    TrackingPress = outer;
    return (event.What & mask) != 0;
}

TPoint TView::MakeGlobal(TPoint local) const {
    for (const TView* v = this; v != nullptr; v = v->Owner) local += v->Origin;
    return local;
}

TPoint TView::MakeLocal(TPoint global) const {
    return global - MakeGlobal({0, 0});
}

void TView::ChangeBounds(const TRect& bounds) {
    Origin = bounds.A;
    Size = bounds.B - bounds.A;
    DrawView();
}

namespace {

// Moves one edge coordinate after the owner's size s changed by d: by d, or in proportion.
int GrowEdge(int edge, int s, int d, bool relative) {
    if (!relative) return edge + d;
    const int old = s - d;
    if (old == 0) return edge;
    // Adding half the old size rounds to the nearest cell: edge 40 in an owner grown by 20 to 100
    // gives (4000 + 40) / 80 = 50.
    return (edge * s + old / 2) / old;
}

int Limit(int value, int low, int high) {
    // The lower bound wins when the two conflict: a value of 12 with low 16 and high 10 gives 16.
    return std::max(low, std::min(value, high));
}

}  // namespace

void TView::CalcBounds(TRect& bounds, TPoint delta) {
    bounds = GetBounds();
    // The owner must already have its new size here, since GrowEdge subtracts delta to recover the
    // old one.
    const TPoint s = Owner != nullptr ? Owner->Size : Size;
    const bool rel = (GrowMode & gfGrowRel) != 0;
    if ((GrowMode & gfGrowLoX) != 0) bounds.A.X = GrowEdge(bounds.A.X, s.X, delta.X, rel);
    if ((GrowMode & gfGrowHiX) != 0) bounds.B.X = GrowEdge(bounds.B.X, s.X, delta.X, rel);
    if ((GrowMode & gfGrowLoY) != 0) bounds.A.Y = GrowEdge(bounds.A.Y, s.Y, delta.Y, rel);
    if ((GrowMode & gfGrowHiY) != 0) bounds.B.Y = GrowEdge(bounds.B.Y, s.Y, delta.Y, rel);
    TPoint min, max;
    SizeLimits(min, max);
    // The size is corrected by moving the far edge; the top-left corner stays where GrowMode put
    // it.
    bounds.B.X = bounds.A.X + Limit(bounds.B.X - bounds.A.X, min.X, max.X);
    bounds.B.Y = bounds.A.Y + Limit(bounds.B.Y - bounds.A.Y, min.Y, max.Y);
}

void TView::SizeLimits(TPoint& min, TPoint& max) {
    min = {0, 0};
    max = Owner != nullptr ? Owner->Size : TPoint{INT_MAX, INT_MAX};
}

namespace {

// What a view takes of its owner's area: its bounds and, when it casts one, its shadow.
TRect ShownArea(const TView& view) {
    TRect r = view.GetBounds();
    if (view.GetState(sfShadow)) r.B += TView::shadowSize;
    return r;
}

// The front-most view of the group that can take the focus, other than except.
TView* FrontSelectable(TGroup& group, const TView* except) {
    return group.FirstThat([except](TView* v) {
        return v != except && (v->Options & ofSelectable) != 0 && v->GetState(sfVisible) &&
               !v->GetState(sfDisabled);
    });
}

}  // namespace

void TView::SetState(uint16_t state, bool enable) {
    if (enable)
        State |= state;
    else
        State = static_cast<uint16_t>(State & ~state);
    if (Owner == nullptr) return;
    if ((state & sfVisible) != 0) {
        // The nested call carries sfExposed alone, so it does not enter this branch again.
        if ((Owner->State & sfExposed) != 0) SetState(sfExposed, enable);
        if (enable) {
            DrawView();
            // The view's own writes stop at its bounds, so the shadow appears only when the views
            // beneath are drawn again.
            if (GetState(sfShadow)) Owner->DrawUnder(ShownArea(*this), this);
            if (Owner->Current == nullptr && (Options & ofSelectable) != 0 && !GetState(sfDisabled))
                Owner->SetCurrent(this, TSelectMode::Normal);
        } else {
            Owner->DrawUnder(ShownArea(*this), this);
            if (Owner->Current == this)
                Owner->SetCurrent(FrontSelectable(*Owner, this), TSelectMode::Normal);
        }
    }
    if ((state & sfShadow) != 0 && GetState(sfVisible)) {
        TRect r = GetBounds();
        // The shadow is added by hand because, when it is being switched off, the flag is already
        // clear and ShownArea would leave out the cells to restore.
        r.B += shadowSize;
        Owner->DrawUnder(r, this);
    }
    if ((state & (sfCursorVis | sfCursorIns)) != 0) ResetCursor();
    if ((state & sfFocused) != 0) {
        ResetCursor();
        TEvent event =
            TEvent::Command(evBroadcast, enable ? cmReceivedFocus : cmReleasedFocus, this);
        Owner->HandleEvent(event);
    }
}

void TView::Show() {
    if (!GetState(sfVisible)) SetState(sfVisible, true);
}

void TView::Hide() {
    if (GetState(sfVisible)) SetState(sfVisible, false);
}

void TView::Select() {
    if ((Options & ofSelectable) == 0 || Owner == nullptr) return;
    if ((Options & ofTopSelect) != 0) MakeFirst();
    Owner->SetCurrent(this, TSelectMode::Normal);
    TGroup* group = Owner;
    // The climb stops at the first group that is already current in its owner.
    if (group->Owner != nullptr && group->Owner->Current != group) group->Select();
}

bool TView::Focus() {
    if ((State & (sfSelected | sfModal)) != 0 || Owner == nullptr) return true;
    // Owners go first, so a refusal higher up leaves this level untouched. A refusal at this level
    // does not undo what changed above.
    if (!Owner->Focus()) return false;
    TView* current = Owner->Current;
    if (current != nullptr && current != this && (current->Options & ofValidate) != 0 &&
        !current->Valid(cmReleasedFocus))
        return false;
    Select();
    return true;
}

void TView::MakeFirst() {
    PutInFrontOf(nullptr);
}

void TView::PutInFrontOf(TView* target) {
    if (Owner == nullptr || target == this) return;
    if (target != nullptr && target->Owner != Owner) return;
    auto& views = Owner->views_;
    const auto self = std::find(views.begin(), views.end(), this);
    // The list runs from back to front, so the front-most view is last and "in front of target"
    // means just after it. A view already in place is not redrawn.
    const bool placed = target == nullptr ? self + 1 == views.end()
                                          : self != views.begin() && *(self - 1) == target;
    if (placed) return;
    views.erase(self);
    // Looked up only after the erase, which shifts positions: moving A in front of B in [A, B, C]
    // leaves [B, C], then gives [B, A, C].
    const auto at =
        target == nullptr ? views.end() : std::find(views.begin(), views.end(), target) + 1;
    views.insert(at, this);
    if (GetState(sfVisible)) Owner->DrawUnder(ShownArea(*this), nullptr);
}

bool TView::Valid(uint16_t) {
    return true;
}

uint16_t TView::GetHelpCtx() {
    return GetState(sfDragging) ? hcDragging : HelpCtx;
}

uint16_t TView::Execute() {
    // A plain view has no modal loop, so it ends at once as if cancelled.
    return cmCancel;
}

void TView::EndModal(uint16_t command) {
    if (Owner != nullptr) Owner->EndModal(command);
}

void TView::SetCursor(int x, int y) {
    Cursor = {x, y};
    ResetCursor();
}

TView* TView::TopView() {
    for (TView* v = this; v != nullptr; v = v->Owner)
        if (v->GetState(sfModal)) return v;
    return nullptr;
}

bool TView::CommandEnabled(uint16_t command) {
    return curCommandSet_.Has(command);
}

namespace {
// The enabled commands with one change made to a copy, so that SetCommands alone decides
// whether the set changed.
template <class Change>
TCommandSet With(TCommandSet set, Change change) {
    change(set);
    return set;
}
}  // namespace

void TView::DisableCommands(const TCommandSet& commands) {
    SetCommands(With(curCommandSet_, [&](TCommandSet& set) { set.DisableCmd(commands); }));
}

void TView::EnableCommand(uint16_t command) {
    SetCommands(With(curCommandSet_, [&](TCommandSet& set) { set.EnableCmd(command); }));
}

void TView::DisableCommand(uint16_t command) {
    SetCommands(With(curCommandSet_, [&](TCommandSet& set) { set.DisableCmd(command); }));
}

void TView::SetCommands(const TCommandSet& commands) {
    // Disabling a command that is already disabled yields an equal set and stops here, without
    // raising CommandSetChanged.
    if (curCommandSet_ == commands) return;
    curCommandSet_ = commands;
    CommandSetChanged = true;
}
