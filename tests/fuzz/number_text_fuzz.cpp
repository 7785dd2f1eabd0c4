// Number reading and writing, and the pop-up time dialog's reading of its input line, fed
// arbitrary text and arbitrary editing. Each answer is checked against a reading written here
// a second time, the other way round: the digits are cut out first and converted whole.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/runtime/number_text.h"
#include "saver/pop_up_time_dialog.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

// Leading blanks, a sign, decimal digits or "$" and hexadecimal digits, nothing else, and a
// value that fits in 32 bits.
bool Reference(std::string_view text, int64_t& value) {
    // Only blanks are skipped, so a tab fails later as a non-digit. Empty or all-blank text is
    // refused here, which also keeps front() below valid.
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) return false;
    text.remove_prefix(start);
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    // The sign comes before the "$": "-$1F" reads as -31, while "$-1F" is refused for the "-"
    // among its digits. A lone sign leaves the text empty, hence the check before front().
    if (!text.empty() && text.front() == '$') {
        base = 16;
        text.remove_prefix(1);
    }
    const std::string_view digits = base == 16 ? "0123456789abcdefABCDEF" : "0123456789";
    if (text.empty() || text.find_first_not_of(digits) != std::string_view::npos) return false;
    // Leading zeros must not count toward the length. Twelve significant digits stay below 16^12 =
    // 2^48, so neither the conversion nor the negation can overflow; thirteen or more are out of
    // 32-bit range in either base.
    const std::size_t first = text.find_first_not_of('0');
    const std::string_view significant = first == std::string_view::npos ? "0" : text.substr(first);
    if (significant.size() > 12) return false;
    uint64_t magnitude = 0;
    std::from_chars(significant.data(), significant.data() + significant.size(), magnitude, base);
    const int64_t signedValue =
        negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    // "$FFFFFFFF" is 4294967295 and so refused, not taken as -1.
    if (signedValue < INT32_MIN || signedValue > INT32_MAX) return false;
    value = signedValue;
    return true;
}

void CheckReading(std::string_view text) {
    int64_t expected = 0;
    const bool valid = Reference(text, expected);
    // Refused text must leave the variable untouched, so it starts with a value the second check
    // can recognise.
    int32_t value = 12345;
    FUZZ_CHECK(StrToInt(text, value) == valid);
    FUZZ_CHECK(value == (valid ? expected : 12345));
}

// What the dialog stores from the text its input line holds.
uint16_t ExpectedSeconds(std::string_view text, uint16_t before) {
    int64_t value = 0;
    if (!Reference(text.substr(0, TPopUpTimeDialog::maxInput), value)) return before;
    if (value < TPopUpTimeDialog::minSeconds || value > TPopUpTimeDialog::maxSeconds) return before;
    return static_cast<uint16_t>(value);
}

constexpr TKeyCode editingKeys[] = {kbLeft, kbRight, kbHome, kbEnd, kbBack, kbDel, kbIns};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    TFuzzInput in(data, size);

    // Reading the low word in its own statement fixes the order of the two reads; inside one
    // expression it would be unspecified.
    const uint32_t low = in.Word();
    const int64_t number = static_cast<int32_t>(low | uint32_t{in.Word()} << 16);
    const int width = in.Range(0, 20);
    char formatted[32];
    std::snprintf(formatted, sizeof formatted, "%*lld", width, static_cast<long long>(number));
    FUZZ_CHECK(IntToStr(number, width) == formatted);
    int32_t back = 0;
    // The blanks that pad the number are the leading blanks StrToInt has to skip on the way back.
    FUZZ_CHECK(StrToInt(IntToStr(number, width), back) && back == number);

    const uint16_t shown = in.Word();
    const std::string text(in.Slice(in.Range(0, 24)));
    CheckReading(text);

    TPopUpTimeDialog dialog(shown);
    TInputLine& line = *dialog.SecondsInput;
    FUZZ_CHECK(line.Data == std::to_string(shown).substr(0, TPopUpTimeDialog::maxInput));
    line.SetText(text);
    line.SetState(sfSelected, true);
    while (!in.Empty()) {
        // Bit 7 chooses an editing key, picked by the low six bits modulo 7, or a character taken
        // from the next byte; bit 6 marks the key as pasted. 0xC8 gives 8 % 7 = 1, a pasted
        // kbRight.
        const uint8_t b = in.Byte();
        TEvent key = (b & 0x80) != 0 ? TEvent::Key(editingKeys[(b & 0x3F) % std::size(editingKeys)])
                                     : TEvent::Key(KeyOfChar(in.Byte()));
        key.KeyDown.Pasted = (b & 0x40) != 0;
        line.HandleEvent(key);
        const int length = static_cast<int>(line.Data.size());
        FUZZ_CHECK(length <= TPopUpTimeDialog::maxInput);
        // The cursor may stand one past the last character, so it may equal the length.
        FUZZ_CHECK(line.CurPos >= 0 && line.CurPos <= length);
        FUZZ_CHECK(line.FirstPos >= 0 && line.FirstPos <= line.CurPos);
        FUZZ_CHECK(line.SelStart >= 0 && line.SelStart <= line.SelEnd && line.SelEnd <= length);
    }
    CheckReading(line.Data);
    // Starts as the value shown, which GetSeconds must leave alone when the line is unreadable or
    // out of range.
    uint16_t seconds = shown;
    dialog.GetSeconds(seconds);
    FUZZ_CHECK(seconds == ExpectedSeconds(line.Data, shown));
    return 0;
}
