#include "platform/controls/dialog.h"

#include <array>
#include <utility>

namespace {

// Dialog palette index n is application palette entry 31 + n: frame passive, frame active,
// frame icon, scroll bar page and controls, static text, label normal, highlighted and
// shortcut, button normal, default, selected, disabled, shortcut and shadow, cluster normal,
// selected and shortcut, input line normal, selected and arrows, history arrow and sides,
// history scroll bar page and controls, list normal, focused, selected and divider,
// information pane, cluster disabled, reserved.
constexpr std::array<uint8_t, 32> cpGreyDialog = PaletteRun<32>(32);

}  // namespace

TDialog::TDialog(const TRect& bounds, std::string title) : TWindow(bounds, std::move(title)) {
    GrowMode = 0;
    Flags = wfMove | wfClose;
}

void TDialog::CalcBounds(TRect& bounds, TPoint /*delta*/) {
    bounds = GetBounds();
    if (Owner == nullptr) return;
    if ((Options & ofCenterX) != 0) bounds.A.X = (Owner->Size.X - Size.X) / 2;
    if ((Options & ofCenterY) != 0) bounds.A.Y = (Owner->Size.Y - Size.Y) / 2;
    bounds.B = bounds.A + Size;
}

const TPalette* TDialog::GetPalette() const {
    static constexpr TPalette palette{std::span<const uint8_t>(cpGreyDialog)};
    return &palette;
}

void TDialog::HandleEvent(TEvent& event) {
    TWindow::HandleEvent(event);
    switch (event.What) {
        case evKeyDown:
            // A line break left over from a paste the focused view took no text from is no
            // Enter.
            if (event.KeyDown.Pasted) break;
            // Both keys come back through the loop as messages, so that the controls and
            // Valid see them like the commands of the buttons.
            if (event.KeyDown.KeyCode == kbEsc) {
                ClearEvent(event);
                PutEvent(TEvent::Command(evCommand, cmCancel));
            } else if (event.KeyDown.KeyCode == kbEnter) {
                ClearEvent(event);
                PutEvent(TEvent::Command(evBroadcast, cmDefault));
            }
            break;
        case evCommand:
            switch (event.Message.Command) {
                case cmOK:
                case cmCancel:
                case cmYes:
                case cmNo:
                    if (GetState(sfModal)) {
                        EndModal(event.Message.Command);
                        ClearEvent(event);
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

bool TDialog::Valid(uint16_t command) {
    // Cancelling never asks the controls: whatever they hold is simply left behind.
    return command == cmCancel || TGroup::Valid(command);
}
