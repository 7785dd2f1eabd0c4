// Turns the bytes a terminal sends into key and mouse events: key sequences through a trie,
// Alt as an ESC prefix, control characters, UTF-8 text mapped to code page 437, SGR and X10
// mouse reports, bracketed paste; the terminal's own strings and over-long sequences are
// dropped whole. Pure: time is passed in, nothing is read or written.
//
// Every character is a key press carrying the bytes it came as (TKeyEventData::Text), also
// one that code page 437 cannot show (kbNoCharCode): a Cyrillic or CJK letter must wake the
// saver like any other, and a view that wants the text as typed gets it whole.
//
// A character with the eighth bit set is that character, never Alt with its low seven bits,
// even though a terminal in xterm's default set-up sends Alt-X as the byte 0xF8 (in UTF-8,
// C3 B8). That same character is a Norwegian's ø, and Alt-F's is a Dane's æ: read as Alt,
// the letters of whole languages would end the program or open its menu with no Alt held.
// Nothing in the bytes tells the two apart, so Alt is only ever an ESC prefix, which every
// common terminal sends (xterm when asked to).
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/event.h"
#include "platform/drivers/key_trie.h"

// What the bytes from 0x80 up are. The locale says it where it names a character set: UTF-8,
// or Latin-1 for any other of one byte a character (whose 0x80 to 0x9F are controls, and no
// characters). Where it names none (C, POSIX, no locale at all, as over an ssh that forwards
// none) the terminal most likely sends UTF-8 all the same: bytes that form a UTF-8 character
// are that character, and any other byte is Latin-1. Either way a key carries the bytes it
// came as, so that a password is what was typed whatever the locale.
enum class TInputText { Utf8, Latin1, Utf8OrLatin1 };

class TInputDecoder {
  public:
    // How long a lone ESC waits for the rest of a sequence before it is the Esc key.
    static constexpr int64_t escTimeoutMs = 50;
    // How long an open paste, terminal string, over-long sequence or half a character waits
    // for its next byte before it is taken as ended, so that one that never ends cannot hold
    // the keyboard.
    static constexpr int64_t openIdleMs = 1000;
    // Two presses of one button on one cell within this time make a double click.
    static constexpr int64_t doubleClickMs = 400;

    explicit TInputDecoder(TInputText text = TInputText::Utf8);
    // utf8: the terminal sends UTF-8; otherwise bytes from 0x80 up are Latin-1.
    explicit TInputDecoder(bool utf8)
        : TInputDecoder(utf8 ? TInputText::Utf8 : TInputText::Latin1) {}

    // Adds the terminal's own key strings (from terminfo); they win over the built-in ones.
    // Returns how many were taken.
    int AddKeys(const std::vector<TKeySequence>& keys);

    void Feed(std::string_view bytes, int64_t nowMs);
    // Lets time pass: an unfinished sequence older than the timeout is settled.
    void Expire(int64_t nowMs);
    // When Expire next has something to do; -1 when nothing is waiting on time.
    int64_t Deadline() const;

    bool Take(TEvent& event);
    bool HasEvents() const { return !events_.empty(); }

    // A C0 control character or DEL, which are keys (Enter, Ctrl-A) or nothing, never text.
    static constexpr bool IsControl(uint8_t b) { return b < 0x20 || b == 0x7F; }

  private:
    static constexpr char esc = '\x1b';
    enum class TStep { Done, NeedMore };
    // What the bytes to come belong to, beyond one unfinished key.
    enum class TOpen { None, Paste, String, LongSequence };
    void Decode(int64_t nowMs);
    TStep DecodeOne(int64_t nowMs);
    TStep DecodeEscape(int64_t nowMs);
    TStep DecodeCsi(int64_t nowMs);
    TStep DecodePaste();
    // Up to the end of an OSC, DCS, APC, PM or SOS string, which carries no keys.
    TStep SkipString();
    // Up to the final byte of a sequence too long to be a key.
    TStep SkipLongSequence();
    // One character (ASCII, control or UTF-8) at the start of pending_: its event or nothing;
    // used is the bytes it took (0: needs more).
    bool DecodeChar(std::string_view bytes, std::size_t& used, TEvent& event) const;
    std::string_view Pending() const { return std::string_view(pending_).substr(start_); }
    void Consume(std::size_t count);
    void ClearPending();
    void ExpirePending();

    void PushKey(TKeyCode code, uint16_t shift = 0, bool pasted = false);
    // The key that Alt held with key gives, where the PC has one.
    void PushAlt(const TEvent& key);
    // Bytes left of a character that never came whole, where the locale names no character
    // set: each a Latin-1 character, the first with Alt where an ESC came before it.
    void PushLatin1(std::string_view bytes, bool alt);
    // A key of xterm's modifyOtherKeys form: the character it gives and its modifiers as
    // xterm numbers them (1 + Shift 1, Alt 2, Ctrl 4, Meta 8).
    void PushModifiedKey(int character, int modifier);
    // A CSI with numbers that no key's sequence matched as it stands: xterm's
    // modifyOtherKeys forms, and kitty's keyboard reports (CSI u, and the xterm forms with
    // sub-fields after colons), which a terminal may send though the program never asks
    // for them. A release, or a modifier or lock key alone, is no key.
    void KeyReport(std::string_view params, char final);
    // A key of kitty's private-use numbers (keypad, F13 and up, media, modifiers).
    void PushFunctionalKey(int key, int modifier);
    // The key a legacy sequence of this number, modifier and final character gives.
    void PushLegacyKey(int number, int modifier, char final);
    // A mouse report: its button code, 0-based position; sgr tells the form.
    void Mouse(int code, int x, int y, bool sgr, bool release, int64_t nowMs);

    TKeyTrie trie_;
    TInputText text_;
    std::string pending_;        // from start_ on: the bytes not decoded yet
    std::size_t start_ = 0;      // kept, so that taking a byte never moves the rest
    int64_t pendingSince_ = -1;  // when the unfinished bytes in pending_ arrived
    int64_t lastFeedMs_ = 0;
    TOpen open_ = TOpen::None;
    bool pasteCr_ = false;  // the pasted text's last character was CR (CR LF is one Enter)
    std::deque<TEvent> events_;

    uint8_t buttons_ = 0;  // held, as the reports tell: a motion and a release name them
    uint8_t lastPressButton_ = 0;
    TPoint lastPressWhere_{-1, -1};
    int64_t lastPressMs_ = 0;
};
