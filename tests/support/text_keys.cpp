/*
 * Decodes the text front to back into one key event per character, in text order; an empty text
 * gives no events.
 */
#include "tests/support/text_keys.h"

#include "platform/core/cp437.h"

std::vector<TEvent> TextKeys(std::string_view utf8, bool pasted) {
    std::vector<TEvent> events;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const TUtf8Char read = DecodeUtf8(utf8.substr(i));
        const bool whole = read.Kind == TUtf8Char::TKind::Whole;
        const char32_t cp = read.Code;
        // Stepping a single byte past a failed decode lets the next pass start afresh at the
        // following byte.
        const std::size_t length = whole ? read.Length : 1;
        const std::string_view character = utf8.substr(i, length);
        uint8_t ch = 0;
        const bool shown = whole && UnicodeToCp437(cp, ch);
        TEvent event = TEvent::Key(shown ? KeyOfChar(ch) : kbNoCharCode);
        event.KeyDown.Pasted = pasted;
        // A control character is a key (Enter, Tab, Ctrl-A), which carries no text.
        const auto lead = static_cast<unsigned char>(character[0]);
        // copy returns the number of bytes it copied, at most 4, the longest UTF-8 character: é
        // gives 2.
        if (lead >= 0x20 && lead != 0x7F)
            event.KeyDown.TextLength = static_cast<uint8_t>(character.copy(event.KeyDown.Text, 4));
        events.push_back(event);
        i += length;
    }
    return events;
}
