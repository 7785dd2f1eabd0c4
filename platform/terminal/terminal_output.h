// Every escape sequence the terminal driver sends is composed here: taking the terminal and
// giving it back, the cursor's moves and shape, the character attributes, and the strings of
// an xterm for a terminal the database does not know. The screen writer and the driver put
// them together; what varies between terminals comes from the terminal's description.
#pragma once

#include <string>
#include <string_view>

#include "platform/terminal/terminal_info.h"

// What the driver asks of the terminal beyond its screen, and what it has changed that must
// be put back.
struct TTakenModes {
    bool Mouse = false;         // mouse reports
    bool PasteAndWrap = false;  // bracketed paste on, auto-wrap off
    // Meta and Alt send ESC before the key (xterm's private modes 1036 and 1039), the user's
    // own setting saved first and put back at the end with xterm's save and restore.
    bool MetaEscape = false;
    bool CursorShape = false;  // the cursor's shape was set: back to the terminal's own
};

// Whether the terminal is asked for MetaEscape: one that sends Meta and Alt as the eighth bit
// by default and takes xterm's modes and their save and restore, known by its name.
bool AskedForMetaEscape(const TTerminalInfo& info);

// enterCa without xterm's push of the window's title (ESC [ 22 ; … t), which the alternate
// screen's sequence carries in xterm's description and the exit's pop matches.
std::string WithoutTitlePush(std::string_view enterCa);

// What takes the terminal: the alternate screen, the line-drawing set ready, the cursor
// hidden, and the modes asked for. saveModes: the user's setting of the modes given back by
// their saved value is saved first; false when taking again a terminal never given back,
// where the saved value is the user's still and the terminal holds the program's.
std::string SetupSequence(const TTerminalInfo& info, const TTakenModes& modes,
                          bool saveModes = true);
// What gives it back as it was found, in the reverse order; safe to send in the middle of a
// frame's own sequence, as a signal may cut one.
std::string GiveBackSequence(const TTerminalInfo& info, const TTakenModes& modes);

// What ends whatever a frame cut short by a discard of the terminal's output was in the middle
// of (a sequence, a character's bytes, the line-drawing set), before the screen is drawn anew.
std::string CutSequence(const TTerminalInfo& info);

// The cursor n cells in direction ('A' up, 'B' down, 'C' right, 'D' left), the shortest way
// the terminal has; empty where it has none.
std::string CursorBy(const TTerminalInfo& info, int n, char direction);
// The cursor to column x, row y (0-based).
std::string CursorTo(const TTerminalInfo& info, int x, int y);
// Erases n cells from the cursor on; empty where the terminal cannot.
std::string EraseChars(const TTerminalInfo& info, int n);
// Sets the character attributes of a terminal that takes ESC [ sequences: params are SGR
// parameters, separated by ';'.
void AppendAttributes(std::string& out, const std::string& params);
// The cursor's shape: 1 a blinking block, 3 a blinking underline.
void AppendCursorShape(std::string& out, int shape);
