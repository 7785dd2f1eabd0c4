/*
 * Feeds mouse reports in the SGR and X10 forms to the decoder and checks the events that come out.
 * The wire counts cells from one and the events from zero, so each expected position is one less
 * than the number sent. The decoder remembers which buttons are held and where and when the last
 * press was. Tests of held buttons and double clicks therefore keep one decoder through a whole
 * series of reports and feed them in order of time.
 */
#include <gtest/gtest.h>

#include "platform/drivers/input_decoder.h"
#include "tests/platform/drivers/decoder_test_util.h"

namespace {

// Builds an X10 report from zero-based cells. Each value travels as one byte raised by 32, and
// cells also count from one, hence 33. Column 222 becomes 255, the most a byte holds, so no column
// beyond it can be told this way.
std::string X10(int code, int column, int row) {
    return std::string("\x1b[M") + static_cast<char>(32 + code) + static_cast<char>(33 + column) +
           static_cast<char>(33 + row);
}

// Where is zero-based. For a press or a move Buttons is all that are held; a release still names
// the button that went up. Wheel is -1 for code 64 and 1 for code 65.
struct TExpected {
    uint16_t What;
    TPoint Where;
    uint8_t Buttons;
    int Wheel = 0;
    uint16_t Shift = 0;
};

struct TMouseCase {
    const char* Name;
    std::string Bytes;
    std::vector<TExpected> Events;
};

TEST(DecoderMouseTest, ReportsBecomeMouseEvents) {
    // In an SGR code 0, 1 and 2 are left, middle and right, 32 marks motion, and 4, 8 and 16 are
    // Shift, Alt and Ctrl. So 35 is 32+3, motion with no button, and 28 is the left button with
    // all three modifiers. Code 31 is 28+3 and is taken as plain motion. An X10 release is code 3
    // and names no button: the decoder fills it in from what was held, and with nothing held there
    // is no event.
    const TMouseCase cases[] = {
        {"SGR left press and release",
         "\x1b[<0;10;5M\x1b[<0;10;5m",
         {{evMouseDown, {9, 4}, mbLeftButton}, {evMouseUp, {9, 4}, mbLeftButton}}},
        {"SGR right and middle",
         "\x1b[<2;1;1M\x1b[<1;2;1M",
         {{evMouseDown, {0, 0}, mbRightButton},
          {evMouseDown, {1, 0}, mbRightButton | mbMiddleButton}}},
        {"SGR drag",
         "\x1b[<0;1;1M\x1b[<32;2;1M\x1b[<0;2;1m",
         {{evMouseDown, {0, 0}, mbLeftButton},
          {evMouseMove, {1, 0}, mbLeftButton},
          {evMouseUp, {1, 0}, mbLeftButton}}},
        {"SGR motion without a button beyond column 223",
         "\x1b[<35;300;40M",
         {{evMouseMove, {299, 39}, 0}}},
        {"SGR motion without a button as rxvt-unicode sends it",
         "\x1b[<31;5;6M",
         {{evMouseMove, {4, 5}, 0}}},
        {"SGR release with every modifier, not rxvt-unicode's motion",
         "\x1b[<0;5;6M\x1b[<28;5;6m",
         {{evMouseDown, {4, 5}, mbLeftButton},
          {evMouseUp, {4, 5}, mbLeftButton, 0, kbShift | kbAltShift | kbCtrlShift}}},
        // The wheel presses nothing, so that no view waits for its release.
        {"SGR wheel",
         "\x1b[<64;3;4M\x1b[<65;3;4M",
         {{evMouseMove, {2, 3}, 0, -1}, {evMouseMove, {2, 3}, 0, 1}}},
        {"SGR wheel with a button held",
         "\x1b[<0;3;4M\x1b[<64;3;4M",
         {{evMouseDown, {2, 3}, mbLeftButton}, {evMouseMove, {2, 3}, mbLeftButton, -1}}},
        {"SGR ctrl click", "\x1b[<16;1;1M", {{evMouseDown, {0, 0}, mbLeftButton, 0, kbCtrlShift}}},
        {"SGR extra buttons ignored", "\x1b[<128;1;1M", {}},
        {"SGR malformed dropped", "\x1b[<0;1M\x1b[<0;1;1;1M", {}},
        {"X10 press and release",
         X10(0, 9, 4) + X10(3, 9, 4),
         {{evMouseDown, {9, 4}, mbLeftButton}, {evMouseUp, {9, 4}, mbLeftButton}}},
        {"X10 motion", X10(35, 5, 6), {{evMouseMove, {5, 6}, 0}}},
        {"X10 last column it can tell", X10(0, 222, 0), {{evMouseDown, {222, 0}, mbLeftButton}}},
        {"X10 release with nothing held", X10(3, 0, 0), {}},
    };
    for (const TMouseCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::vector<TEvent> events = Decode(c.Bytes);
        // Ignored and malformed reports list no events, so for them this count is the whole check.
        ASSERT_EQ(events.size(), c.Events.size());
        for (std::size_t i = 0; i < events.size(); ++i) {
            SCOPED_TRACE(i);
            const TExpected& e = c.Events[i];
            EXPECT_EQ(events[i].What, e.What);
            EXPECT_EQ(events[i].Mouse.Where, e.Where)
                << events[i].Mouse.Where.X << "," << events[i].Mouse.Where.Y;
            EXPECT_EQ(events[i].Mouse.Buttons, e.Buttons);
            EXPECT_EQ(events[i].Mouse.Wheel, e.Wheel);
            EXPECT_EQ(events[i].Mouse.ControlKeyState, e.Shift);
            // No case presses the same button twice, so none may count as a double click.
            EXPECT_FALSE(events[i].Mouse.Double);
        }
    }
}

// Feeds one byte at a time, so both report forms must be kept across calls until they are
// complete. The left button of the first report is never released, which is why the second, a
// right press, reports both.
TEST(DecoderMouseTest, ASplitReportGivesTheSameEvent) {
    const std::string report = "\x1b[<0;120;30M" + X10(2, 3, 4);
    TInputDecoder decoder;
    for (std::size_t i = 0; i < report.size(); ++i) decoder.Feed(report.substr(i, 1), 0);
    const std::vector<TEvent> events = TakeAll(decoder);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].Mouse.Where, (TPoint{119, 29}));
    EXPECT_EQ(events[1].Mouse.Where, (TPoint{3, 4}));
    EXPECT_EQ(events[1].Mouse.Buttons, mbLeftButton | mbRightButton);
}

