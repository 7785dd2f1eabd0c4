// The keys of single characters: control characters, Alt with a key, xterm's modifyOtherKeys
// keys, and the character of a byte or a UTF-8 sequence.
#include "platform/drivers/input_decoder.h"

#include <algorithm>
#include <string>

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

// The numbers of a key report's parameters: fields split by ';', each of sub-fields split by
// ':', any of them empty; a field's first sub-field is its value. Kitty's form is key code
// (: shifted key : base key) ; modifiers (: event type) ; text as code points (: ...).
struct TReportFields {
    static constexpr int maxFields = 3, maxSubFields = 8;
    int Values[maxFields][maxSubFields] = {};
    bool Given[maxFields][maxSubFields] = {};
    int Fields = 0;

    int Value(int field, int sub, int missing) const {
        return field < Fields && Given[field][sub] ? Values[field][sub] : missing;
    }
    // The modifiers as xterm numbers them, without kitty's Caps Lock and Num Lock bits.
    int Modifier() const {
        const int bits = std::max(Value(1, 0, 1), 1) - 1;
        return (bits & ~(64 | 128)) + 1;
    }
    // Kitty's event types: 1 a press, 2 a repeat, 3 a release.
    bool Release() const { return Value(1, 1, 1) == 3; }
};

bool ReadFields(std::string_view params, TReportFields& fields) {
    int field = 0, sub = 0;
    for (const char c : params) {
        if (c == ';') {
            if (++field >= TReportFields::maxFields) return false;
            sub = 0;
        } else if (c == ':') {
            if (++sub >= TReportFields::maxSubFields) return false;
        } else if (c >= '0' && c <= '9') {
            int& value = fields.Values[field][sub];
            if (value < 10'000'000) value = value * 10 + (c - '0');
            fields.Given[field][sub] = true;
        } else {
            return false;
        }
    }
    fields.Fields = field + 1;
    return true;
}

// Kitty's numbers for keys that are modifiers or locks: pressed alone they are no key.
bool ModifierOrLock(int key) {
    return (key >= 57358 && key <= 57360) || (key >= 57441 && key <= 57454);
}

// The shift state of xterm's modifier number.
uint16_t ShiftState(int modifier) {
    const int bits = modifier > 0 ? modifier - 1 : 0;
    uint16_t state = 0;
    if ((bits & 1) != 0) state |= kbShift;
    if ((bits & 4) != 0) state |= kbCtrlShift;
    if ((bits & (2 | 8)) != 0) state |= kbAltShift;
    return state;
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

void TInputDecoder::KeyReport(std::string_view params, char final) {
    TReportFields fields;
    if (!ReadFields(params, fields) || fields.Release()) return;
    const int key = fields.Value(0, 0, 0);
    const int modifier = fields.Modifier();
    if (final == '~' && key == 27 && fields.Fields == 3) {
        // xterm's modifyOtherKeys: CSI 27 ; <m> ; <character> ~.
        if (fields.Value(2, 0, 0) > 0) PushModifiedKey(fields.Value(2, 0, 0), modifier);
        return;
    }
    if (final != 'u') {
        // A key of its own sequence with kitty's sub-fields or lock bits, which the table
        // does not hold: read without them. Never a cursor position report (CSI row ; column
        // R), which a column from 65 on would look like.
        if (final == 'R') return;
        if (params.find(':') != std::string_view::npos ||
            fields.Modifier() != std::max(fields.Value(1, 0, 1), 1)) {
            PushLegacyKey(key, modifier, final);
        }
        return;
    }
    // CSI <key> ; <m> u: xterm's formatOtherKeys (the character as it is typed) and kitty's
    // form (the key's own, unshifted code, what Shift makes of it after a colon, and the text
    // it typed as a third field).
    if (key == 0 || ModifierOrLock(key)) return;
    if (key >= 57344 && key <= 63743) {
        PushFunctionalKey(key, modifier);
        return;
    }
    const bool shift = ((modifier - 1) & 1) != 0;
    if (fields.Fields == 3 && fields.Given[2][0]) {
        bool text = true;
        for (int i = 0; i < TReportFields::maxSubFields && fields.Given[2][i]; ++i) {
            const int cp = fields.Values[2][i];
            text = text && cp >= 0x20 && cp != 0x7F;
        }
        if (text) {
            for (int i = 0; i < TReportFields::maxSubFields && fields.Given[2][i]; ++i) {
                PushModifiedKey(fields.Values[2][i], modifier);
            }
            return;
        }
    }
    int character = key;
    if (shift && fields.Value(0, 1, 0) > 0) {
        character = fields.Value(0, 1, 0);
    } else if (shift && key >= 'a' && key <= 'z') {
        character = key - 'a' + 'A';
    }
    PushModifiedKey(character, modifier);
}

void TInputDecoder::PushFunctionalKey(int key, int modifier) {
    // The keypad's keys, as the main keyboard's.
    static constexpr char keypadText[] = "0123456789./*-+\r=,";
    if (key >= 57399 && key <= 57416) {
        PushModifiedKey(keypadText[key - 57399], modifier);
        return;
    }
    struct TLegacy {
        int Number;
        char Final;
    };
    // Left, right, up, down, page up, page down, home, end, insert, delete.
    static constexpr TLegacy keypadMoves[] = {{1, 'D'}, {1, 'C'}, {1, 'A'}, {1, 'B'}, {5, '~'},
                                              {6, '~'}, {1, 'H'}, {1, 'F'}, {2, '~'}, {3, '~'}};
    if (key >= 57417 && key <= 57426) {
        const TLegacy& legacy = keypadMoves[key - 57417];
        PushLegacyKey(legacy.Number, modifier, legacy.Final);
        return;
    }
    // F13 and beyond, Print Screen, Pause, Menu, the media keys, the keypad's 5: keys the PC
    // has no code for, which still are key presses.
    PushKey(kbNoCharCode, ShiftState(modifier));
}

void TInputDecoder::PushLegacyKey(int number, int modifier, char final) {
    std::string sequence = "\x1b[";
    const bool letter = final != '~';
    if (modifier > 1) {
        sequence += std::to_string(number) + ";" + std::to_string(modifier);
    } else if (!letter || number != 1) {
        sequence += std::to_string(number);
    }
    sequence += final;
    const TKeyTrie::TResult match = trie_.Match(sequence);
    if (match.Match == TKeyTrie::TMatch::Full && match.Length == sequence.size()) {
        PushKey(match.Code, match.Shift);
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
