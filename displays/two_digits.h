// TwoDigits: a number as at least two decimal digits, as the clock shows its fields.
#pragma once

#include <cstdint>
#include <string>

// "07" for 7, "12" for 12; three or more digits are kept whole, neither cut nor padded.
std::string TwoDigits(uint16_t value);
