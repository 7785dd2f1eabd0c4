// A parameterised case's name from the sentence that describes it: words joined by '_', so
// that it reads as the sentence and can be typed after ctest -R or --gtest_filter. The
// articles are left out and the name stops at the last whole word within maxLength, so that
// with its suite and case it fits ctest's progress line on an 80-column terminal; the whole
// sentence goes in the case's SCOPED_TRACE. Two sentences that begin alike give one name, and
// GoogleTest refuses the duplicate when the tests are listed, so the build says so.
#pragma once

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

inline std::string TestName(std::string_view sentence, std::size_t maxLength = 28) {
    std::string name;
    std::size_t i = 0;
    while (i < sentence.size()) {
        const auto isWordChar = [&](std::size_t at) {
            return std::isalnum(static_cast<unsigned char>(sentence[at])) != 0;
        };
        if (!isWordChar(i)) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < sentence.size() && isWordChar(end)) ++end;
        const std::string_view word = sentence.substr(i, end - i);
        i = end;
        if (word == "the" || word == "The" || word == "a" || word == "an" || word == "An") continue;
        const std::size_t grown = name.size() + (name.empty() ? 0 : 1) + word.size();
        if (grown > maxLength) {
            // A first word longer than the whole budget is cut; any later one ends the name.
            if (name.empty()) name = word.substr(0, maxLength);
            break;
        }
        if (!name.empty()) name += '_';
        name += word;
    }
    return name;
}
