// Feeding a decoder and reading its events back, for the decoder's tests.
#pragma once

#include <string_view>
#include <vector>

#include "platform/drivers/input_decoder.h"
#include "tests/support/readable_bytes.h"

inline std::vector<TEvent> TakeAll(TInputDecoder& decoder) {
    std::vector<TEvent> events;
    TEvent event;
    while (decoder.Take(event)) events.push_back(event);
    return events;
}

// Everything the bytes give, with time enough afterwards for any lone ESC to settle.
inline std::vector<TEvent> Decode(std::string_view bytes, TInputText text = TInputText::Utf8) {
    TInputDecoder decoder(text);
    decoder.Feed(bytes, 0);
    decoder.Expire(1000);
    return TakeAll(decoder);
}
inline std::vector<TEvent> Decode(std::string_view bytes, bool utf8) {
    return Decode(bytes, utf8 ? TInputText::Utf8 : TInputText::Latin1);
}
