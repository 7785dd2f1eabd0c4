// What differs between terminals, read once from the terminfo database (libtinfo): colours,
// the alternate screen, cursor visibility, auto margins, line drawing and key strings.
#pragma once

#include <string>
#include <vector>

#include "platform/drivers/key_table.h"

struct TTerminalInfo {
    std::string Name;
    bool Known = false;  // found in the database; otherwise the built-in xterm description
    int Colors = 0;      // 0 on a terminal without colours
    bool AutoMargin = true;
    // Writing the last column leaves the cursor there until the next character (xenl), so the
    // bottom-right cell can be written without scrolling.
    bool LateWrap = true;
    std::string EnterCa, ExitCa;  // the alternate screen
    std::string Clear;            // clears the screen and puts the cursor at the top left
    std::string HideCursor, ShowCursor;
    std::string EnterAm, ExitAm;  // auto margins on and off
    std::string EnterAcs, ExitAcs, InitAcs;
    std::string AcsChars;            // pairs: VT100 line-drawing character, terminal's
    bool CursorShape = false;        // takes ESC [ n SP q for the cursor's shape
    bool KeyMouse = false;           // reports the mouse
    std::vector<TKeySequence> Keys;  // the terminal's own key strings
    int Lines = 0, Columns = 0;      // the size the description gives; 0 where it gives none

    // The description of term, looked up with the terminal on fd; a name the database does
    // not know gets BuiltIn(term).
    static TTerminalInfo Load(const std::string& term, int fd);
    // An xterm-compatible description (256 colours when the name says so, else 8).
    static TTerminalInfo BuiltIn(const std::string& term);
};

// Removes terminfo padding ("$<5>", "$<2*/>") from a capability string.
std::string StripPadding(const std::string& text);
