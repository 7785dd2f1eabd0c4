#include "platform/drivers/key_table.h"

#include <array>
#include <string_view>

namespace {

struct TSpecialCodes {
    TKeyCode Plain, Shifted, Ctrl, Alt;
};

// Indexed by TSpecialKey. Shift leaves the movement keys as they are (the shift state tells).
constexpr std::array<TSpecialCodes, 22> specialCodes{{
    {kbUp, kbUp, kbCtrlUp, kbAltUp},
    {kbDown, kbDown, kbCtrlDown, kbAltDown},
    {kbRight, kbRight, kbCtrlRight, kbAltRight},
    {kbLeft, kbLeft, kbCtrlLeft, kbAltLeft},
    {kbHome, kbHome, kbCtrlHome, kbAltHome},
    {kbEnd, kbEnd, kbCtrlEnd, kbAltEnd},
    {kbPgUp, kbPgUp, kbCtrlPgUp, kbAltPgUp},
    {kbPgDn, kbPgDn, kbCtrlPgDn, kbAltPgDn},
    {kbIns, kbShiftIns, kbCtrlIns, kbAltIns},
    {kbDel, kbShiftDel, kbCtrlDel, kbAltDel},
    {kbF1, kbShiftF1, kbCtrlF1, kbAltF1},
    {kbF2, kbShiftF2, kbCtrlF2, kbAltF2},
    {kbF3, kbShiftF3, kbCtrlF3, kbAltF3},
    {kbF4, kbShiftF4, kbCtrlF4, kbAltF4},
    {kbF5, kbShiftF5, kbCtrlF5, kbAltF5},
    {kbF6, kbShiftF6, kbCtrlF6, kbAltF6},
    {kbF7, kbShiftF7, kbCtrlF7, kbAltF7},
    {kbF8, kbShiftF8, kbCtrlF8, kbAltF8},
    {kbF9, kbShiftF9, kbCtrlF9, kbAltF9},
    {kbF10, kbShiftF10, kbCtrlF10, kbAltF10},
    {kbF11, kbShiftF11, kbCtrlF11, kbAltF11},
    {kbF12, kbShiftF12, kbCtrlF12, kbAltF12},
}};

// Keys whose xterm sequence ends in a letter: CSI <letter> or SS3 <letter>, and with
// modifiers CSI 1 ; <m> <letter> (and the older SS3 <m> <letter>).
struct TLetterKey {
    char Final;
    TSpecialKey Key;
    bool Csi;  // also sent as CSI <letter> without modifiers
};
constexpr std::array<TLetterKey, 10> letterKeys{{
    {'A', TSpecialKey::Up, true},
    {'B', TSpecialKey::Down, true},
    {'C', TSpecialKey::Right, true},
    {'D', TSpecialKey::Left, true},
    {'H', TSpecialKey::Home, true},
    {'F', TSpecialKey::End, true},
    // CSI P .. S unmodified are no keys (the SS3 form is what xterm sends).
    {'P', TSpecialKey::F1, false},
    {'Q', TSpecialKey::F2, false},
    {'R', TSpecialKey::F3, false},
    {'S', TSpecialKey::F4, false},
}};

// Keys of the VT220 form CSI <n> ~; xterm adds ; <m> for modifiers, rxvt ends in $ for Shift,
// ^ for Ctrl and @ for Ctrl+Shift. 1 and 4 are the Linux console's Home and End, 7 and 8
// rxvt's.
struct TTildeKey {
    int Number;
    TSpecialKey Key;
};
constexpr std::array<TTildeKey, 20> tildeKeys{{
    {1, TSpecialKey::Home}, {2, TSpecialKey::Ins},  {3, TSpecialKey::Del},  {4, TSpecialKey::End},
    {5, TSpecialKey::PgUp}, {6, TSpecialKey::PgDn}, {7, TSpecialKey::Home}, {8, TSpecialKey::End},
    {11, TSpecialKey::F1},  {12, TSpecialKey::F2},  {13, TSpecialKey::F3},  {14, TSpecialKey::F4},
    {15, TSpecialKey::F5},  {17, TSpecialKey::F6},  {18, TSpecialKey::F7},  {19, TSpecialKey::F8},
    {20, TSpecialKey::F9},  {21, TSpecialKey::F10}, {23, TSpecialKey::F11}, {24, TSpecialKey::F12},
}};

// Sequences that follow no pattern.
struct TOddKey {
    std::string_view Bytes;
    TKeyCode Code;
    uint16_t Shift;
};
constexpr std::array<TOddKey, 15> oddKeys{{
    // The Linux console's F1 to F5.
    {"\x1b[[A", kbF1, 0},
    {"\x1b[[B", kbF2, 0},
    {"\x1b[[C", kbF3, 0},
    {"\x1b[[D", kbF4, 0},
    {"\x1b[[E", kbF5, 0},
    // rxvt's shifted and controlled arrows.
    {"\x1b[a", kbUp, kbShift},
    {"\x1b[b", kbDown, kbShift},
    {"\x1b[c", kbRight, kbShift},
    {"\x1b[d", kbLeft, kbShift},
    {"\x1bOa", kbCtrlUp, kbCtrlShift},
    {"\x1bOb", kbCtrlDown, kbCtrlShift},
    {"\x1bOc", kbCtrlRight, kbCtrlShift},
    {"\x1bOd", kbCtrlLeft, kbCtrlShift},
    {"\x1b[Z", kbShiftTab, kbShift},
    // Enter on the keypad in application mode.
    {"\x1bOM", kbEnter, 0},
}};

std::vector<TKeySequence> BuildTable() {
    std::vector<TKeySequence> table;
    auto add = [&table](std::string bytes, TSpecialKey key, uint16_t shift) {
        table.push_back({std::move(bytes), SpecialKeyCode(key, shift), shift});
    };
    for (const TLetterKey& k : letterKeys) {
        add(std::string("\x1bO") + k.Final, k.Key, 0);
        if (k.Csi) add(std::string("\x1b[") + k.Final, k.Key, 0);
        for (int m = 2; m <= 8; ++m) {
            add("\x1b[1;" + std::to_string(m) + k.Final, k.Key, ShiftOfModifier(m));
            add("\x1bO" + std::to_string(m) + k.Final, k.Key, ShiftOfModifier(m));
        }
    }
    for (const TTildeKey& k : tildeKeys) {
        const std::string head = "\x1b[" + std::to_string(k.Number);
        add(head + "~", k.Key, 0);
        for (int m = 2; m <= 8; ++m) {
            add(head + ";" + std::to_string(m) + "~", k.Key, ShiftOfModifier(m));
        }
        add(head + "$", k.Key, kbShift);
        add(head + "^", k.Key, kbCtrlShift);
        add(head + "@", k.Key, kbCtrlShift | kbShift);
    }
    for (const TOddKey& k : oddKeys) table.push_back({std::string(k.Bytes), k.Code, k.Shift});
    return table;
}

}  // namespace

TKeyCode SpecialKeyCode(TSpecialKey key, uint16_t shift) {
    const TSpecialCodes& codes = specialCodes[static_cast<std::size_t>(key)];
    if ((shift & kbAltShift) != 0) return codes.Alt;
    if ((shift & kbCtrlShift) != 0) return codes.Ctrl;
    if ((shift & kbShift) != 0) return codes.Shifted;
    return codes.Plain;
}

uint16_t ShiftOfModifier(int modifier) {
    const int bits = modifier - 1;
    uint16_t shift = 0;
    if ((bits & 1) != 0) shift |= kbShift;
    if ((bits & 2) != 0 || (bits & 8) != 0) shift |= kbAltShift;  // Meta counts as Alt
    if ((bits & 4) != 0) shift |= kbCtrlShift;
    return shift;
}

const std::vector<TKeySequence>& BuiltInKeySequences() {
    static const std::vector<TKeySequence> table = BuildTable();
    return table;
}
