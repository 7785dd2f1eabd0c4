#include "platform/views/window.h"

#include <array>
#include <utility>

namespace {

// Window palette index n is application palette entry 7 + n, 15 + n or 23 + n: frame passive,
// frame active, frame icon, scroll bar page, scroll bar controls, scroller normal, scroller
// selected, reserved.
constexpr std::array<uint8_t, 8> cpBlueWindow = PaletteRun<8>(8);
constexpr std::array<uint8_t, 8> cpCyanWindow = PaletteRun<8>(16);
constexpr std::array<uint8_t, 8> cpGrayWindow = PaletteRun<8>(24);

constexpr TPoint minWindowSize{16, 6};

}  // namespace

TWindow::TWindow(const TRect& bounds, std::string title, short number)
    : TGroup(bounds), Title(std::move(title)), Number(number) {
    State |= sfShadow;
    Options |= ofSelectable | ofTopSelect;
    EventMask |= evBroadcast;
    GrowMode = gfGrowAll | gfGrowRel;
    Frame = new TFrame(GetExtent());
    Insert(Frame);
}

void TWindow::Close() {
    if (Valid(cmClose)) delete this;
}

const TPalette* TWindow::GetPalette() const {
    static constexpr TPalette palettes[] = {TPalette(std::span<const uint8_t>(cpBlueWindow)),
                                            TPalette(std::span<const uint8_t>(cpCyanWindow)),
                                            TPalette(std::span<const uint8_t>(cpGrayWindow))};
    return &palettes[Palette < std::size(palettes) ? Palette : wpBlueWindow];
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
