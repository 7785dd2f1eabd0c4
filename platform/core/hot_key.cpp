/*
 * Reads tilde-marked texts, for their drawn width and their hot letter.
 */
#include "platform/core/hot_key.h"

int CStrLen(std::string_view text) {
    int len = 0;
    for (char c : text) {
        if (c != '~') ++len;
    }
    return len;
}

char HotKey(std::string_view text) {
    const std::size_t tilde = text.find('~');
    // A tilde that ends the text marks no letter.
    if (tilde == std::string_view::npos || tilde + 1 >= text.size()) return 0;
    const char c = text[tilde + 1];
    // Nor does an empty pair.
    if (c == '~') return 0;
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
