// Characters as key events: every character the terminal sends is a key press that carries the
// bytes it came as, whether or not code page 437 can show it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/drivers/input_decoder.h"
#include "tests/platform/drivers/decoder_test_util.h"
#include "tests/support/test_name.h"

namespace {

struct TTextCase {
    const char* Name;
    std::string Bytes;
    TInputText Text;
    TKeyCode Code;  // kbNoCharCode where code page 437 has no such character
};

constexpr TInputText utf8 = TInputText::Utf8, latin1 = TInputText::Latin1,
                     unnamed = TInputText::Utf8OrLatin1;

const TTextCase textCases[] = {
    {"ASCII letter", "a", utf8, 0x1E61},
    {"ASCII space", " ", utf8, kbSpace},
    {"Latin-1 e acute", "\xc3\xa9", utf8, 0x0082},
    {"Latin-1 sharp s", "\xc3\x9f", utf8, 0x00E1},
    {"Latin-1 o slash has no code", "\xc3\xb8", utf8, kbNoCharCode},
    {"Latin-1 no-break space", "\xc2\xa0", utf8, 0x00FF},
    {"Latin Extended L stroke", "\xc5\x81", utf8, kbNoCharCode},
    {"Cyrillic ya", "\xd1\x8f", utf8, kbNoCharCode},
    {"Cyrillic capital zhe", "\xd0\x96", utf8, kbNoCharCode},
    {"Greek alpha", "\xce\xb1", utf8, 0x00E0},
    {"Greek lambda has no code", "\xce\xbb", utf8, kbNoCharCode},
    {"Greek beta drawn as sharp s", "\xce\xb2", utf8, 0x00E1},
    {"combining acute accent", "\xcc\x81", utf8, kbNoCharCode},
    {"euro sign", "\xe2\x82\xac", utf8, kbNoCharCode},
    {"box drawing double corner", "\xe2\x95\x94", utf8, 0x00C9},
    {"CJK middle", "\xe4\xb8\xad", utf8, kbNoCharCode},
    {"Hiragana a", "\xe3\x81\x82", utf8, kbNoCharCode},
    {"Hangul syllable ga", "\xea\xb0\x80", utf8, kbNoCharCode},
    {"emoji grinning face", "\xf0\x9f\x98\x80", utf8, kbNoCharCode},
    {"CJK extension B", "\xf0\xa0\x80\x80", utf8, kbNoCharCode},
    {"last code point", "\xf4\x8f\xbf\xbf", utf8, kbNoCharCode},
    {"Latin-1 locale e acute", "\xe9", latin1, 0x0082},
    {"Latin-1 locale o slash", "\xf8", latin1, kbNoCharCode},
    {"Latin-1 locale capital eth", "\xd0", latin1, kbNoCharCode},
    {"Latin-1 locale no-break space", "\xa0", latin1, 0x00FF},
    // Where the locale names no character set (C, POSIX): UTF-8 where the bytes form it,
    // Latin-1 where they do not.
    {"no charset sharp s", "\xc3\x9f", unnamed, 0x00E1},
    {"no charset euro sign", "\xe2\x82\xac", unnamed, kbNoCharCode},
    {"no charset Cyrillic pe", "\xd0\xbf", unnamed, kbNoCharCode},
    {"no charset L stroke", "\xc5\x81", unnamed, kbNoCharCode},
    {"no charset box drawing corner", "\xe2\x95\x94", unnamed, 0x00C9},
    {"no charset emoji", "\xf0\x9f\x98\x80", unnamed, kbNoCharCode},
    {"no charset Latin-1 e acute alone", "\xe9", unnamed, 0x0082},
    {"no charset Latin-1 o slash", "\xf8", unnamed, kbNoCharCode},
    {"no charset Latin-1 no-break space", "\xa0", unnamed, 0x00FF},
};

class DecoderTextTest : public testing::TestWithParam<TTextCase> {};

// Wants exactly one event, so a stray extra key fails as surely as a missing one. The size is
// asserted before events[0] is read; the assertion leaves only this helper, not the test that
// called it.
void ExpectCharacter(const std::vector<TEvent>& events, const TTextCase& c, bool pasted = false) {
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].What, evKeyDown);
    EXPECT_EQ(events[0].KeyDown.KeyCode, c.Code) << std::hex << events[0].KeyDown.KeyCode;
    EXPECT_EQ(events[0].KeyDown.ControlKeyState, 0);
    // The bytes must come back whole and unchanged in either encoding, even where the code is
    // kbNoCharCode.
    EXPECT_EQ(Readable(events[0].KeyDown.TextView()), Readable(c.Bytes));
    EXPECT_EQ(events[0].KeyDown.Pasted, pasted);
}

TEST_P(DecoderTextTest, IsAKey) {
    const TTextCase& c = GetParam();
    ExpectCharacter(Decode(c.Bytes, c.Text), c);
}

