// A parameterised case's name from the sentence that describes it: words joined by '_', so
// that it reads as the sentence and can be typed after ctest -R or --gtest_filter.
#pragma once

#include <cctype>
#include <string>
#include <string_view>

inline std::string TestName(std::string_view sentence) {
    std::string name;
    bool gap = false;
    for (const char c : sentence) {
        if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
            gap = !name.empty();
            continue;
        }
        if (gap) name += '_';
        gap = false;
        name += c;
    }
    return name;
}
