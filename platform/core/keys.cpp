#include "platform/core/keys.h"

#include <array>

namespace {

// Scan codes by ASCII character, as the PC keyboard's key positions give them; a shifted
// character shares the scan code of its unshifted key.
constexpr std::array<uint8_t, 128> MakeScanTable() {
    std::array<uint8_t, 128> t{};
    t['\x1B'] = 0x01;
    t['\b'] = 0x0E;
    t['\t'] = 0x0F;
    t['\r'] = 0x1C;
    t[' '] = 0x39;

    constexpr const char* digitRow = "1234567890-=";
    constexpr const char* digitRowShifted = "!@#$%^&*()_+";
    for (int i = 0; digitRow[i] != '\0'; ++i) {
        t[static_cast<unsigned char>(digitRow[i])] = static_cast<uint8_t>(0x02 + i);
        t[static_cast<unsigned char>(digitRowShifted[i])] = static_cast<uint8_t>(0x02 + i);
    }

    // The three letter rows with the punctuation keys at their ends; a blank marks a key
    // position that gives no character.
    struct TRow {
        uint8_t First;
        const char* Plain;
        const char* Shifted;
    };
    constexpr TRow rows[] = {
        {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
        {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
        {0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
    };
    for (const TRow& row : rows) {
        for (int i = 0; row.Plain[i] != '\0'; ++i) {
            const auto scan = static_cast<uint8_t>(row.First + i);
            t[static_cast<unsigned char>(row.Plain[i])] = scan;
            t[static_cast<unsigned char>(row.Shifted[i])] = scan;
        }
    }
    return t;
}

constexpr std::array<uint8_t, 128> scanTable = MakeScanTable();

// Alt with a digit has codes of its own, apart from the digit row's scan codes.
constexpr TKeyCode altDigits[10] = {kbAlt0, kbAlt1, kbAlt2, kbAlt3, kbAlt4,
                                    kbAlt5, kbAlt6, kbAlt7, kbAlt8, kbAlt9};

char ToUpper(char ch) {
    return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
}

}  // namespace

uint8_t ScanCodeOf(char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c < scanTable.size() ? scanTable[c] : 0;
}

TKeyCode KeyOfChar(uint8_t ch) {
    return static_cast<TKeyCode>(ScanCodeOf(static_cast<char>(ch)) << 8 | ch);
}

TKeyCode GetAltCode(char ch) {
    const char up = ToUpper(ch);
    if (up >= 'A' && up <= 'Z') return static_cast<TKeyCode>(ScanCodeOf(up) << 8);
    if (up >= '0' && up <= '9') return altDigits[up - '0'];
    return kbNoKey;
}

char GetAltChar(TKeyCode code) {
    if (code == kbNoKey || (code & 0xFF) != 0) return 0;
    for (char c = 'A'; c <= 'Z'; ++c) {
        if (GetAltCode(c) == code) return c;
    }
    for (char c = '0'; c <= '9'; ++c) {
        if (GetAltCode(c) == code) return c;
    }
    return 0;
}

TKeyCode GetCtrlCode(char ch) {
    const char up = ToUpper(ch);
    if (up < 'A' || up > 'Z') return kbNoKey;
    return static_cast<TKeyCode>(ScanCodeOf(up) << 8 | (up - 'A' + 1));
}
