// What differs between terminals, read once from the terminfo database (libtinfo): colours,
// the alternate screen, cursor visibility and movement, erasing, attributes, auto margins,
// line drawing and key strings.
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
    // ESC [ sequences for the cursor and the attributes, as a VT100 and an xterm take them;
    // otherwise the entry's own strings (below) are all the terminal is sent.
    bool Ansi = true;
    std::string Clear;  // clears the screen and puts the cursor at the top left
    // Erasing fills with the current background colour rather than the terminal's own.
    bool BackColorErase = false;
    std::string EraseLine;   // from the cursor to the end of the line
    std::string EraseChars;  // the count as its parameter; the cursor stays
    // The cursor: to a row and column (parameters 1 and 2, 0-based), one cell up, down,
    // left and right, and as many cells as the parameter says.
    std::string CursorAddress, CarriageReturn = "\r";
    std::string CursorUp, CursorDown, CursorLeft, CursorRight;
    std::string CursorUpBy, CursorDownBy, CursorLeftBy, CursorRightBy;
    // Attributes: all off, then each on; colours by number (0 to 7, 8 to 15 bright).
    std::string AttributesOff, Bold, Underline, Reverse, Foreground, Background;
    std::string HideCursor, ShowCursor;
    std::string EnterAm, ExitAm;  // auto margins on and off
    std::string EnterAcs, ExitAcs, InitAcs;
    std::string AcsChars;            // pairs: VT100 line-drawing character, terminal's
    bool CursorShape = false;        // takes ESC [ n SP q for the cursor's shape
    bool KeyMouse = false;           // reports the mouse
    std::vector<TKeySequence> Keys;  // the terminal's own key strings
    int Lines = 0, Columns = 0;      // the size the description gives; 0 where it gives none

    // The description of term, looked up with the terminal on fd; a name the database does
    // not know gets BuiltIn(term). Called only once RoomToLoad has said yes.
    static TTerminalInfo Load(const std::string& term, int fd);
    // Whether the process has the memory that Load takes: the terminfo library does not look
    // at every allocation it makes, and a process that runs out in it crashes there.
    static bool RoomToLoad();
    // An xterm-compatible description (256 colours when the name says so, else 8).
    static TTerminalInfo BuiltIn(const std::string& term);
};

// Removes terminfo padding ("$<5>", "$<2*/>") from a capability string.
std::string StripPadding(const std::string& text);
// A capability string with its parameters filled in (tiparm); empty for an empty one.
std::string WithParameters(const std::string& capability, int first, int second = 0);
