/*
 * Decides whether a key press picks a control by its hot letter, with Alt or, in the owner's
 * post-process phase, as a plain letter.
 */
#include "platform/controls/hot_letter.h"

#include <cctype>

#include "platform/core/hot_key.h"
#include "platform/views/group.h"

bool PressesHotLetter(const TView& view, std::string_view text, const TEvent& event) {
    const char hot = HotKey(text);
    // A pasted letter is text, never a press.
    if (hot == 0 || event.What != evKeyDown || event.KeyDown.Pasted) return false;
    if (event.KeyDown.KeyCode == GetAltCode(hot)) return true;
    const uint8_t ch = event.KeyDown.CharCode();
    // The typed letter is upper-cased first, so either case matches a capital.
    return view.Owner != nullptr && view.Owner->Phase == TPhase::PostProcess && ch != 0 &&
           std::toupper(ch) == hot;
}
