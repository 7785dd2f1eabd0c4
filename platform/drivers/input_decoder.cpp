#include "platform/drivers/input_decoder.h"

#include <cstring>

#include "platform/core/cp437.h"

namespace {

constexpr std::string_view pasteStart = "\x1b[200~";
constexpr std::string_view pasteEnd = "\x1b[201~";
// An unfinished sequence longer than this is noise, not a key.
constexpr std::size_t maxPending = 512;

// ESC with one of these begins an OSC, DCS, APC, PM or SOS string.
bool IsStringStart(char c) {
    return c == ']' || c == 'P' || c == '_' || c == '^' || c == 'X';
}

bool IsControl(uint8_t b) {
    return b < 0x20 || b == 0x7F;
}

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
    if (IsControl(ch)) return TEvent::Key(code, shift);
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

// Reads a decimal number from text at i; false when there is none.
bool ReadNumber(std::string_view text, std::size_t& i, int& value) {
    const std::size_t start = i;
    value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        if (value < 100000) value = value * 10 + (text[i] - '0');
        ++i;
    }
    return i > start;
}

}  // namespace

TInputDecoder::TInputDecoder(bool utf8) : utf8_(utf8) {
    for (const TKeySequence& key : BuiltInKeySequences()) trie_.Add(key);
}

int TInputDecoder::AddKeys(const std::vector<TKeySequence>& keys) {
    int taken = 0;
    for (const TKeySequence& key : keys) {
        // Single bytes (Backspace as DEL, ...) are the control characters' business.
        if (key.Bytes.size() < 2 || key.Bytes[0] != esc) continue;
        if (trie_.Add(key) != TKeyTrie::TAdd::Refused) ++taken;
    }
    return taken;
}

void TInputDecoder::Feed(std::string_view bytes, int64_t nowMs) {
    if (start_ > 0) {
        // Moved down by hand, so that the bytes taken (a password typed at the lock among
        // them) are wiped rather than left behind in the buffer.
        const std::size_t rest = pending_.size() - start_;
        std::memmove(pending_.data(), pending_.data() + start_, rest);
        explicit_bzero(pending_.data() + rest, start_);
        pending_.resize(rest);
        start_ = 0;
    }
    pending_.append(bytes);
    if (!bytes.empty()) lastFeedMs_ = nowMs;
    Decode(nowMs);
}

void TInputDecoder::Expire(int64_t nowMs) {
    const int64_t deadline = Deadline();
    if (deadline < 0 || nowMs < deadline) return;
    if (open_ != TOpen::None) {
        // The terminal went quiet inside it: what is left of it is dropped, and what comes
        // next is keys and mouse again.
        open_ = TOpen::None;
        ClearPending();
        pendingSince_ = -1;
        return;
    }
    ExpirePending();
    Decode(nowMs);
}

int64_t TInputDecoder::Deadline() const {
    // Inside a paste or a string a short pause settles nothing; only a long silence ends it.
    if (open_ != TOpen::None) return lastFeedMs_ + openIdleMs;
    if (Pending().empty() || pendingSince_ < 0) return -1;
    // Half a character means nothing but itself: its rest may come late on a slow line, and
    // any other byte settles it at once.
    if (Pending()[0] != esc) return pendingSince_ + openIdleMs;
    return pendingSince_ + escTimeoutMs;
}

bool TInputDecoder::Take(TEvent& event) {
    if (events_.empty()) return false;
    event = events_.front();
    events_.pop_front();
    return true;
}

void TInputDecoder::Decode(int64_t nowMs) {
    while (!Pending().empty()) {
        if (DecodeOne(nowMs) == TStep::NeedMore) {
            if (Pending().size() > maxPending) {
                // Too long for any key: it is dropped whole, the rest of it as it comes.
                ClearPending();
                open_ = TOpen::LongSequence;
                break;
            }
            if (pendingSince_ < 0) pendingSince_ = nowMs;
            return;
        }
        pendingSince_ = -1;
    }
    pendingSince_ = -1;
}

void TInputDecoder::Consume(std::size_t count) {
    start_ += count;
    if (start_ >= pending_.size()) ClearPending();
}

void TInputDecoder::ClearPending() {
    explicit_bzero(pending_.data(), pending_.size());
    pending_.clear();
    start_ = 0;
}