TEST_P(DecoderTextTest, AnySplit) {
    const TTextCase& c = GetParam();
    for (std::size_t cut = 1; cut < c.Bytes.size(); ++cut) {
        SCOPED_TRACE("cut after byte " + std::to_string(cut));
        TInputDecoder decoder(c.Text);
        decoder.Feed(c.Bytes.substr(0, cut), 0);
        // A pause shorter than the ESC timeout: an unfinished character only waits.
        decoder.Expire(TInputDecoder::escTimeoutMs - 1);
        EXPECT_FALSE(decoder.HasEvents());
        decoder.Feed(c.Bytes.substr(cut), TInputDecoder::escTimeoutMs - 1);
        ExpectCharacter(TakeAll(decoder), c);
    }
}

TEST_P(DecoderTextTest, SlowLine) {
    const TTextCase& c = GetParam();
    if (c.Bytes.size() < 2) return;
    TInputDecoder decoder(c.Text);
    decoder.Feed(c.Bytes.substr(0, 1), 0);
    EXPECT_EQ(decoder.Deadline(), TInputDecoder::openIdleMs);
    decoder.Expire(TInputDecoder::openIdleMs - 1);
    decoder.Feed(c.Bytes.substr(1), TInputDecoder::openIdleMs - 1);
    ExpectCharacter(TakeAll(decoder), c);
}

TEST_P(DecoderTextTest, InAPaste) {
    const TTextCase& c = GetParam();
    ExpectCharacter(Decode("\x1b[200~" + c.Bytes + "\x1b[201~", c.Text), c, true);
}

TEST_P(DecoderTextTest, AfterEsc) {
    const TTextCase& c = GetParam();
    const std::vector<TEvent> events = Decode("\x1b" + c.Bytes, c.Text);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].What, evKeyDown);
    EXPECT_NE(events[0].KeyDown.ControlKeyState & kbAltShift, 0);
    EXPECT_EQ(events[0].KeyDown.TextLength, 0);
}

// The prefix is left empty. Google Test wants names that are unique and free of spaces and
// hyphens, so a Name such as "Latin-1 e acute" goes through TestName first, and no two rows may
// come out alike.
INSTANTIATE_TEST_SUITE_P(, DecoderTextTest, testing::ValuesIn(textCases),
                         [](const testing::TestParamInfo<TTextCase>& param) {
                             return TestName(param.param.Name);
                         });

// Text runs: each character one event, in order, combining marks apart from their letters.
TEST(DecoderTextCasesTest, RunsGiveOneEventEach) {
    struct TCase {
        const char* Name;
        std::string Bytes;
        std::vector<std::string> Texts;
    } cases[] = {
        {"letter and combining mark", "e\xcc\x81", {"e", "\xcc\x81"}},
        {"mixed scripts",
         "a\xd1\x8f\xce\xb1\xe4\xb8\xad\xf0\x9f\x98\x80",
         {"a", "\xd1\x8f", "\xce\xb1", "\xe4\xb8\xad", "\xf0\x9f\x98\x80"}},
        {"a broken sequence is dropped, what follows kept", "\xd1z\xe4\xb8", {"z"}},
        {"overlong and surrogate forms are no characters", "\xc0\xaf\xed\xa0\x80q", {"q"}},
    };
    // In the broken case d1 wants a continuation byte and gets z: d1 is dropped and z is kept. The
    // e4 b8 at the end still lacks a third byte and gives no event. In the last case c0 af would
    // be an overlong slash and ed a0 80 the surrogate U+D800, so only q comes through.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TInputDecoder decoder;
        decoder.Feed(c.Bytes, 0);
        const std::vector<TEvent> events = TakeAll(decoder);
        // Must stop the test on a mismatch, as the loop below indexes Texts by event number.
        ASSERT_EQ(events.size(), c.Texts.size());
        for (std::size_t i = 0; i < events.size(); ++i) {
            EXPECT_EQ(Readable(events[i].KeyDown.TextView()), Readable(c.Texts[i]));
        }
    }
}

