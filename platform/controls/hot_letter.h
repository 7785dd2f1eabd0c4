// Whether a key press names a control's hot letter, for the controls that act on it.
#pragma once

#include <string_view>

#include "platform/core/event.h"
#include "platform/views/view.h"

// Alt with the hot letter of text, or the letter alone while the owner offers the key to every
// view after the focused one (so that a focused input line takes plain letters first).
bool PressesHotLetter(const TView& view, std::string_view text, const TEvent& event);
