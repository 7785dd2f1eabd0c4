/*
 * Draws a caption whose marked letter stands out and passes clicks and hot letters on to the
 * linked control as focus. The highlight follows the focus broadcasts, with Light remembering what
 * was last drawn.
 */
#include "platform/controls/label.h"

#include <utility>

#include "platform/controls/hot_letter.h"

namespace {

// Label palette roles: text normal and highlighted, shortcut normal and highlighted.
constexpr uint8_t cpLabel[] = {7, 8, 9, 9};
// The low byte is the role for text, the high byte the one for the shortcut: 0x0301 uses roles 1
// and 3.
constexpr uint16_t colNormal = 0x0301, colLight = 0x0402;

}  // namespace

TLabel::TLabel(const TRect& bounds, std::string text, TView* link)
    : TStaticText(bounds, std::move(text)), Link(link) {
    // The label never takes the focus here, so it needs both passes to be offered keys meant for
    // the focused view.
    Options |= ofPreProcess | ofPostProcess;
    EventMask |= evBroadcast;
}

const TPalette* TLabel::GetPalette() const {
    static constexpr TPalette palette(cpLabel);
    return &palette;
}

void TLabel::Draw() {
    const uint16_t attrs = GetColor(Light ? colLight : colNormal);
    TDrawBuffer buf;
    buf.MoveChar(0, ' ', static_cast<uint8_t>(attrs & 0xFF), Size.X);
    // Column 0 stays blank so that the text lines up with the text of an input line below.
    buf.MoveCStr(1, Text, attrs);
    WriteLine(0, 0, Size.X, 1, buf);
}

void TLabel::HandleEvent(TEvent& event) {
    TStaticText::HandleEvent(event);
    if (event.What == evMouseDown) {
        if (Link != nullptr && (Link->Options & ofSelectable) != 0 && !Link->GetState(sfDisabled))
            Link->Focus();
        ClearEvent(event);
    } else if (event.What == evKeyDown) {
        if (Link != nullptr && PressesHotLetter(*this, Text, event)) {
            // The key is used up even when the link cannot take the focus.
            if ((Link->Options & ofSelectable) != 0 && !Link->GetState(sfDisabled)) Link->Focus();
            ClearEvent(event);
        }
    } else if (event.What == evBroadcast && (event.Message.Command == cmReceivedFocus ||
                                             event.Message.Command == cmReleasedFocus)) {
        const bool light = Link != nullptr && Link->GetState(sfFocused);
        if (light != Light) {
            Light = light;
            DrawView();
        }
    }
}