// Time is up for the unfinished bytes, which are one unit: ESC alone is the Esc key, ESC and a
// character is Alt with it (ESC [ and ESC O included), anything longer is dropped.
void TInputDecoder::ExpirePending() {
    if (Pending().size() == 1 && Pending()[0] == esc) {
        PushKey(kbEsc);
    } else if (Pending().size() >= 2 && Pending()[0] == esc) {
        std::size_t used = 0;
        TEvent key;
        if (DecodeChar(Pending().substr(1), used, key) && used + 1 == Pending().size()) {
            const TEvent alt = AltOf(key);
            if (alt.What == evKeyDown) events_.push_back(alt);
        }
    }
    ClearPending();
    pendingSince_ = -1;
}

TInputDecoder::TStep TInputDecoder::DecodeOne(int64_t nowMs) {
    switch (open_) {
        case TOpen::Paste:
            return DecodePaste();
        case TOpen::String:
            return SkipString();
        case TOpen::LongSequence:
            return SkipLongSequence();
        case TOpen::None:
            break;
    }
    if (Pending()[0] == esc) return DecodeEscape(nowMs);
    std::size_t used = 0;
    TEvent key;
    const bool isKey = DecodeChar(Pending(), used, key);
    if (used == 0) return TStep::NeedMore;
    Consume(used);
    if (isKey) events_.push_back(key);
    return TStep::Done;
}

TInputDecoder::TStep TInputDecoder::DecodeEscape(int64_t nowMs) {
    if (Pending().size() == 1) return TStep::NeedMore;
    const TKeyTrie::TResult match = trie_.Match(Pending());
    if (match.Match == TKeyTrie::TMatch::Full) {
        Consume(match.Length);
        PushKey(match.Code, match.Shift);
        return TStep::Done;
    }
    if (match.Match == TKeyTrie::TMatch::Partial) return TStep::NeedMore;

    const char second = Pending()[1];
    if (second == '[') return DecodeCsi(nowMs);
    if (IsStringStart(second)) {
        // Alone at the end of what came it may be Alt with the letter, which the timeout
        // tells; with more after it, it begins a string of the terminal's.
        if (Pending().size() == 2) return TStep::NeedMore;
        Consume(2);
        open_ = TOpen::String;
        return TStep::Done;
    }
    if (second == esc) {
        Consume(1);
        PushKey(kbEsc);
        return TStep::Done;
    }
    if (second == 'O') {
        // SS3: parameters, then one final character.
        std::size_t i = 2;
        while (i < Pending().size() && Pending()[i] >= 0x30 && Pending()[i] <= 0x3F) ++i;
        if (i == Pending().size()) return TStep::NeedMore;
        const auto final = static_cast<uint8_t>(Pending()[i]);
        if (final >= 0x40 && final <= 0x7E) {
            Consume(i + 1);
        } else if (i == 2) {
            Consume(2);
            PushKey(kbAltO);
        } else {
            Consume(i);
        }
        return TStep::Done;
    }
    std::size_t used = 0;
    TEvent key;
    const bool isKey = DecodeChar(Pending().substr(1), used, key);
    if (used == 0) return TStep::NeedMore;
    Consume(1 + used);
    if (isKey) {
        const TEvent alt = AltOf(key);
        if (alt.What == evKeyDown) events_.push_back(alt);
    }
    return TStep::Done;
}

