// Mouse reports, SGR and X10, as press, release and motion events, with double clicks.
#include "platform/drivers/input_decoder.h"

void TInputDecoder::Mouse(int code, int x, int y, bool sgr, bool release, int64_t nowMs) {
    // rxvt-unicode reports a movement with no button held as 31 (the motion code less one),
    // which read by the bits would be a press of no button with every modifier: nothing. No
    // other terminal sends that code on a press, since SGR names the button of a release.
    if (sgr && !release && code == 31) code = 32 + 3;
    TEvent event;
    event.Mouse.Where = {x < 0 ? 0 : x, y < 0 ? 0 : y};
    uint16_t shift = 0;
    if ((code & 4) != 0) shift |= kbShift;
    if ((code & 8) != 0) shift |= kbAltShift;
    if ((code & 16) != 0) shift |= kbCtrlShift;
    event.Mouse.ControlKeyState = shift;
    if ((code & 128) != 0) return;  // buttons 8 to 11: nothing on the PC

    const int button = code & 3;
    if ((code & 64) != 0) {
        // The wheel: up and down only, as a movement, since nothing presses or releases.
        if (release || button > 1) return;
        event.What = evMouseMove;
        event.Mouse.Buttons = buttons_;
        event.Mouse.Wheel = button == 0 ? -1 : 1;
        events_.push_back(event);
        return;
    }
    constexpr uint8_t masks[4] = {mbLeftButton, mbMiddleButton, mbRightButton, 0};
    const uint8_t mask = masks[button];
    if ((code & 32) != 0) {
        if (mask == 0) buttons_ = 0;  // no button held, whatever was missed
        event.What = evMouseMove;
        event.Mouse.Buttons = buttons_;
        events_.push_back(event);
        return;
    }
    if (release || mask == 0) {
        // SGR names the released button; X10 says only that all are up.
        const uint8_t released = sgr ? mask : buttons_;
        if (released == 0) return;
        buttons_ = static_cast<uint8_t>(buttons_ & ~released);
        event.What = evMouseUp;
        event.Mouse.Buttons = released;
        events_.push_back(event);
        return;
    }
    buttons_ |= mask;
    const bool dbl = mask == lastPressButton_ && event.Mouse.Where == lastPressWhere_ &&
                     nowMs - lastPressMs_ <= doubleClickMs;
    // After a double click the next press starts anew, so that a third is no second double.
    lastPressButton_ = dbl ? 0 : mask;
    lastPressWhere_ = event.Mouse.Where;
    lastPressMs_ = nowMs;
    event.What = evMouseDown;
    event.Mouse.Buttons = buttons_;
    event.Mouse.Double = dbl;
    events_.push_back(event);
}
