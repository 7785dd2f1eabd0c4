#include "platform/drivers/input_decoder.h"

#include <cstring>

namespace {

constexpr std::string_view pasteStart = "\x1b[200~";
constexpr std::string_view pasteEnd = "\x1b[201~";
// An unfinished sequence longer than this is noise, not a key.
constexpr std::size_t maxPending = 512;

// ESC with one of these begins an OSC, DCS, APC, PM or SOS string.
bool IsStringStart(char c) {
    return c == ']' || c == 'P' || c == '_' || c == '^' || c == 'X';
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

TInputDecoder::TInputDecoder(TInputText text) : text_(text) {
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
    const bool escFirst = !Pending().empty() && Pending()[0] == esc;
    if (Pending().size() == 1 && escFirst) {
        PushKey(kbEsc);
    } else if (Pending().size() >= 2 && escFirst) {
        std::size_t used = 0;
        TEvent key;
        if (DecodeChar(Pending().substr(1), used, key) && used + 1 == Pending().size()) {
            PushAlt(key);
        } else if (used == 0 && text_ == TInputText::Utf8OrLatin1) {
            PushLatin1(Pending().substr(1), true);
        }
    } else if (text_ == TInputText::Utf8OrLatin1) {
        // The start of a UTF-8 character that the rest never followed.
        PushLatin1(Pending(), false);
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
    if (isKey) PushAlt(key);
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
    } else if (plain && !params.empty() && params[0] >= '0' && params[0] <= ';') {
        KeyReport(params, static_cast<char>(final));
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