// Where the locale names no character set, text as typed: the passwords of a UTF-8 terminal
// come whole, a Latin-1 terminal's bytes one character each, and only the C1 controls, which
// no key sends, are left out.
TEST(DecoderTextCasesTest, NoCharsetKeepsTextAsTyped) {
    struct TCase {
        const char* Name;
        std::string Bytes;
        std::vector<std::string> Texts;
    } cases[] = {
        {"German",
         "Stra\xc3\x9f"
         "e-Zq7",
         {"S", "t", "r", "a", "\xc3\x9f", "e", "-", "Z", "q", "7"}},
        {"euro first",
         "\xe2\x82\xac"
         "uro",
         {"\xe2\x82\xac", "u", "r", "o"}},
        {"Russian",
         "\xd0\xbf\xd0\xb0\xd1\x80\xd0\xbe\xd0\xbb\xd1\x8c",
         {"\xd0\xbf", "\xd0\xb0", "\xd1\x80", "\xd0\xbe", "\xd0\xbb", "\xd1\x8c"}},
        {"Polish",
         "\xc5\x81\xc3\xb3"
         "d\xc5\xba",
         {"\xc5\x81", "\xc3\xb3", "d", "\xc5\xba"}},
        {"Latin-1 bytes", "caf\xe9!", {"c", "a", "f", "\xe9", "!"}},
        {"a lead byte before ASCII is Latin-1",
         "\xc3"
         "A",
         {"\xc3", "A"}},
        {"a Latin-1 byte, then UTF-8", "\xe9\xc3\xa9", {"\xe9", "\xc3\xa9"}},
        {"a C1 byte is left out", "\x85x\xc2\x85y", {"x", "y"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const bool cut : {false, true}) {
            TInputDecoder decoder(TInputText::Utf8OrLatin1);
            if (cut) {
                for (const char byte : c.Bytes) decoder.Feed(std::string_view(&byte, 1), 0);
            } else {
                decoder.Feed(c.Bytes, 0);
            }
            decoder.Expire(TInputDecoder::openIdleMs);
            const std::vector<TEvent> events = TakeAll(decoder);
            ASSERT_EQ(events.size(), c.Texts.size()) << (cut ? "a byte at a time" : "at once");
            for (std::size_t i = 0; i < events.size(); ++i) {
                EXPECT_EQ(Readable(events[i].KeyDown.TextView()), Readable(c.Texts[i]));
            }
        }
    }
}

// Half a character that the line never completes: with no charset named, what came is
// Latin-1 once the line is silent; in UTF-8 it is dropped.
TEST(DecoderTextCasesTest, NoCharsetHalfCharIsLatin1) {
    TInputDecoder decoder(TInputText::Utf8OrLatin1);
    decoder.Feed("\xe4\xb8", 0);
    decoder.Expire(TInputDecoder::openIdleMs - 1);
    EXPECT_FALSE(decoder.HasEvents());
    decoder.Expire(TInputDecoder::openIdleMs);
    const std::vector<TEvent> events = TakeAll(decoder);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].KeyDown.KeyCode, 0x0084);  // a diaeresis
    EXPECT_EQ(Readable(events[1].KeyDown.TextView()), Readable("\xb8"));
    EXPECT_EQ(decoder.Deadline(), -1);
}

// Half a character that the line never completes is dropped after the silence, and what comes
// next is read afresh.
TEST(DecoderTextCasesTest, HalfCharLetsGo) {
    TInputDecoder decoder;
    // The first two of the three bytes e4 b8 ad, the CJK character used in the table above.
    decoder.Feed("\xe4\xb8", 0);
    decoder.Expire(TInputDecoder::openIdleMs);
    EXPECT_FALSE(decoder.HasEvents());
    // -1 means that nothing is pending: the half character is gone and no timer is left running
    // for it.
    EXPECT_EQ(decoder.Deadline(), -1);
    // The missing third byte comes one millisecond too late. On its own it is a stray continuation
    // byte and gives nothing, and q after it is read as usual.
    decoder.Feed(
        "\xad"
        "q",
        TInputDecoder::openIdleMs + 1);
    const std::vector<TEvent> events = TakeAll(decoder);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].KeyDown.TextView(), "q");
}

// Control characters and keys from sequences are keys but no text; the C1 controls, which no
// keyboard sends, are nothing at all.
TEST(DecoderTextCasesTest, KeysThatAreNoCharacterHaveNoText) {
    // Events is the number of keys wanted: one for a real key, none for a C1 control.
    struct TCase {
        const char* Name;
        std::string Bytes;
        bool Utf8;
        std::size_t Events;
    } cases[] = {
        {"enter", "\r", true, 1},          {"ctrl z", "\x1a", true, 1},
        {"up", "\x1b[A", true, 1},         {"alt x", "\x1bx", true, 1},
        {"F1", "\x1bOP", true, 1},         {"pasted line break", "\x1b[200~\n\x1b[201~", true, 1},
        {"UTF-8 C1", "\xc2\x85", true, 0}, {"Latin-1 C1", "\x85\x9b", false, 0},
    };
    // For the C1 rows the count is the whole check, as there is no event whose text could be
    // looked at. A line break inside a paste has no text either, unlike the characters pasted in
    // InAPaste.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<TEvent> events = Decode(c.Bytes, c.Utf8);
        ASSERT_EQ(events.size(), c.Events);
        for (const TEvent& event : events) EXPECT_EQ(event.KeyDown.TextLength, 0);
    }
}

}  // namespace
