/*
 * Checks how a stream of terminal bytes becomes key and mouse events. One table of byte sequences
 * drives three tests: the bytes fed whole, fed one at a time, and followed by an ordinary letter.
 * The other tests cover what depends on time or on earlier input, such as a lone ESC, broken-off
 * sequences, terminal replies, pastes and added key strings. Time reaches the decoder only as the
 * numbers given to Feed and Expire, so no test has to sleep, and input that is still open is
 * settled by an Expire call with a late enough time before the events are taken.
 */
#include "platform/drivers/input_decoder.h"

#include <gtest/gtest.h>

#include "tests/platform/drivers/decoder_test_util.h"

namespace {

// One row of the key table. Name also becomes part of the test's name, so it must stay unique
// after everything but letters and digits has turned into underscores: "alt-x" and "alt x" would
// collide.
struct TKeyCase {
    const char* Name;
    std::string Bytes;
    TKeyCode Code;  // kbNoKey: the bytes give no event at all
    uint16_t Shift = 0;
};

// In the modifier field, 1 is added to a sum of bits: shift 1, alt 2, ctrl 4, caps lock 64, num
// lock 128. So 6 is ctrl with shift, and 129 is num lock alone, which leaves the key plain. Plain
// characters are in the low byte of a code, as 0x61 in 0x1E61 for a. "\x1b" stands apart from "f"
// and "1" because a hex escape takes in each hex digit that follows it.
const TKeyCase keyCases[] = {
    // xterm, CSI form.
    {"up", "\x1b[A", kbUp},
    {"down", "\x1b[B", kbDown},
    {"right", "\x1b[C", kbRight},
    {"left", "\x1b[D", kbLeft},
    {"home", "\x1b[H", kbHome},
    {"end", "\x1b[F", kbEnd},
    {"insert", "\x1b[2~", kbIns},
    {"delete", "\x1b[3~", kbDel},
    {"page up", "\x1b[5~", kbPgUp},
    {"page down", "\x1b[6~", kbPgDn},
    {"F5", "\x1b[15~", kbF5},
    {"F6", "\x1b[17~", kbF6},
    {"F10", "\x1b[21~", kbF10},
    {"F11", "\x1b[23~", kbF11},
    {"F12", "\x1b[24~", kbF12},
    {"shift tab", "\x1b[Z", kbShiftTab, kbShift},
    // SS3 form.
    {"SS3 up", "\x1bOA", kbUp},
    {"SS3 home", "\x1bOH", kbHome},
    {"F1", "\x1bOP", kbF1},
    {"F4", "\x1bOS", kbF4},
    {"keypad enter", "\x1bOM", kbEnter},
    // xterm modifiers.
    {"shift left", "\x1b[1;2D", kbLeft, kbShift},
    {"alt up", "\x1b[1;3A", kbAltUp, kbAltShift},
    {"ctrl right", "\x1b[1;5C", kbCtrlRight, kbCtrlShift},
    {"ctrl shift up", "\x1b[1;6A", kbCtrlUp, kbCtrlShift | kbShift},
    {"ctrl end", "\x1b[1;5F", kbCtrlEnd, kbCtrlShift},
    {"shift F1", "\x1b[1;2P", kbShiftF1, kbShift},
    {"ctrl F4 old form", "\x1bO5S", kbCtrlF4, kbCtrlShift},
    {"ctrl page up", "\x1b[5;5~", kbCtrlPgUp, kbCtrlShift},
    {"shift delete", "\x1b[3;2~", kbShiftDel, kbShift},
    {"ctrl insert", "\x1b[2;5~", kbCtrlIns, kbCtrlShift},
    {"alt F5", "\x1b[15;3~", kbAltF5, kbAltShift},
    {"ctrl F12", "\x1b[24;5~", kbCtrlF12, kbCtrlShift},
    // Linux console.
    {"linux F1", "\x1b[[A", kbF1},
    {"linux F5", "\x1b[[E", kbF5},
    {"linux home", "\x1b[1~", kbHome},
    {"linux end", "\x1b[4~", kbEnd},
    // rxvt.
    {"rxvt F1", "\x1b[11~", kbF1},
    {"rxvt home", "\x1b[7~", kbHome},
    {"rxvt end", "\x1b[8~", kbEnd},
    {"rxvt ctrl insert", "\x1b[2^", kbCtrlIns, kbCtrlShift},
    {"rxvt shift delete", "\x1b[3$", kbShiftDel, kbShift},
    {"rxvt shift right", "\x1b[c", kbRight, kbShift},
    {"rxvt ctrl up", "\x1bOa", kbCtrlUp, kbCtrlShift},
    // Alt as an ESC prefix.
    {"alt x", "\x1bx", kbAltX, kbAltShift},
    {"alt shift x", "\x1bX", kbAltX, kbAltShift | kbShift},
    {"alt f",
     "\x1b"
     "f",
     kbAltF, kbAltShift},
    {"alt 1",
     "\x1b"
     "1",
     kbAlt1, kbAltShift},
    {"alt minus", "\x1b-", kbAltMinus, kbAltShift},
    {"alt space", "\x1b ", kbAltSpace, kbAltShift},
    {"alt backspace", "\x1b\x7f", kbAltBack, kbAltShift},
    {"alt enter", "\x1b\r", kbAltEnter, kbAltShift},
    {"alt shift O timed out", "\x1bO", kbAltO, kbAltShift | kbShift},
    // xterm's modifyOtherKeys 2 (as it sends them), and with formatOtherKeys the CSI u form:
    // the same keys as the plain bytes give.
    {"other keys alt f", "\x1b[27;3;102~", kbAltF, kbAltShift},
    {"other keys alt x", "\x1b[27;3;120~", kbAltX, kbAltShift},
    {"other keys alt shift f", "\x1b[27;4;70~", kbAltF, kbAltShift | kbShift},
    {"other keys meta x", "\x1b[27;9;120~", kbAltX, kbAltShift},
    {"other keys ctrl c", "\x1b[27;5;99~", kbCtrlC, kbCtrlShift},
    {"other keys ctrl shift a", "\x1b[27;6;65~", kbCtrlA, kbCtrlShift},
    {"other keys shift a", "\x1b[27;2;65~", 0x1E41},
    {"other keys shift esc", "\x1b[27;2;27~", kbEsc},
    {"other keys ctrl enter", "\x1b[27;5;13~", kbCtrlEnter, kbCtrlShift},
    {"other keys ctrl tab", "\x1b[27;5;9~", kbTab},
    {"other keys ctrl 1", "\x1b[27;5;49~", 0x0231},
    {"other keys alt a umlaut", "\x1b[27;3;228~", kbNoCharCode, kbAltShift},
    {"other keys ctrl space is nul", "\x1b[27;5;32~", kbNoKey},
    {"other keys with no character", "\x1b[27;5~", kbNoKey},
    {"other keys C1 control", "\x1b[27;3;150~", kbNoKey},
    {"other keys surrogate", "\x1b[27;3;55296~", kbNoKey},
    {"csi u alt f", "\x1b[102;3u", kbAltF, kbAltShift},
    {"csi u ctrl c", "\x1b[99;5u", kbCtrlC, kbCtrlShift},
    {"csi u shift a", "\x1b[65;2u", 0x1E41},
    {"csi u shift esc", "\x1b[27;2u", kbEsc},
    {"csi u e acute", "\x1b[233u", 0x0082},
    {"csi u without a character", "\x1b[u", kbNoKey},
    {"csi u ctrl c with ctrl text", "\x1b[99;5;1u", kbCtrlC, kbCtrlShift},
    // kitty's keyboard reports, which a program before this one may have left on: modifiers
    // and locks alone and releases are no key; presses and repeats are; sub-fields after
    // colons are read, the shifted key, the base layout's and the text among them.
    {"kitty left shift alone", "\x1b[57441;2u", kbNoKey},
    {"kitty right control alone", "\x1b[57448;5u", kbNoKey},
    {"kitty left alt released", "\x1b[57443;3:3u", kbNoKey},
    {"kitty right meta alone", "\x1b[57452;33u", kbNoKey},
    {"kitty level three shift", "\x1b[57453u", kbNoKey},
    {"kitty caps lock", "\x1b[57358;65u", kbNoKey},
    {"kitty num lock", "\x1b[57360u", kbNoKey},
    {"kitty ctrl a pressed", "\x1b[97;5:1u", kbCtrlA, kbCtrlShift},
    {"kitty ctrl a repeated", "\x1b[97;5:2u", kbCtrlA, kbCtrlShift},
    {"kitty ctrl a released", "\x1b[97;5:3u", kbNoKey},
    {"kitty a released", "\x1b[97;1:3u", kbNoKey},
    {"kitty shifted key", "\x1b[97:65;2u", 0x1E41},
    {"kitty shift a no shifted key", "\x1b[97;2u", 0x1E41},
    {"kitty alt f with base key", "\x1b[102::102;3u", kbAltF, kbAltShift},
    {"kitty text", "\x1b[97;2;65u", 0x1E41},
    {"kitty text e acute", "\x1b[101;1;233u", 0x0082},
    {"kitty caps lock on with a", "\x1b[97;65u", 0x1E61},
    {"kitty escape", "\x1b[27u", kbEsc},
    {"kitty enter", "\x1b[13u", kbEnter},
    {"kitty keypad five", "\x1b[57404u", 0x0635},
    {"kitty keypad enter", "\x1b[57414u", kbEnter},
    {"kitty keypad ctrl left", "\x1b[57417;5u", kbCtrlLeft, kbCtrlShift},
    {"kitty keypad page up", "\x1b[57421u", kbPgUp},
    {"kitty F13 has no code", "\x1b[57376u", kbNoCharCode},
    {"kitty ctrl media play", "\x1b[57428;5u", kbNoCharCode, kbCtrlShift},
    {"kitty ctrl up repeated", "\x1b[1;5:2A", kbCtrlUp, kbCtrlShift},
    {"kitty ctrl up released", "\x1b[1;5:3A", kbNoKey},
    {"kitty delete repeated", "\x1b[3;1:2~", kbDel},
    {"kitty F5 released", "\x1b[15;1:3~", kbNoKey},
    {"kitty shift F1 pressed", "\x1b[1;2:1P", kbShiftF1, kbShift},
    {"kitty num lock on with up", "\x1b[1;129A", kbUp},
    {"kitty too many sub-fields", "\x1b[97:1:2:3:4:5:6:7:8u", kbNoKey},
    {"kitty too many fields", "\x1b[97;1;97;1u", kbNoKey},
    {"CPR at column 65", "\x1b[1;65R", kbNoKey},
    {"CPR at column 193", "\x1b[1;193R", kbNoKey},
    // Control characters.
    {"ctrl a", "\x01", kbCtrlA, kbCtrlShift},
    {"ctrl x", "\x18", kbCtrlX, kbCtrlShift},
    {"ctrl l", "\x0c", kbCtrlL, kbCtrlShift},
    {"ctrl z", "\x1a", kbCtrlZ, kbCtrlShift},
    {"tab", "\t", kbTab},
    {"enter", "\r", kbEnter},
    {"line feed is ctrl enter", "\n", kbCtrlEnter, kbCtrlShift},
    {"delete is backspace", "\x7f", kbBack},
    {"ctrl h is backspace", "\x08", kbBack},
    {"lone esc timed out", "\x1b", kbEsc},
    // Text.
    {"letter", "a", 0x1E61},
    {"capital", "A", 0x1E41},
    {"space", " ", kbSpace},
    {"digit", "7", 0x0837},
    {"e acute in UTF-8", "\xc3\xa9", 0x0082},
    {"light shade in UTF-8", "\xe2\x96\x91", 0x00B0},
    {"euro sign has no code", "\xe2\x82\xac", kbNoCharCode},
    {"emoji has no code", "\xf0\x9f\x98\x80", kbNoCharCode},
    {"stray continuation byte", "\xa9", kbNoKey},
    // Unknown sequences go whole.
    {"unknown CSI", "\x1b[1;2;3z", kbNoKey},
    {"private CSI", "\x1b[?25h", kbNoKey},
    {"CSI with intermediate", "\x1b[1 q", kbNoKey},
    {"unknown tilde number", "\x1b[99~", kbNoKey},
    {"unknown SS3", "\x1bOz", kbNoKey},
    {"unknown linux console key", "\x1b[[Z", kbNoKey},
    {"focus report", "\x1b[I", kbNoKey},
};

// Holds no state of its own; it ties the three tests below to the rows, so a new row is tried in
// all three ways.
class DecoderKeysTest : public testing::TestWithParam<TKeyCase> {};

// Feeds the row in one piece and expects exactly one event, or none for a kbNoKey row. Decode's
// late Expire is what turns a bare ESC or ESC O into a key.
TEST_P(DecoderKeysTest, PcCode) {
    const TKeyCase& c = GetParam();
    const std::vector<TEvent> events = Decode(c.Bytes);
    if (c.Code == kbNoKey) {
        // The message is evaluated only when the check fails, that is when there is a first event,
        // so events[0] does not index an empty vector.
        EXPECT_TRUE(events.empty()) << "first: " << std::hex << events[0].KeyDown.KeyCode;
        return;
    }
    // This has to stop the test on failure, since the lines below index the first event.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].What, evKeyDown);
    EXPECT_EQ(events[0].KeyDown.KeyCode, c.Code) << std::hex << events[0].KeyDown.KeyCode;
    EXPECT_EQ(events[0].KeyDown.ControlKeyState, c.Shift);
    EXPECT_FALSE(events[0].KeyDown.Pasted);
}

// Input may be cut at any byte, so the result must not depend on where the pieces end. Byte i
// arrives at i milliseconds, with no Expire until the last one is in. The decoder is built without
// an argument while Decode asks for UTF-8, so the rows with multi-byte text also require UTF-8 to
// be the default.
TEST_P(DecoderKeysTest, ByteByByte) {
    const TKeyCase& c = GetParam();
    TInputDecoder decoder;
    for (std::size_t i = 0; i < c.Bytes.size(); ++i) {
        decoder.Feed(c.Bytes.substr(i, 1), static_cast<int64_t>(i));
    }
    // Rows that stop at a possible beginning, such as ESC, ESC O or ESC X, give their key only
    // once this time has passed.
    decoder.Expire(1000);
    const std::vector<TEvent> split = TakeAll(decoder);
    const std::vector<TEvent> whole = Decode(c.Bytes);
    // Equal sizes must be certain before the loop indexes both vectors with the same i.
    ASSERT_EQ(split.size(), whole.size());
    for (std::size_t i = 0; i < split.size(); ++i) {
        EXPECT_EQ(split[i].KeyDown.KeyCode, whole[i].KeyDown.KeyCode);
        EXPECT_EQ(split[i].KeyDown.ControlKeyState, whole[i].KeyDown.ControlKeyState);
    }
}

// A sequence must use up its own bytes and no more. The q put after it would be lost if the
// decoder took too much, and extra events would come before it if the decoder took too little.
TEST_P(DecoderKeysTest, LeaveTheRest) {
    const TKeyCase& c = GetParam();
    // These wait for their timeout; ESC X with more after it begins a terminal's string.
    if (c.Bytes == "\x1b" || c.Bytes == "\x1bO" || c.Bytes == "\x1bX") return;
    const std::vector<TEvent> events = Decode(c.Bytes + "q");
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().KeyDown.KeyCode, 0x1071) << "the q after it";
    // A kbNoKey row leaves the q alone, so one event; any other row gives its key and then the q,
    // so two.
    EXPECT_EQ(events.size(), c.Code == kbNoKey ? 1u : 2u);
}

