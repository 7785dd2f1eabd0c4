/*
 * Turns integers into padded decimal text and parses signed 32-bit text, gathering the magnitude
 * in 64 bits so that the range is checked before narrowing.
 */
#include "platform/runtime/number_text.h"

#include <limits>

std::string IntToStr(int64_t value, int width) {
    std::string text = std::to_string(value);
    if (width > 0 && text.size() < static_cast<std::size_t>(width)) {
        text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    }
    return text;
}

namespace {

int DigitValue(char c, int base) {
    int d = -1;
    if (c >= '0' && c <= '9')
        d = c - '0';
    else if (c >= 'a' && c <= 'f')
        d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        d = c - 'A' + 10;
    // A letter in base 10 gives 10 or more and is refused here; -1 passes through as it is.
    return d < base ? d : -1;
}

}  // namespace

bool StrToInt(std::string_view text, int32_t& value) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    }
    // Blanks, a sign or "$" with no digit after them are no number.
    if (i == text.size()) return false;

    // The magnitude may reach one past the largest positive value, for the most negative one.
    const int64_t limit =
        static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + (negative ? 1 : 0);
    int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const int d = DigitValue(text[i], base);
        if (d < 0) return false;
        magnitude = magnitude * base + d;
        // Checked at each digit, so the next product stays far inside 64 bits: "-$80000000"
        // reaches 2147483648 and passes, "$80000000" fails.
        if (magnitude > limit) return false;
    }
    value = static_cast<int32_t>(negative ? -magnitude : magnitude);
    return true;
}