// One click to be sent: AtMs is the time given to Feed, and Where is zero-based.
struct TPress {
    int64_t AtMs;
    int Code;  // SGR button code
    TPoint Where;
};

// Doubles holds one flag for each press, in the same order.
struct TDoubleCase {
    const char* Name;
    std::vector<TPress> Presses;  // each followed at once by its release
    std::vector<bool> Doubles;
};

// A press is double when it has the same button and cell as the one before and comes at most 400
// ms after it: 400 counts, 401 does not. A double press ends its pair, so the third of three quick
// presses is single again.
TEST(DecoderMouseTest, DoubleClicks) {
    const TDoubleCase cases[] = {
        {"quick second press", {{0, 0, {5, 5}}, {300, 0, {5, 5}}}, {false, true}},
        {"at the limit", {{0, 0, {5, 5}}, {400, 0, {5, 5}}}, {false, true}},
        {"too late", {{0, 0, {5, 5}}, {401, 0, {5, 5}}}, {false, false}},
        {"other cell", {{0, 0, {5, 5}}, {100, 0, {6, 5}}}, {false, false}},
        {"other button", {{0, 0, {5, 5}}, {100, 2, {5, 5}}}, {false, false}},
        {"third press starts anew",
         {{0, 0, {5, 5}}, {100, 0, {5, 5}}, {200, 0, {5, 5}}},
         {false, true, false}},
    };
    for (const TDoubleCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Lives through all presses of a case, as it has to remember the last one, but not into
        // the next case.
        TInputDecoder decoder;
        std::vector<bool> doubles;
        for (const TPress& press : c.Presses) {
            const std::string at = std::to_string(press.Code) + ";" +
                                   std::to_string(press.Where.X + 1) + ";" +
                                   std::to_string(press.Where.Y + 1);
            // Press and release go in one call at the same time. Code 0 at {5, 5} is sent as
            // ESC[<0;6;6M and then ESC[<0;6;6m.
            decoder.Feed("\x1b[<" + at + "M\x1b[<" + at + "m", press.AtMs);
            for (const TEvent& event : TakeAll(decoder)) {
                // Releases are passed over, so that the flags line up with the presses.
                if (event.What == evMouseDown) doubles.push_back(event.Mouse.Double);
            }
        }
        EXPECT_EQ(doubles, c.Doubles);
    }
}

// The buttons an event reports are those held, as the reports before it tell.
TEST(DecoderMouseTest, ButtonsHeldFollowTheReports) {
    // One decoder for the whole test: each step below starts from the buttons the step before left
    // held.
    TInputDecoder decoder;
    decoder.Feed("\x1b[<0;4;2M\x1b[<32;8;3M", 0);
    std::vector<TEvent> events = TakeAll(decoder);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].What, evMouseMove);
    EXPECT_EQ(events[1].Mouse.Where, (TPoint{7, 2}));
    EXPECT_EQ(events[1].Mouse.Buttons, mbLeftButton);
    decoder.Feed("\x1b[<0;8;3m\x1b[<64;8;3M", 20);
    events = TakeAll(decoder);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].Mouse.Buttons, 0) << "a turn of the wheel after the release";
    // A missed release: motion without a button says none is held, so the next press holds
    // only its own.
    decoder.Feed("\x1b[<2;1;1M\x1b[<35;1;1M\x1b[<0;1;1M", 30);
    events = TakeAll(decoder);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].Mouse.Buttons, 0);
    EXPECT_EQ(events[2].What, evMouseDown);
    // The right press was never released. Had the motion not cleared it, mbRightButton would show
    // here too.
    EXPECT_EQ(events[2].Mouse.Buttons, mbLeftButton);
}

}  // namespace