INSTANTIATE_TEST_SUITE_P(, DecoderKeysTest, testing::ValuesIn(keyCases),
                         [](const testing::TestParamInfo<TKeyCase>& param) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "ctrl page up" becomes ctrl_page_up.
                             std::string name;
                             for (const char* p = param.param.Name; *p != '\0'; ++p) {
                                 // The cast is needed because isalnum is undefined for a negative
                                 // char value.
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             }
                             return name;
                         });

// An ESC may be the Esc key or the start of a sequence, and only time can tell. Fed at 100, it is
// still undecided one millisecond before its deadline and becomes kbEsc at the deadline itself, so
// the limit is inclusive.
TEST(DecoderTest, LoneEscWaitsForItsTimeout) {
    TInputDecoder decoder;
    decoder.Feed("\x1b", 100);
    EXPECT_FALSE(decoder.HasEvents());
    EXPECT_EQ(decoder.Deadline(), 100 + TInputDecoder::escTimeoutMs);
    decoder.Expire(100 + TInputDecoder::escTimeoutMs - 1);
    EXPECT_FALSE(decoder.HasEvents());
    decoder.Expire(100 + TInputDecoder::escTimeoutMs);
    const std::vector<TEvent> events = TakeAll(decoder);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].KeyDown.KeyCode, kbEsc);
    // With nothing left waiting, Deadline gives -1 instead of a time.
    EXPECT_EQ(decoder.Deadline(), -1);
}

