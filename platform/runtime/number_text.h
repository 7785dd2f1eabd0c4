// Numbers as decimal text, and signed integers read from text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The value in decimal, padded on the left with blanks to at least width characters.
std::string IntToStr(int64_t value, int width = 0);
// Reads a whole text as a signed integer: leading blanks, an optional "+" or "-", then decimal
// digits or "$" and hexadecimal digits, nothing after. False on any other text or when the
// number does not fit in 32 bits; value is then unchanged.
bool StrToInt(std::string_view text, int32_t& value);
