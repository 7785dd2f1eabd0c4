// The keys of single characters: control characters, Alt with a key, xterm's modifyOtherKeys
// keys, and the character of a byte or a UTF-8 sequence.
#include "platform/drivers/input_decoder.h"

#include "platform/core/cp437.h"

namespace {

// The key of a control character, kbNoKey for those that are no key. 0x0A is Ctrl-J, which
// on the PC is Ctrl-Enter: terminals send 0x0D for Enter.
TEvent ControlKey(uint8_t b) {
    switch (b) {
        case 0x08:
        case 0x7F:
            return TEvent::Key(kbBack);
        case 0x09:
            return TEvent::Key(kbTab);
        case 0x0A:
            return TEvent::Key(kbCtrlEnter, kbCtrlShift);
        case 0x0D:
            return TEvent::Key(kbEnter);
        case 0x1C:
            return TEvent::Key(0x2B1C, kbCtrlShift);
        case 0x1D:
            return TEvent::Key(0x1B1D, kbCtrlShift);
        case 0x1E:
            return TEvent::Key(0x071E, kbCtrlShift);
        case 0x1F:
            return TEvent::Key(0x0C1F, kbCtrlShift);
        default:
            break;
    }
    if (b >= 0x01 && b <= 0x1A) {
        return TEvent::Key(GetCtrlCode(static_cast<char>('A' + b - 1)), kbCtrlShift);
    }
    return {};
}

// The key that Alt held with key gives, or an event of nothing where the PC has none.
TEvent AltOf(const TEvent& key) {
    const TKeyCode code = key.KeyDown.KeyCode;
    const uint16_t shift = key.KeyDown.ControlKeyState | kbAltShift;
    switch (code) {
        case kbBack:
            return TEvent::Key(kbAltBack, shift);
        case kbEnter:
        case kbCtrlEnter:
            return TEvent::Key(kbAltEnter, shift);
        case kbTab:
            return TEvent::Key(kbAltTab, shift);
        default:
            break;
    }
    // Alt with a character the PC keyboard has no Alt code for is still a key press.
    const TEvent noAltCode = TEvent::Key(kbNoCharCode, shift);
    if (code == kbNoCharCode) return noAltCode;
    const uint8_t ch = key.KeyDown.CharCode();
    if (ch >= 0x80) return noAltCode;
    if (TInputDecoder::IsControl(ch)) return TEvent::Key(code, shift);
    const char c = static_cast<char>(ch);
    if (c >= 'A' && c <= 'Z') return TEvent::Key(GetAltCode(c), shift | kbShift);
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return TEvent::Key(GetAltCode(c), shift);
    if (c == '-') return TEvent::Key(kbAltMinus, shift);
    if (c == '=') return TEvent::Key(kbAltEqual, shift);
    if (c == ' ') return TEvent::Key(kbAltSpace, shift);
    const uint8_t scan = ScanCodeOf(c);
    if (scan == 0) return noAltCode;
    return TEvent::Key(static_cast<TKeyCode>(scan << 8), shift);
}

// The key event of a character: its key code and the bytes it came as (at most four).
TEvent CharKey(TKeyCode code, std::string_view text) {
    TEvent event = TEvent::Key(code);
    TKeyEventData& key = event.KeyDown;
    key.TextLength = static_cast<uint8_t>(text.copy(key.Text, sizeof key.Text));
    return event;
}

// The key of a character from 0xA0 up that came as these bytes; false for the C1 controls,
// which are no characters, and which no terminal sends for a key.
bool HighCharKey(char32_t cp, std::string_view bytes, TEvent& event) {
    if (cp < 0xA0) return false;
    uint8_t ch = 0;
    const TKeyCode code = UnicodeToCp437(cp, ch) ? KeyOfChar(ch) : kbNoCharCode;
    event = CharKey(code, bytes);
    return true;
}

}  // namespace

bool TInputDecoder::DecodeChar(std::string_view bytes, std::size_t& used, TEvent& event) const {
    used = 0;
    if (bytes.empty()) return false;
    const auto b = static_cast<uint8_t>(bytes[0]);
    if (IsControl(b)) {
        used = 1;
        event = ControlKey(b);
        return event.What == evKeyDown;
    }
    if (b < 0x80) {
        used = 1;
        event = CharKey(KeyOfChar(b), bytes.substr(0, 1));
        return true;
    }
    char32_t cp = b;
    used = 1;
    if (text_ != TInputText::Latin1) {
        // Incomplete: the rest has not come yet (used 0). Ill-formed: in UTF-8 what came is
        // dropped and what follows it decoded anew; where the locale names no character set
        // the byte is Latin-1.
        const TUtf8Char read = DecodeUtf8(bytes);
        if (read.Kind == TUtf8Char::TKind::Whole) {
            used = read.Length;
            cp = read.Code;
        } else if (text_ == TInputText::Utf8 || read.Kind == TUtf8Char::TKind::Incomplete) {
            used = read.Length;
            return false;
        }
    }
    return HighCharKey(cp, bytes.substr(0, used), event);
}

void TInputDecoder::PushLatin1(std::string_view bytes, bool alt) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        TEvent key;
        if (!HighCharKey(static_cast<uint8_t>(bytes[i]), bytes.substr(i, 1), key)) continue;
        if (alt && i == 0) {
            PushAlt(key);
        } else {
            events_.push_back(key);
        }
    }
}

void TInputDecoder::PushModifiedKey(int character, int modifier) {
    const int bits = modifier > 0 ? modifier - 1 : 0;
    const bool ctrl = (bits & 4) != 0;
    const bool alt = (bits & (2 | 8)) != 0;  // Meta counts as Alt
    // What the key gives without the modifiers' own sequence: Ctrl turns @ to _ and the
    // letters into control characters, Shift is already in the character.
    TEvent key;
    if (character == esc) {
        key = TEvent::Key(kbEsc);
    } else if (ctrl && character == '\r') {
        key = TEvent::Key(kbCtrlEnter, kbCtrlShift);
    } else if (character < 0x20 || character == 0x7F) {
        key = ControlKey(static_cast<uint8_t>(character));
    } else if (ctrl && character == ' ') {
        return;  // NUL, which is no key
    } else if (ctrl && character >= 0x40 && character <= 0x7E) {
        key = ControlKey(static_cast<uint8_t>(character & 0x1F));
    } else {
        // The character in the terminal's own encoding, read as if it had been typed.
        const auto cp = static_cast<char32_t>(character);
        char bytes[4];
        std::size_t length = 0;
        if (text_ == TInputText::Latin1 || cp < 0x80) {
            if (cp > 0xFF) return;  // no character a Latin-1 terminal has
            bytes[length++] = static_cast<char>(cp);
        } else {
            length = EncodeUtf8(cp, bytes);
        }
        std::size_t used = 0;
        if (!DecodeChar(std::string_view(bytes, length), used, key) || used != length) return;
    }
    if (key.What != evKeyDown) return;
    if (alt) {
        PushAlt(key);
    } else {
        events_.push_back(key);
    }
}

void TInputDecoder::PushKey(TKeyCode code, uint16_t shift, bool pasted) {
    TEvent event = TEvent::Key(code, shift);
    event.KeyDown.Pasted = pasted;
    events_.push_back(event);
}

void TInputDecoder::PushAlt(const TEvent& key) {
    const TEvent alt = AltOf(key);
    if (alt.What == evKeyDown) events_.push_back(alt);
}
