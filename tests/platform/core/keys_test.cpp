/*
 * Checks the conversions between characters, scan codes and key codes. A typed key's code holds
 * the scan code in its high byte and the character in its low byte. Two tables pair letters and
 * digits with their named codes; Alt is checked in both directions, Ctrl only from letter to code.
 */
#include "platform/core/keys.h"

#include <gtest/gtest.h>

namespace {

// Both characters of one key share its scan code, as 1 and ! share 0x02. A character without a key
// of its own gives 0.
TEST(KeysTest, ScanCodesFollowTheKeyboardRows) {
    const struct {
        char Ch;
        uint8_t Scan;
    } cases[] = {
        {'\x1B', 0x01}, {'1', 0x02}, {'!', 0x02}, {'9', 0x0A},  {'0', 0x0B},  {'-', 0x0C},
        {'_', 0x0C},    {'=', 0x0D}, {'+', 0x0D}, {'\b', 0x0E}, {'\t', 0x0F}, {'q', 0x10},
        {'Q', 0x10},    {'p', 0x19}, {'[', 0x1A}, {'}', 0x1B},  {'\r', 0x1C}, {'a', 0x1E},
        {'l', 0x26},    {';', 0x27}, {'"', 0x28}, {'`', 0x29},  {'~', 0x29},  {'\\', 0x2B},
        {'|', 0x2B},    {'z', 0x2C}, {'X', 0x2D}, {'m', 0x32},  {'<', 0x33},  {'.', 0x34},
        {'?', 0x35},    {' ', 0x39}, {'\x01', 0}, {'\x7F', 0},  {'\0', 0},
    };
    for (const auto& c : cases) {
        // Shown as a number, since several of these characters cannot be printed.
        SCOPED_TRACE(testing::Message() << "char " << int{c.Ch});
        EXPECT_EQ(ScanCodeOf(c.Ch), c.Scan);
    }
    // The table above only samples the keys; this covers space to ~ without a gap. 0x7F is left
    // out because the table expects 0 for it.
    for (int ch = 0x20; ch < 0x7F; ++ch) {
        EXPECT_NE(ScanCodeOf(static_cast<char>(ch)), 0)
            << "every printable key has a place: " << ch;
    }
}

TEST(KeysTest, KeyOfCharMatchesTheNamedKeys) {
    EXPECT_EQ(KeyOfChar('\r'), kbEnter);
    EXPECT_EQ(KeyOfChar(0x1B), kbEsc);
    EXPECT_EQ(KeyOfChar('\b'), kbBack);
    EXPECT_EQ(KeyOfChar('\t'), kbTab);
    EXPECT_EQ(KeyOfChar(' '), kbSpace);
    // Shift changes only the low byte: x and X are both on key 0x2D, with characters 0x78 and
    // 0x58.
    EXPECT_EQ(KeyOfChar('x'), 0x2D78);
    EXPECT_EQ(KeyOfChar('X'), 0x2D58);
    EXPECT_EQ(KeyOfChar(0x82), 0x0082);  // beyond ASCII: no key position
    EXPECT_EQ(KeyOfChar(0xFA), 0x00FA);
}

// Letters are listed in upper case because that is what GetAltChar gives back; the test derives
// the lower case itself.
constexpr struct {
    char Letter;
    TKeyCode Alt;
    TKeyCode Ctrl;
} letters[] = {
    {'A', kbAltA, kbCtrlA}, {'B', kbAltB, kbCtrlB}, {'C', kbAltC, kbCtrlC}, {'D', kbAltD, kbCtrlD},
    {'E', kbAltE, kbCtrlE}, {'F', kbAltF, kbCtrlF}, {'G', kbAltG, kbCtrlG}, {'H', kbAltH, kbCtrlH},
    {'I', kbAltI, kbCtrlI}, {'J', kbAltJ, kbCtrlJ}, {'K', kbAltK, kbCtrlK}, {'L', kbAltL, kbCtrlL},
    {'M', kbAltM, kbCtrlM}, {'N', kbAltN, kbCtrlN}, {'O', kbAltO, kbCtrlO}, {'P', kbAltP, kbCtrlP},
    {'Q', kbAltQ, kbCtrlQ}, {'R', kbAltR, kbCtrlR}, {'S', kbAltS, kbCtrlS}, {'T', kbAltT, kbCtrlT},
    {'U', kbAltU, kbCtrlU}, {'V', kbAltV, kbCtrlV}, {'W', kbAltW, kbCtrlW}, {'X', kbAltX, kbCtrlX},
    {'Y', kbAltY, kbCtrlY}, {'Z', kbAltZ, kbCtrlZ},
};
constexpr struct {
    char Digit;
    TKeyCode Alt;
} digits[] = {
    {'1', kbAlt1}, {'2', kbAlt2}, {'3', kbAlt3}, {'4', kbAlt4}, {'5', kbAlt5},
    {'6', kbAlt6}, {'7', kbAlt7}, {'8', kbAlt8}, {'9', kbAlt9}, {'0', kbAlt0},
};

TEST(KeysTest, AltAndCtrlCodesOfLetters) {
    for (const auto& l : letters) {
        SCOPED_TRACE(l.Letter);
        const char lower = static_cast<char>(l.Letter - 'A' + 'a');
        EXPECT_EQ(GetAltCode(l.Letter), l.Alt);
        // Both cases give the same Alt code, so the way back cannot tell them apart and yields the
        // capital.
        EXPECT_EQ(GetAltCode(lower), l.Alt);
        EXPECT_EQ(GetAltChar(l.Alt), l.Letter);
        EXPECT_EQ(GetCtrlCode(l.Letter), l.Ctrl);
        EXPECT_EQ(GetCtrlCode(lower), l.Ctrl);
    }
}

TEST(KeysTest, AltCodesOfDigits) {
    for (const auto& d : digits) {
        SCOPED_TRACE(d.Digit);
        EXPECT_EQ(GetAltCode(d.Digit), d.Alt);
        EXPECT_EQ(GetAltChar(d.Alt), d.Digit);
    }
}

// Sharing a key is not enough: ! sits on the 1 key, yet has no Alt code though 1 has one. The
// minus and the space give none either, although named Alt codes exist for both.
TEST(KeysTest, OtherKeysHaveNoAltOrCtrlMeaning) {
    for (char ch : {' ', '-', '!', '~', '\r', '\0', '@', '['}) {
        SCOPED_TRACE(testing::Message() << "char " << int{ch});
        EXPECT_EQ(GetAltCode(ch), kbNoKey);
        EXPECT_EQ(GetCtrlCode(ch), kbNoKey);
    }
    // Digits are not in the loop above because they do have Alt codes; only Ctrl means nothing for
    // them.
    EXPECT_EQ(GetCtrlCode('1'), kbNoKey);
    // A character in the low byte makes it a typed key, not Alt.
    for (TKeyCode code : {kbNoKey, kbCtrlX, KeyOfChar('x'), kbEnter, kbEsc, TKeyCode{0x2D01}}) {
        SCOPED_TRACE(testing::Message() << "code " << std::hex << code);
        EXPECT_EQ(GetAltChar(code), 0);
    }
    // These include Alt combinations, but none with a letter or digit to return.
    for (TKeyCode code : {kbF1, kbUp, kbAltF1, kbAltMinus, kbAltSpace, kbAltBack, kbAltEsc}) {
        SCOPED_TRACE(testing::Message() << "code " << std::hex << code);
        EXPECT_EQ(GetAltChar(code), 0);
    }
}

}  // namespace
