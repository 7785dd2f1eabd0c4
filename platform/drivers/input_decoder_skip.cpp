// The parts of the input that carry no keys and are dropped as they come: the terminal's own
// strings (OSC, DCS, APC, PM, SOS) and sequences too long to be a key.
#include "platform/drivers/input_decoder.h"

TInputDecoder::TStep TInputDecoder::SkipString() {
    const std::string_view p = Pending();
    for (std::size_t i = 0; i < p.size(); ++i) {
        const char c = p[i];
        // BEL or ST ends it, CAN or SUB cancels it.
        if (c == '\a' || c == '\x18' || c == '\x1a') {
            Consume(i + 1);
            open_ = TOpen::None;
            return TStep::Done;
        }
        if (c == esc) {
            if (i + 1 == p.size()) {
                Consume(i);
                return TStep::NeedMore;
            }
            // ESC with anything but the backslash of ST ends it too, and begins anew.
            Consume(p[i + 1] == '\\' ? i + 2 : i);
            open_ = TOpen::None;
            return TStep::Done;
        }
    }
    Consume(p.size());
    return TStep::Done;
}

TInputDecoder::TStep TInputDecoder::SkipLongSequence() {
    const std::string_view p = Pending();
    std::size_t i = 0;
    while (i < p.size() && p[i] >= 0x20 && p[i] <= 0x3F) ++i;
    if (i == p.size()) {
        Consume(i);
        return TStep::Done;
    }
    // Its final byte goes with it; anything else is no part of it and is decoded anew.
    const auto final = static_cast<uint8_t>(p[i]);
    Consume(final >= 0x40 && final <= 0x7E ? i + 1 : i);
    open_ = TOpen::None;
    return TStep::Done;
}