TInputDecoder::TStep TInputDecoder::DecodeCsi(int64_t nowMs) {
    const std::string_view p = Pending();
    if (p.size() < 3) return TStep::NeedMore;
    if (p[2] == 'M') {
        // X10 mouse: three bytes, each 32 more than its value, positions 1-based.
        if (p.size() < 6) return TStep::NeedMore;
        const int code = static_cast<uint8_t>(p[3]) - 32;
        const int x = static_cast<uint8_t>(p[4]) - 33;
        const int y = static_cast<uint8_t>(p[5]) - 33;
        Consume(6);
        Mouse(code, x, y, false, false, nowMs);
        return TStep::Done;
    }
    if (p[2] == '[') {
        // The Linux console's ESC [ [ <letter>; the known ones are in the table.
        if (p.size() < 4) return TStep::NeedMore;
        Consume(4);
        return TStep::Done;
    }
    std::size_t i = 2;
    while (i < p.size() && p[i] >= 0x30 && p[i] <= 0x3F) ++i;
    const std::size_t paramsEnd = i;
    while (i < p.size() && p[i] >= 0x20 && p[i] <= 0x2F) ++i;
    if (i == p.size()) return TStep::NeedMore;
    const auto final = static_cast<uint8_t>(p[i]);
    if (final < 0x40 || final > 0x7E) {
        // Broken off by something that is no part of a sequence: drop what came before it.
        Consume(i);
        return TStep::Done;
    }
    const std::string_view params = p.substr(2, paramsEnd - 2);
    const bool plain = paramsEnd == i;  // no intermediate bytes
    if (plain && p.substr(0, i + 1) == pasteStart) {
        open_ = TOpen::Paste;
        pasteCr_ = false;
    } else if (plain && (final == '~' || final == 'u')) {
        // xterm's modifyOtherKeys: a key with modifiers that has no sequence of its own comes
        // as CSI 27 ; <m> ; <character> ~, or as CSI <character> ; <m> u (formatOtherKeys).
        std::size_t j = 0;
        int first = 0, second = 1, third = 0;
        const bool read =
            ReadNumber(params, j, first) &&
            (j == params.size() || (params[j++] == ';' && ReadNumber(params, j, second))) &&
            (j == params.size() || (params[j++] == ';' && ReadNumber(params, j, third))) &&
            j == params.size();
        if (read && final == '~' && first == 27 && third > 0) {
            PushModifiedKey(third, second);
        } else if (read && final == 'u' && third == 0) {
            PushModifiedKey(first, second);
        }
    } else if (plain && (final == 'M' || final == 'm') && !params.empty() && params[0] == '<') {
        // SGR mouse: < code ; x ; y, M for a press or motion, m for a release.
        std::size_t j = 1;
        int code = 0, x = 0, y = 0;
        if (ReadNumber(params, j, code) && j < params.size() && params[j++] == ';' &&
            ReadNumber(params, j, x) && j < params.size() && params[j++] == ';' &&
            ReadNumber(params, j, y) && j == params.size()) {
            Mouse(code, x - 1, y - 1, true, final == 'm', nowMs);
        }
    }
    Consume(i + 1);
    return TStep::Done;
}

TInputDecoder::TStep TInputDecoder::DecodePaste() {
    if (Pending()[0] == esc) {
        if (Pending().size() >= pasteEnd.size() && Pending().starts_with(pasteEnd)) {
            Consume(pasteEnd.size());
            open_ = TOpen::None;
            return TStep::Done;
        }
        if (pasteEnd.starts_with(Pending())) return TStep::NeedMore;
        Consume(1);
        return TStep::Done;
    }
    const auto b = static_cast<uint8_t>(Pending()[0]);
    if (IsControl(b)) {
        // Lines end in CR, LF or CR LF; each end is one Enter.
        if (b == 0x0D || (b == 0x0A && !pasteCr_)) PushKey(kbEnter, 0, true);
        pasteCr_ = b == 0x0D;
        Consume(1);
        return TStep::Done;
    }
    pasteCr_ = false;
    std::size_t used = 0;
    TEvent key;
    const bool isKey = DecodeChar(Pending(), used, key);
    if (used == 0) return TStep::NeedMore;
    Consume(used);
    if (isKey) {
        key.KeyDown.Pasted = true;
        events_.push_back(key);
    }
    return TStep::Done;
}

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
    if (!utf8_) {
        used = 1;
    } else {
        std::size_t length = 0;
        char32_t min = 0;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2, cp = b & 0x1F, min = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3, cp = b & 0x0F, min = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4, cp = b & 0x07, min = 0x10000;
        } else {
            used = 1;  // a stray continuation byte or no lead byte at all
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if (k >= bytes.size()) return false;  // the rest has not come yet
            const auto c = static_cast<uint8_t>(bytes[k]);
            if ((c & 0xC0) != 0x80) {
                used = k;  // broken off: drop what came, decode the rest anew
                return false;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        used = length;
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    }
    // The C1 controls are no characters, and no terminal sends them for a key.
    if (cp < 0xA0) return false;
    uint8_t ch = 0;
    const TKeyCode code = UnicodeToCp437(cp, ch) ? KeyOfChar(ch) : kbNoCharCode;
    event = CharKey(code, bytes.substr(0, used));
    return true;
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
        if (!utf8_ || cp < 0x80) {
            if (cp > 0xFF) return;  // no character a Latin-1 terminal has
            bytes[length++] = static_cast<char>(cp);
        } else {
            length = EncodeUtf8(cp, bytes);
        }
        std::size_t used = 0;
        if (!DecodeChar(std::string_view(bytes, length), used, key) || used != length) return;
    }
    if (key.What != evKeyDown) return;
    if (alt) key = AltOf(key);
    if (key.What == evKeyDown) events_.push_back(key);
}

void TInputDecoder::PushKey(TKeyCode code, uint16_t shift, bool pasted) {
    TEvent event = TEvent::Key(code, shift);
    event.KeyDown.Pasted = pasted;
    events_.push_back(event);
}
