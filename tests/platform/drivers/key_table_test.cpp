/*
 * Checks the built-in table of key sequences and the step from a modifier number to shift bits and
 * a key code. The table must be free of doubles and of sequences that begin another, as such a
 * pair could not be told apart while bytes are still coming in.
 */
#include "platform/drivers/key_table.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Spells the escape byte as ESC, so that failure messages can be read and do not steer the
// terminal.
std::string Printable(const std::string& bytes) {
    std::string out;
    for (char c : bytes) out += c == '\x1b' ? std::string("ESC") : std::string(1, c);
    return out;
}

TEST(KeyTableTest, NoSequenceTwiceAndNoneBeginsAnother) {
    const auto& table = BuiltInKeySequences();
    // The loop over neighbours below needs at least one entry, as it steps past begin() before
    // comparing.
    ASSERT_FALSE(table.empty());
    std::map<std::string, const TKeySequence*> seen;
    for (const TKeySequence& key : table) {
        SCOPED_TRACE(Printable(key.Bytes));
        EXPECT_EQ(key.Bytes[0], '\x1b');
        EXPECT_GE(key.Bytes.size(), 2u);
        EXPECT_NE(key.Code, kbNoKey);
        // On a double, emplace keeps the first entry and returns it, so the message can give the
        // earlier code.
        const auto [it, fresh] = seen.emplace(key.Bytes, &key);
        EXPECT_TRUE(fresh) << "twice, the other time as code " << std::hex << it->second->Code;
    }
    // Sorted, a sequence that begins another comes right before one that it begins.
    for (auto it = seen.begin(); std::next(it) != seen.end(); ++it) {
        const std::string& next = std::next(it)->first;
        EXPECT_FALSE(next.starts_with(it->first))
            << Printable(it->first) << " begins " << Printable(next);
    }
}

// The modifier is one more than a sum of Shift 1, Alt 2 and Ctrl 4: 6 is 1+1+4, Ctrl with Shift.
// Where several are held, Alt decides the code before Ctrl, and Ctrl before Shift, while the shift
// bits keep them all. Shift alone leaves Left as kbLeft but turns Ins into kbShiftIns.
TEST(KeyTableTest, ModifiersGiveThePcCodes) {
    struct TCase {
        TSpecialKey Key;
        int Modifier;
        TKeyCode Code;
        uint16_t Shift;
    } cases[] = {
        {TSpecialKey::Left, 2, kbLeft, kbShift},
        {TSpecialKey::Left, 3, kbAltLeft, kbAltShift},
        {TSpecialKey::Left, 5, kbCtrlLeft, kbCtrlShift},
        {TSpecialKey::Left, 6, kbCtrlLeft, kbCtrlShift | kbShift},
        {TSpecialKey::Left, 7, kbAltLeft, kbCtrlShift | kbAltShift},
        {TSpecialKey::Ins, 2, kbShiftIns, kbShift},
        {TSpecialKey::Del, 5, kbCtrlDel, kbCtrlShift},
        {TSpecialKey::F12, 2, kbShiftF12, kbShift},
        {TSpecialKey::F1, 8, kbAltF1, kbShift | kbCtrlShift | kbAltShift},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << static_cast<int>(c.Key) << " ;" << c.Modifier);
        const uint16_t shift = ShiftOfModifier(c.Modifier);
        EXPECT_EQ(shift, c.Shift);
        EXPECT_EQ(SpecialKeyCode(c.Key, shift), c.Code);
    }
}

}  // namespace