TEST(DecoderTest, EscThenTheRestOfASequenceInTimeIsTheSequence) {
    TInputDecoder decoder;
    decoder.Feed("\x1b", 0);
    decoder.Feed("[", 20);
    // This falls between two pieces and must find nothing due. If ESC [ were given up here, the A
    // at 45 would come out as a letter and not as the up arrow.
    decoder.Expire(40);
    decoder.Feed("A", 45);
    const std::vector<TEvent> events = TakeAll(decoder);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].KeyDown.KeyCode, kbUp);
}

// A second ESC settles the first as a key of its own and starts afresh, so ESC ESC [ A is Esc and
// then up, not one combined key. In the first row the second ESC has nothing after it and is
// settled by the Expire in Decode.
TEST(DecoderTest, EscEscIsEscThenWhatFollows) {
    struct TCase {
        const char* Name;
        std::string Bytes;
        std::vector<TKeyCode> Codes;
    } cases[] = {
        {"two lone escs", "\x1b\x1b", {kbEsc, kbEsc}},
        {"esc then alt x", "\x1b\x1bx", {kbEsc, kbAltX}},
        {"esc then up", "\x1b\x1b[A", {kbEsc, kbUp}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<TEvent> events = Decode(c.Bytes);
        ASSERT_EQ(events.size(), c.Codes.size());
        for (std::size_t i = 0; i < events.size(); ++i) {
            EXPECT_EQ(events[i].KeyDown.KeyCode, c.Codes[i]);
        }
    }
}

// Unlike a lone ESC, a sequence that has got as far as its parameters is dropped whole when its
// time is up. Neither an Esc nor the characters [1;5 may appear as typing, and the x that comes
// later must be a plain x, not the final byte of the old sequence.
TEST(DecoderTest, AnUnfinishedSequenceTimesOutUntyped) {
    TInputDecoder decoder;
    decoder.Feed("\x1b[1;5", 0);
    EXPECT_EQ(decoder.Deadline(), TInputDecoder::escTimeoutMs);
    decoder.Expire(TInputDecoder::escTimeoutMs);
    EXPECT_FALSE(decoder.HasEvents());
    decoder.Feed("x", 100);
    const std::vector<TEvent> events = TakeAll(decoder);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].KeyDown.KeyCode, 0x2D78);
}

