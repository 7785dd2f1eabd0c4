#include "tests/support/text_keys.h"

#include <algorithm>

#include "platform/core/cp437.h"

namespace {

// The length of the UTF-8 character that starts with lead, or 0 when lead starts none.
std::size_t Utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

char32_t CodePoint(std::string_view character) {
    const auto lead = static_cast<unsigned char>(character[0]);
    if (character.size() == 1) return lead;
    char32_t cp = lead & (0x7F >> character.size());
    for (std::size_t i = 1; i < character.size(); ++i)
        cp = cp << 6 | (static_cast<unsigned char>(character[i]) & 0x3F);
    return cp;
}

}  // namespace

std::vector<TEvent> TextKeys(std::string_view utf8, bool pasted) {
    std::vector<TEvent> events;
    std::size_t i = 0;
    while (i < utf8.size()) {
        std::size_t length = Utf8Length(static_cast<unsigned char>(utf8[i]));
        const bool whole = length != 0 && i + length <= utf8.size() &&
                           std::all_of(utf8.begin() + static_cast<long>(i) + 1,
                                       utf8.begin() + static_cast<long>(i + length), [](char c) {
                                           return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
                                       });
        if (!whole) length = 1;
        const std::string_view character = utf8.substr(i, length);
        uint8_t ch = 0;
        const bool shown = whole && UnicodeToCp437(CodePoint(character), ch);
        TEvent event = TEvent::Key(shown ? KeyOfChar(ch) : kbNoCharCode);
        event.KeyDown.Pasted = pasted;
        // A control character is a key (Enter, Tab, Ctrl-A), which carries no text.
        const auto lead = static_cast<unsigned char>(character[0]);
        if (lead >= 0x20 && lead != 0x7F)
            event.KeyDown.TextLength = static_cast<uint8_t>(character.copy(event.KeyDown.Text, 4));
        events.push_back(event);
        i += length;
    }
    return events;
}
