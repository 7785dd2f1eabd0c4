// Key events for a text as a terminal's decoder makes them: one a character, each carrying
// the character's bytes, with its code page 437 key code where the code page has it.
#pragma once

#include <string_view>
#include <vector>

#include "platform/core/event.h"

// utf8 is split into UTF-8 characters; a byte that starts none is a character of one byte
// (as a terminal in a single-byte locale sends it), with no key code of its own.
std::vector<TEvent> TextKeys(std::string_view utf8, bool pasted = false);