// Control byte 0x01 cannot belong to the sequence, so ESC [ 1 2 is thrown away, but the control
// itself is still read as Ctrl-A.
TEST(DecoderTest, AControlDropsABrokenOffSequence) {
    const std::vector<TEvent> events = Decode("\x1b[12\x01");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].KeyDown.KeyCode, kbCtrlA);
}

TEST(DecoderTest, EndlessNoiseDoesNotGrowWithoutLimit) {
    TInputDecoder decoder;
    decoder.Feed("\x1b[", 0);
    // This adds 1600 parameter bytes, all at time 0, so no time-out can end the sequence early;
    // only its final byte does.
    for (int i = 0; i < 200; ++i) decoder.Feed("1;1;1;1;", 0);
    // The x is the noise's final byte; typing goes on after it.
    decoder.Feed("xq", 0);
    const std::vector<TEvent> events = TakeAll(decoder);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events.back().KeyDown.KeyCode, 0x1071);
}

// Pieces of input, each fed at its time; once all are in, time enough passes to settle them.
struct TTimedFeed {
    std::string Bytes;
    int64_t AtMs = 0;
};

// Expire runs with each piece's time before the piece is fed, so a silence that has run out closes
// what was open before the new bytes are read. With the calls the other way round, a q sent after
// the silence would be swallowed by the old string. The pieces must be listed in order of time.
std::vector<TEvent> DecodeTimed(const std::vector<TTimedFeed>& feeds) {
    TInputDecoder decoder;
    int64_t last = 0;
    for (const TTimedFeed& feed : feeds) {
        decoder.Expire(feed.AtMs);
        decoder.Feed(feed.Bytes, feed.AtMs);
        last = feed.AtMs;
    }
    decoder.Expire(last + 10 * TInputDecoder::openIdleMs);
    return TakeAll(decoder);
}

