#include "platform/views/window.h"

#include <array>
#include <utility>

namespace {

// There are no blue or cyan windows in this system: a plain window takes the grey dialog
// colours, application palette entries 32 to 63.
constexpr std::array<uint8_t, 32> MakeGreyWindowPalette() {
    std::array<uint8_t, 32> entries{};
    for (std::size_t i = 0; i < entries.size(); ++i) entries[i] = static_cast<uint8_t>(32 + i);
    return entries;
}
constexpr std::array<uint8_t, 32> cpGreyWindow = MakeGreyWindowPalette();

constexpr TPoint minWindowSize{16, 6};

}  // namespace

TWindow::TWindow(const TRect& bounds, std::string title, short number)
    : TGroup(bounds), Title(std::move(title)), Number(number) {
    State |= sfShadow;
    Options |= ofSelectable | ofTopSelect;
    EventMask |= evBroadcast;
    GrowMode = gfGrowAll | gfGrowRel;
    Frame = InitFrame(GetExtent());
    if (Frame != nullptr) Insert(Frame);
}

TFrame* TWindow::InitFrame(const TRect& bounds) {
    return new TFrame(bounds);
}

void TWindow::Close() {
    if (Valid(cmClose)) delete this;
}

const TPalette* TWindow::GetPalette() const {
    static constexpr TPalette palette{std::span<const uint8_t>(cpGreyWindow)};
    return &palette;
}

void TWindow::HandleEvent(TEvent& event) {
    TGroup::HandleEvent(event);
    switch (event.What) {
        case evCommand:
            if (event.Message.Command == cmClose && (Flags & wfClose) != 0 &&
                (event.Message.InfoPtr == nullptr || event.Message.InfoPtr == this)) {
                ClearEvent(event);
                // A modal window cannot go away under its own loop: it ends the loop instead,
                // as Cancel would.
                if (GetState(sfModal))
                    EndModal(cmCancel);
                else
                    Close();
            }
            break;
        case evKeyDown:
            if (event.KeyDown.KeyCode == kbTab || event.KeyDown.KeyCode == kbShiftTab) {
                FocusNext(event.KeyDown.KeyCode == kbTab);
                ClearEvent(event);
            }
            break;
        case evBroadcast:
            if (event.Message.Command == cmSelectWindowNum && Number != wnNoNumber &&
                event.Message.InfoLong == Number && (Options & ofSelectable) != 0) {
                Select();
                ClearEvent(event);
            }
            break;
        default:
            break;
    }
}

void TWindow::SetState(uint16_t state, bool enable) {
    TGroup::SetState(state, enable);
    // The selected window is the active one: its frame turns double and shows its icons.
    if ((state & sfSelected) != 0) SetState(sfActive, enable);
}

void TWindow::SizeLimits(TPoint& min, TPoint& max) {
    TGroup::SizeLimits(min, max);
    min = minWindowSize;
}
