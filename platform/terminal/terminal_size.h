// The size of the terminal's window, from the kernel, the environment or terminfo.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "platform/core/geometry.h"
#include "platform/terminal/terminal_info.h"

// The largest side taken from LINES, COLUMNS or the terminal's description. The window's own
// size is the kernel's (at most 65535 a side) and what the user made it; a variable or an
// entry is only a word, and 100000000 columns would take gigabytes. The largest display in
// the smallest font makes about 1920 x 720 cells, and at 2000 x 2000 the screen takes some
// megabytes: a word beyond it is no size.
constexpr int maxNamedSide = 2000;

// A size a variable gives: decimal digits only (no sign, no spaces, no 0x), 1 to
// maxNamedSide; 0 for anything else.
int NamedSide(const std::string& text);

// The window's size on fd; where the terminal reports none (a serial line, some containers),
// the size by name (LINES and COLUMNS, 0 where not given), then the terminal's description,
// then 80 x 24.
TPoint WindowSize(int fd, const TTerminalInfo& info, TPoint byName);

// The part of a window the screen draws: what the screen holds of it (TScreen::Fitted), and of
// that as many rows as memory lets the process take, halving them down to one; room says
// whether so many bytes more can be had. A large window under a tight address-space limit then
// costs rows, never the run, and no window size reaches the heap-overflow exit.
TPoint DrawnSize(TPoint window, const std::function<bool(std::size_t)>& room);