// Codes holds what must come out in order, which is whatever follows the dropped bytes.
struct TDroppedCase {
    const char* Name;
    std::vector<TTimedFeed> Feeds;
    std::vector<TKeyCode> Codes;
};

// The code of a plain q, put after a dropped sequence to show that typing goes on right behind it.
constexpr TKeyCode kbQ = 0x1071;

// What a terminal sends of its own, a reply or a string, carries no keys however long and
// however split, and neither does any part of a sequence too long to be a key.
TEST(DecoderTest, StringsAndOverLongSequencesGoWhole) {
    // ESC [ and 600 digits without a final byte, so the sequence is still open after them.
    const std::string longCsi = "\x1b[" + std::string(600, '1');
    // A string ends at ST, which is ESC and a backslash, at BEL, at CAN, or at an ESC that begins
    // something else; that last ESC still counts, so ESC [ A after a DCS gives the up arrow. In
    // the rows with a silence the next piece comes exactly openIdleMs later and is read as typing,
    // so "1q" gives two keys. ESC P with nothing after it is no string but Alt-Shift-P.
    const TDroppedCase cases[] = {
        {"OSC colour report ended by ST", {{"\x1b]11;rgb:1e1e/1e1e/2e2e\x1b\\q"}}, {kbQ}},
        {"OSC ended by BEL", {{"\x1b]10;rgb:ffff/ffff/ffff\aq"}}, {kbQ}},
        {"DCS reply", {{"\x1bP1$r0;1m\x1b\\q"}}, {kbQ}},
        {"APC reply", {{"\x1b_Gi=31;OK\x1b\\q"}}, {kbQ}},
        {"PM", {{"\x1b^note\x1b\\q"}}, {kbQ}},
        {"SOS", {{"\x1bXnote\x1b\\q"}}, {kbQ}},
        {"OSC in pieces 20 ms apart, ST split",
         {{"\x1b]11;rgb:", 0}, {"1e1e/1e1e", 20}, {"/2e2e\x1b", 40}, {"\\q", 60}},
         {kbQ}},
        {"OSC of a megabyte", {{"\x1b]52;c;" + std::string(1 << 20, 'A') + "\aq"}}, {kbQ}},
        {"DCS with ESC and a key after it ends there", {{"\x1bPabc\x1b[A"}}, {kbUp}},
        {"DCS cancelled by CAN", {{"\x1bPabc\x18q"}}, {kbQ}},
        {"CSI of 600 parameter bytes, its tail 20 ms later",
         {{longCsi, 0}, {"1;1H", 20}, {"q", 40}},
         {kbQ}},
        {"CSI of 600 parameter bytes broken off by a control", {{longCsi + "\x01"}}, {kbCtrlA}},
        {"a string that never ends lets go after a silence",
         {{"\x1b]11;rgb:", 0}, {"q", TInputDecoder::openIdleMs}},
         {kbQ}},
        {"a long sequence that never ends lets go after a silence",
         {{longCsi, 0}, {"1q", TInputDecoder::openIdleMs}},
         {0x0231, kbQ}},
        {"ESC P alone is Alt-Shift-P", {{"\x1bP"}}, {kbAltP}},
    };
    for (const TDroppedCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<TEvent> events = DecodeTimed(c.Feeds);
        // Also fails if any byte of a dropped sequence came through as an extra key.
        ASSERT_EQ(events.size(), c.Codes.size());
        for (std::size_t i = 0; i < events.size(); ++i) {
            EXPECT_EQ(events[i].KeyDown.KeyCode, c.Codes[i])
                << std::hex << events[i].KeyDown.KeyCode;
            EXPECT_FALSE(events[i].KeyDown.Pasted);
        }
    }
}

