/*
 * Draws a window's border and turns a click on its close icon into cmClose. Title, active state
 * and the close flag are read from the owning TWindow at each call, so the frame keeps no copy of
 * them; under any other owner it is drawn passive, without title or icon. Draw and HandleEvent
 * share HasCloseIcon, so the icon reacts just when it is drawn.
 */
#include "platform/views/frame.h"

#include <algorithm>
#include <string>

#include "platform/views/window.h"

namespace {

// Frame palette roles.
constexpr uint8_t cpFrame[] = {1, 1, 2, 2, 3};
// Positions in cpFrame, counted from 1: colActiveFrame 3 gives 2, which is then looked up in the
// owner's palette.
constexpr uint8_t colPassiveFrame = 1, colPassiveTitle = 2, colActiveFrame = 3, colActiveTitle = 4,
                  colIcon = 5;

struct TLineSet {
    uint8_t TopLeft, TopRight, BottomLeft, BottomRight, Horizontal, Vertical;
};
constexpr TLineSet singleLines{0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};
constexpr TLineSet doubleLines{0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA};

// The close icon sits on the top border from this column on: '[', the square, ']'.
constexpr int closeIconX = 2, closeIconWidth = 3;
constexpr uint8_t closeIconChar = 0xFE;

const TWindow* WindowOf(const TView& frame) {
    return dynamic_cast<const TWindow*>(frame.Owner);
}

// The width test asks for 2 + 3 + 1 = 6 columns, so the icon never lands on the right corner.
bool HasCloseIcon(const TView& frame) {
    const TWindow* window = WindowOf(frame);
    return window != nullptr && (window->Flags & wfClose) != 0 && window->GetState(sfActive) &&
           frame.Size.X >= closeIconX + closeIconWidth + 1;
}

}  // namespace

TFrame::TFrame(const TRect& bounds) : TView(bounds) {
    GrowMode = gfGrowHiX | gfGrowHiY;
}

const TPalette* TFrame::GetPalette() const {
    static constexpr TPalette palette(cpFrame);
    return &palette;
}

void TFrame::Draw() {
    const TWindow* window = WindowOf(*this);
    const bool active = window != nullptr && window->GetState(sfActive);
    const TLineSet& lines = active ? doubleLines : singleLines;
    const uint8_t frameAttr =
        static_cast<uint8_t>(GetColor(active ? colActiveFrame : colPassiveFrame));
    const uint8_t titleAttr =
        static_cast<uint8_t>(GetColor(active ? colActiveTitle : colPassiveTitle));
    const int width = Size.X;
    if (width <= 0 || Size.Y <= 0) return;

    TDrawBuffer buf;
    buf.MoveChar(0, lines.Horizontal, frameAttr, width);
    buf.PutChar(0, lines.TopLeft);
    buf.PutChar(width - 1, lines.TopRight);
    if (window != nullptr && !window->Title.empty() && width > 4) {
        // Room is kept on both sides for the icons, so a long title never hides them.
        const int room = std::max(0, width - 10);
        const std::string title = window->Title.substr(0, static_cast<std::size_t>(room));
        const int len = static_cast<int>(title.size());
        if (len > 0) {
            // With width 30 and a title of 5, x is 12 and the blanks fall on columns 11 and 17.
            const int x = (width - len) / 2;
            buf.MoveChar(x - 1, ' ', titleAttr, 1);
            buf.MoveStr(x, title, titleAttr);
            buf.MoveChar(x + len, ' ', titleAttr, 1);
        }
    }
    // Drawn after the title: at its longest, x is 5 and the left blank takes column 4, where ']'
    // must end up.
    if (HasCloseIcon(*this)) {
        buf.MoveChar(closeIconX, '[', frameAttr, 1);
        buf.MoveChar(closeIconX + 1, closeIconChar, static_cast<uint8_t>(GetColor(colIcon)), 1);
        buf.MoveChar(closeIconX + 2, ']', frameAttr, 1);
    }
    WriteLine(0, 0, width, 1, buf);

    if (Size.Y > 2) {
        // The frame is the window's back-most view: it also paints the interior.
        buf.MoveChar(0, ' ', frameAttr, width);
        buf.PutChar(0, lines.Vertical);
        buf.PutChar(width - 1, lines.Vertical);
        WriteLine(0, 1, width, Size.Y - 2, buf);
    }
    if (Size.Y > 1) {
        buf.MoveChar(0, lines.Horizontal, frameAttr, width);
        buf.PutChar(0, lines.BottomLeft);
        buf.PutChar(width - 1, lines.BottomRight);
        WriteLine(0, Size.Y - 1, width, 1, buf);
    }
}

void TFrame::HandleEvent(TEvent& event) {
    TView::HandleEvent(event);
    if (event.What != evMouseDown || !HasCloseIcon(*this)) return;
    const TPoint where = MakeLocal(event.Mouse.Where);
    if (where.Y != 0 || where.X < closeIconX || where.X >= closeIconX + closeIconWidth) return;

    // The window closes only if the button comes up over the icon, so a press can be taken
    // back by moving away.
    auto overIcon = [this](const TEvent& e) {
        const TPoint p = MakeLocal(e.Mouse.Where);
        return p.Y == 0 && p.X >= closeIconX && p.X < closeIconX + closeIconWidth;
    };
    // Tracking runs on a copy, as each MouseEvent call overwrites its argument.
    TEvent track = event;
    while (MouseEvent(track, evMouseMove | evMouseAuto)) {
    }
    if (track.What == evMouseUp && overIcon(track)) {
        // The command is put back as an event naming the owner, not handled on the spot, so the
        // frame still exists for ClearEvent below.
        PutEvent(TEvent::Command(evCommand, cmClose, Owner));
    }
    ClearEvent(event);
}

void TFrame::SetState(uint16_t state, bool enable) {
    TView::SetState(state, enable);
    // The line style, colours and icon depend on the window's sfActive. TGroup::SetState changes
    // the group's own bits before passing them on, so Draw reads the new state.
    if ((state & (sfActive | sfDragging)) != 0) DrawView();
}
