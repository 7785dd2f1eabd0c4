/*
 * Draws a push button with a shadow and turns a mouse click, a key or a default broadcast into its
 * command. HandleEvent decides whether the button was pressed, and Press then shows it down for a
 * moment and issues the command. Focus changes arrive through SetState, which passes the default
 * role between buttons by broadcasts to the owner. Drawing goes through DrawState, which picks the
 * colours from the current state flags and AmDefault.
 */
#include "platform/controls/button.h"

#include <algorithm>
#include <utility>

#include "platform/controls/hot_letter.h"
#include "platform/core/hot_key.h"
#include "platform/runtime/services.h"
#include "platform/views/group.h"

namespace {

// Button palette roles, and the attribute pairs (text, shortcut) of each look.
constexpr uint8_t cpButton[] = {10, 11, 12, 13, 14, 14, 14, 15};
// The low byte is the text's palette role and the high byte the shortcut's, counted from 1: 0x0501
// takes entry 1 (10) for the text and entry 5 (14) for the shortcut.
constexpr uint16_t colNormal = 0x0501, colDefault = 0x0602, colSelected = 0x0703,
                   colDisabled = 0x0404;
constexpr uint8_t colShadow = 8;

constexpr uint8_t shadowRight = 0xDC, shadowRightFull = 0xDB, shadowBottom = 0xDF;

// How long a press shows before the command goes out: 100 ms.
constexpr uint32_t pressShowUs = 100000;

}  // namespace

TButton::TButton(const TRect& bounds, std::string title, uint16_t command, uint8_t flags)
    : TView(bounds),
      Title(std::move(title)),
      Command(command),
      Flags(flags),
      AmDefault((flags & bfDefault) != 0) {
    // Pre- and post-processing offer the button keys while another view has the focus, which its
    // hot letter depends on.
    Options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
    EventMask |= evBroadcast;
    if (!CommandEnabled(command)) State |= sfDisabled;
}

const TPalette* TButton::GetPalette() const {
    static constexpr TPalette palette(cpButton);
    return &palette;
}

void TButton::Draw() {
    DrawState(false);
}

void TButton::DrawState(bool down) {
    uint16_t colors = colNormal;
    if (GetState(sfDisabled))
        colors = colDisabled;
    else if (GetState(sfActive) && GetState(sfSelected))
        colors = colSelected;
    else if (AmDefault)
        colors = colDefault;
    const uint16_t attrs = GetColor(colors);
    const uint8_t faceAttr = static_cast<uint8_t>(attrs & 0xFF);
    const uint8_t shadowColor = static_cast<uint8_t>(GetColor(colShadow));

    const int width = Size.X;
    // One column and one row belong to the shadow, so a smaller view has no room for a face and
    // nothing is drawn.
    if (width < 2 || Size.Y < 2) return;
    const int faceWidth = width - 1;
    const int faceRows = Size.Y - 1;
    // With an even number of face rows the title takes the upper middle one: 4 rows give row 1.
    const int titleRow = (faceRows - 1) / 2;
    const int faceX = down ? 1 : 0;
    const int titleLen = CStrLen(Title);
    // A face 11 wide and a title of 2 start at column 4; a title wider than the face starts at 0.
    const int titleX = (Flags & bfLeftJust) != 0 ? 1 : std::max(0, (faceWidth - titleLen) / 2);

    TDrawBuffer buf;
    for (int y = 0; y < faceRows; ++y) {
        TDrawBuffer face;
        face.MoveChar(0, ' ', faceAttr, faceWidth);
        if (y == titleRow) face.MoveCStr(titleX, Title, attrs);
        buf.MoveChar(0, ' ', shadowColor, width);
        // Only the face's own cells are copied, so a long title stops short of the shadow.
        buf.MoveBuf(faceX, face.Data(faceWidth), faceWidth);
        if (!down) buf.PutChar(width - 1, y == 0 ? shadowRight : shadowRightFull);
        WriteLine(0, y, width, 1, buf);
    }
    buf.MoveChar(0, ' ', shadowColor, width);
    if (!down) buf.MoveChar(1, shadowBottom, 0, width - 1);
    WriteLine(0, Size.Y - 1, width, 1, buf);
}