TEST(DecoderTest, APasteWithoutItsEndEndsAfterASilence) {
    // Each pause is measured from the piece before it. The "!" comes after idle - 1 and is still
    // pasted. The half end marker is followed by a silence of exactly idle, which closes the paste
    // and drops the half marker, so ESC x is then read as Alt-X.
    constexpr int64_t idle = TInputDecoder::openIdleMs;
    // A pause shorter than the silence keeps it open, even with half an end marker waiting.
    const std::vector<TEvent> events = DecodeTimed({{"\x1b[200~hello", 0},
                                                    {"!", idle - 1},
                                                    {"\x1b[20", idle + 500},
                                                    {"\x1bx", 2 * idle + 500},
                                                    {"\x1b[<0;3;4M", 2 * idle + 500}});
    // Five letters of hello and the "!" are pasted; Alt-X and the mouse press follow. A paste
    // still open would have turned those last two into text.
    ASSERT_EQ(events.size(), 8u);
    for (std::size_t i = 0; i < 6; ++i) EXPECT_TRUE(events[i].KeyDown.Pasted);
    EXPECT_EQ(events[5].KeyDown.KeyCode, 0x0221);  // the !
    EXPECT_EQ(events[6].KeyDown.KeyCode, kbAltX);
    EXPECT_FALSE(events[6].KeyDown.Pasted);
    EXPECT_EQ(events[7].What, evMouseDown);
}

