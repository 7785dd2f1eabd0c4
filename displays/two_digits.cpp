/*
 * Puts a zero before a decimal text of one character, so 0 becomes "00".
 */
#include "displays/two_digits.h"

#include "platform/runtime/number_text.h"

std::string TwoDigits(uint16_t value) {
    std::string digits = IntToStr(value);
    return digits.size() < 2 ? "0" + digits : digits;
}