void TButton::HandleEvent(TEvent& event) {
    TView::HandleEvent(event);
    switch (event.What) {
        case evMouseDown: {
            if (GetState(sfDisabled)) {
                ClearEvent(event);
                break;
            }
            // The button follows the pointer while it is held; letting go outside it takes
            // the press back.
            auto inFace = [this](const TEvent& e) {
                // The shadow's column and row don't count: a view 10 wide is hit in columns 0 to
                // 8, even while the face is drawn one column to the right.
                const TPoint p = MakeLocal(e.Mouse.Where);
                return p.X >= 0 && p.X < Size.X - 1 && p.Y >= 0 && p.Y < Size.Y - 1;
            };
            bool down = inFace(event);
            DrawState(down);
            // Tracking works on a copy, so the original event is still there to be cleared at the
            // end.
            TEvent track = event;
            while (MouseEvent(track, evMouseMove | evMouseAuto)) {
                const bool now = inFace(track);
                if (now != down) DrawState(down = now);
            }
            if (track.What == evMouseUp && inFace(track)) Press();
            DrawView();
            ClearEvent(event);
            break;
        }
        case evKeyDown: {
            const TKeyCode key = event.KeyDown.KeyCode;
            // A pasted space or line break is text, never a press.
            const bool ownKey =
                GetState(sfFocused) && !event.KeyDown.Pasted && (key == kbSpace || key == kbEnter);
            // A disabled button leaves the key uncleared, so other views can still take it,
            // whereas a click on it is used up.
            if ((PressesHotLetter(*this, Title, event) || ownKey) && !GetState(sfDisabled)) {
                Press();
                ClearEvent(event);
            }
            break;
        }
        case evBroadcast:
            switch (event.Message.Command) {
                case cmDefault:
                    if (AmDefault && !GetState(sfDisabled)) {
                        Press();
                        ClearEvent(event);
                    }
                    break;
                case cmGrabDefault:
                case cmReleaseDefault:
                    // Only the button made the default gives way to a focused one.
                    if ((Flags & bfDefault) != 0) {
                        AmDefault = event.Message.Command == cmReleaseDefault;
                        DrawView();
                    }
                    break;
                case cmCommandSetChanged:
                    // Equal values mean the state is out of step, for example disabled while the
                    // command is enabled; otherwise no redraw is needed.
                    if (GetState(sfDisabled) == CommandEnabled(Command)) {
                        SetState(sfDisabled, !CommandEnabled(Command));
                        DrawView();
                    }
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

void TButton::SetState(uint16_t state, bool enable) {
    // The base class goes first so that the redraw and MakeDefault already see the new state.
    TView::SetState(state, enable);
    if ((state & (sfSelected | sfActive)) != 0) DrawView();
    if ((state & sfFocused) != 0) MakeDefault(enable);
}

void TButton::MakeDefault(bool enable) {
    // A button created as the default never broadcasts here; it gives up and regains the role when
    // the others grab and release it.
    if ((Flags & bfDefault) != 0) return;
    TellOwner(enable ? cmGrabDefault : cmReleaseDefault);
    AmDefault = enable;
    DrawView();
}

void TButton::TellOwner(uint16_t command) {
    if (Owner == nullptr) return;
    TEvent event = TEvent::Command(evBroadcast, command, this);
    Owner->HandleEvent(event);
}

void TButton::Press() {
    DrawState(true);
    // The wait also brings the pressed look to the screen; without it the next redraw would
    // replace that look unseen.
    Runtime().MicroWait(pressShowUs);
    DrawView();
    if ((Flags & bfBroadcast) != 0) {
        // A broadcast reaches the owner before Press returns, while a plain command is put back
        // and handled when the event loop next fetches an event.
        TellOwner(Command);
    } else {
        PutEvent(TEvent::Command(evCommand, Command, this));
    }
}