TEST(DecoderTest, LatinOneTerminalsGiveTheirAccentedLetters) {
    // Byte 0xE9 alone is an unfinished character in UTF-8 but é in Latin-1, and it gives the same
    // code 0x0082 as the two UTF-8 bytes in the key table.
    const std::vector<TEvent> events = Decode("\xe9", false);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].KeyDown.KeyCode, 0x0082);
}

TEST(DecoderTest, ModifiedKeysKeepTheTextAsTyped) {
    // A shifted letter in xterm's modifyOtherKeys 2 is text as typed: the lock's password
    // field takes these bytes.
    for (const bool utf8 : {true, false}) {
        // Character 201 is É and 1046 is Ж. Latin-1 has no Ж, so there the second sequence gives
        // no event at all, while UTF-8 gives one whose key code is kbNoCharCode.
        const std::vector<TEvent> events = Decode("\x1b[27;2;201~\x1b[27;2;1046~", utf8);
        ASSERT_EQ(events.size(), utf8 ? 2u : 1u) << utf8;
        EXPECT_EQ(events[0].KeyDown.KeyCode, 0x0090);  // É
        // The code is the same for both encodings, but the text follows the terminal's own: two
        // bytes in UTF-8, one in Latin-1.
        EXPECT_EQ(Readable(events[0].KeyDown.TextView()), Readable(utf8 ? "\xc3\x89" : "\xc9"));
        if (utf8) {
            EXPECT_EQ(events[1].KeyDown.KeyCode, kbNoCharCode);  // Ж
            // Although the key has no code of its own, its text still holds the character's two
            // bytes.
            EXPECT_EQ(Readable(events[1].KeyDown.TextView()), Readable("\xd0\x96"));
        }
    }
}

