// Texts with "~" around their highlighted part, as menus, labels and buttons use them.
#pragma once

#include <string>
#include <string_view>

// The length of the text as drawn, without the tildes.
int CStrLen(std::string_view text);
// The upper-case hot letter: the first character after a "~", or 0 when there is none.
char HotKey(std::string_view text);
