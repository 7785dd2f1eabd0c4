#include "platform/controls/input_line.h"

#include <algorithm>

namespace {

// Input line palette roles.
constexpr uint8_t cpInputLine[] = {19, 19, 20, 21};
constexpr uint8_t colPassive = 1, colActive = 2, colSelected = 3, colArrows = 4;

constexpr uint8_t leftArrow = 0x11, rightArrow = 0x10;
constexpr uint8_t firstTypable = 0x20, lastTypable = 0xFE;

}  // namespace

TInputLine::TInputLine(const TRect& bounds, int maxLen)
    : TView(bounds), MaxLen(std::max(0, maxLen)) {
    State |= sfCursorVis;
    Options |= ofSelectable | ofFirstClick;
}

const TPalette* TInputLine::GetPalette() const {
    static constexpr TPalette palette(cpInputLine);
    return &palette;
}

void TInputLine::Draw() {
    // Column 0 and the last column hold the scroll arrows; the text shows in between.
    const int shown = std::max(0, Size.X - 2);
    const bool focused = GetState(sfFocused);
    const uint8_t textAttr = static_cast<uint8_t>(GetColor(focused ? colActive : colPassive));
    TDrawBuffer buf;
    buf.MoveChar(0, ' ', textAttr, Size.X);
    const std::string_view visible = std::string_view(Data).substr(
        std::min<std::size_t>(Data.size(), static_cast<std::size_t>(FirstPos)));
    buf.MoveStr(1, visible.substr(0, static_cast<std::size_t>(shown)), 0);
    if (focused && SelStart < SelEnd) {
        const int from = std::max(SelStart, FirstPos);
        const int to = std::min(SelEnd, FirstPos + shown);
        if (from < to)
            buf.MoveChar(1 + from - FirstPos, 0, static_cast<uint8_t>(GetColor(colSelected)),
                         to - from);
    }
    const uint8_t arrowAttr = static_cast<uint8_t>(GetColor(colArrows));
    if (FirstPos > 0) buf.MoveChar(0, leftArrow, arrowAttr, 1);
    if (Length() - FirstPos > shown && Size.X > 1)
        buf.MoveChar(Size.X - 1, rightArrow, arrowAttr, 1);
    WriteLine(0, 0, Size.X, Size.Y, buf);
    SetCursor(CurPos - FirstPos + 1, 0);
}

void TInputLine::AdjustFirstPos() {
    const int shown = std::max(0, Size.X - 2);
    CurPos = std::clamp(CurPos, 0, Length());
    // At the end of the text the cursor may stand on the right arrow's column, which then
    // has no arrow to show.
    FirstPos = std::min(FirstPos, std::max(0, Length() - shown));
    FirstPos = std::min(FirstPos, CurPos);
    FirstPos = std::max(FirstPos, CurPos - shown);
    FirstPos = std::max(FirstPos, 0);
}

void TInputLine::SelectAll(bool enable) {
    SelStart = 0;
    SelEnd = enable ? Length() : 0;
    CurPos = SelEnd;
    FirstPos = 0;
    AdjustFirstPos();
    DrawView();
}

void TInputLine::SetText(std::string_view text) {
    Data.assign(text.substr(0, static_cast<std::size_t>(MaxLen)));
    SelectAll(true);
}

void TInputLine::DeleteSelection() {
    if (SelStart >= SelEnd) return;
    Data.erase(static_cast<std::size_t>(SelStart), static_cast<std::size_t>(SelEnd - SelStart));
    CurPos = SelStart;
    SelStart = SelEnd = 0;
}

void TInputLine::InsertChar(uint8_t ch) {
    DeleteSelection();
    const bool overwrite = GetState(sfCursorIns);
    if (overwrite && CurPos < Length()) {
        Data[static_cast<std::size_t>(CurPos)] = static_cast<char>(ch);
        ++CurPos;
    } else if (Length() < MaxLen) {
        Data.insert(Data.begin() + CurPos, static_cast<char>(ch));
        ++CurPos;
    }
}

void TInputLine::HandleEvent(TEvent& event) {
    TView::HandleEvent(event);
    if (!GetState(sfSelected)) return;

    if (event.What == evMouseDown) {
        if (event.Mouse.Double) {
            SelectAll(true);
        } else {
            const TPoint where = MakeLocal(event.Mouse.Where);
            SelStart = SelEnd = 0;
            CurPos = FirstPos + where.X - 1;
            // A click on an arrow scrolls one character that way.
            if (where.X <= 0 && FirstPos > 0) --FirstPos;
            AdjustFirstPos();
            DrawView();
        }
        ClearEvent(event);
        return;
    }
    if (event.What != evKeyDown) return;

    const uint8_t ch = event.KeyDown.CharCode();
    switch (event.KeyDown.KeyCode) {
        case kbLeft:
            --CurPos;
            SelStart = SelEnd = 0;
            break;
        case kbRight:
            ++CurPos;
            SelStart = SelEnd = 0;
            break;
        case kbHome:
            CurPos = 0;
            SelStart = SelEnd = 0;
            break;
        case kbEnd:
            CurPos = Length();
            SelStart = SelEnd = 0;
            break;
        case kbBack:
            if (SelStart < SelEnd) {
                DeleteSelection();
            } else if (CurPos > 0) {
                Data.erase(static_cast<std::size_t>(--CurPos), 1);
            }
            break;
        case kbDel:
            if (SelStart < SelEnd) {
                DeleteSelection();
            } else if (CurPos < Length()) {
                Data.erase(static_cast<std::size_t>(CurPos), 1);
            }
            break;
        case kbIns:
            SetState(sfCursorIns, !GetState(sfCursorIns));
            break;
        case kbCtrlBack:
            // Its character code is the house glyph's, but it is an editing key, not typing.
            return;
        default:
            if (ch >= firstTypable && ch <= lastTypable) {
                InsertChar(ch);
            } else if (!(event.KeyDown.Pasted && ch != 0)) {
                return;
            }
            // A pasted line break or tab is dropped here rather than pressing a button or
            // moving the focus in the middle of the paste.
            break;
    }
    AdjustFirstPos();
    DrawView();
    ClearEvent(event);
}

void TInputLine::SetState(uint16_t state, bool enable) {
    TView::SetState(state, enable);
    // Coming into the line selects what it holds, so that typing replaces it.
    if ((state & sfSelected) != 0) SelectAll(enable);
    if ((state & (sfFocused | sfActive)) != 0) DrawView();
}