// The result counts the strings taken, here two of four. A string that begins longer ones is
// refused, because it would match before ESC [ 1 1 ~ or ESC [ 1 ~ was complete.
TEST(DecoderTest, TheTerminalsOwnKeyStringsWin) {
    TInputDecoder decoder;
    EXPECT_EQ(decoder.AddKeys({{"\x1b[11~", kbF2, 0},     // another meaning: taken
                               {"\x1b[1", kbHome, 0},     // begins others: refused
                               {"\x7f", kbDel, 0},        // a control: not a sequence
                               {"\x1b[300~", kbF9, 0}}),  // new: taken
              2);
    // The first two sequences use the added meanings. The last two show that the refused entries
    // changed nothing: ESC [ 1 ~ is still Home and 0x7F is still Backspace, not Delete.
    decoder.Feed("\x1b[11~\x1b[300~\x1b[1~\x7f", 0);
    const std::vector<TEvent> events = TakeAll(decoder);
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].KeyDown.KeyCode, kbF2);
    EXPECT_EQ(events[1].KeyDown.KeyCode, kbF9);
    EXPECT_EQ(events[2].KeyDown.KeyCode, kbHome);
    EXPECT_EQ(events[3].KeyDown.KeyCode, kbBack);
}

// Codes and Pasted run in parallel with one entry for each expected event; Feeds holds the pieces
// in which the bytes arrive.
struct TPasteCase {
    const char* Name;
    std::vector<std::string> Feeds;
    std::vector<TKeyCode> Codes;
    std::vector<bool> Pasted;
};

TEST(DecoderTest, BracketedPasteGivesTheKeysOfItsCharacters) {
    // In a paste CR LF gives one Enter and a lone LF gives another, though a typed LF is
    // Ctrl-Enter; so the first row has seven keys. Other controls, the tab among them, are
    // dropped. The ESC of a sequence inside is dropped too, and its [ and A become text. The split
    // rows show that half an end marker or half a UTF-8 character is kept until the next piece
    // completes it.
    const TPasteCase cases[] = {
        {"lines",
         {"\x1b[200~ab\r\ncd\ne\x1b[201~"},
         {0x1E61, 0x3062, kbEnter, 0x2E63, 0x2064, kbEnter, 0x1265},
         {true, true, true, true, true, true, true}},
        {"typing after the paste is typing",
         {"\x1b[200~a\x1b[201~b"},
         {0x1E61, 0x3062},
         {true, false}},
        {"controls dropped", {"\x1b[200~a\x01\tb\x1b[201~"}, {0x1E61, 0x3062}, {true, true}},
        {"sequences inside are text", {"\x1b[200~\x1b[A\x1b[201~"}, {0x1A5B, 0x1E41}, {true, true}},
        {"end marker split",
         {"\x1b[200~ab\x1b[20", "1~c"},
         {0x1E61, 0x3062, 0x2E63},
         {true, true, false}},
        {"UTF-8 text", {"\x1b[200~\xc3", "\xa9\x1b[201~"}, {0x0082}, {true}},
    };
    for (const TPasteCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TInputDecoder decoder;
        int64_t now = 0;
        for (const std::string& feed : c.Feeds) {
            decoder.Feed(feed, now);
            // One millisecond less than the silence that would close the paste.
            now += TInputDecoder::openIdleMs - 1;  // a pause inside a paste settles nothing
            decoder.Expire(now);
        }
        const std::vector<TEvent> events = TakeAll(decoder);
        // Pasted has as many entries as Codes in each row, so this check covers the indexing of
        // both below.
        ASSERT_EQ(events.size(), c.Codes.size());
        for (std::size_t i = 0; i < events.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(events[i].What, evKeyDown);
            EXPECT_EQ(events[i].KeyDown.KeyCode, c.Codes[i])
                << std::hex << events[i].KeyDown.KeyCode;
            EXPECT_EQ(events[i].KeyDown.Pasted, c.Pasted[i]);
        }
    }
}

}  // namespace
