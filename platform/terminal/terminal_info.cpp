#include "platform/terminal/terminal_info.h"

#include <algorithm>
#include <cstddef>

#include "platform/runtime/memory.h"

// term.h defines a macro for every capability name, and curses.h (for use_env) many more;
// keep them to this file, after our headers.
#include <curses.h>
#include <term.h>

namespace {

std::string StringCap(const char* name) {
    const char* value = tigetstr(name);
    // terminfo's own mark for a name that is not a string capability.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
    return StripPadding(value);
}

struct TKeyCap {
    const char* Name;
    TKeyCode Code;
    uint16_t Shift;
};
constexpr TKeyCap keyCaps[] = {
    {"kcuu1", kbUp, 0},
    {"kcud1", kbDown, 0},
    {"kcub1", kbLeft, 0},
    {"kcuf1", kbRight, 0},
    {"khome", kbHome, 0},
    {"kend", kbEnd, 0},
    {"kpp", kbPgUp, 0},
    {"knp", kbPgDn, 0},
    {"kich1", kbIns, 0},
    {"kdch1", kbDel, 0},
    {"kf1", kbF1, 0},
    {"kf2", kbF2, 0},
    {"kf3", kbF3, 0},
    {"kf4", kbF4, 0},
    {"kf5", kbF5, 0},
    {"kf6", kbF6, 0},
    {"kf7", kbF7, 0},
    {"kf8", kbF8, 0},
    {"kf9", kbF9, 0},
    {"kf10", kbF10, 0},
    {"kf11", kbF11, 0},
    {"kf12", kbF12, 0},
    {"kcbt", kbShiftTab, kbShift},
    {"kLFT", kbLeft, kbShift},
    {"kRIT", kbRight, kbShift},
    {"kHOM", kbHome, kbShift},
    {"kEND", kbEnd, kbShift},
    {"kPRV", kbPgUp, kbShift},
    {"kNXT", kbPgDn, kbShift},
    {"kIC", kbShiftIns, kbShift},
    {"kDC", kbShiftDel, kbShift},
};

// The sequences of an xterm, into info: the built-in description for a name terminfo does not
// know.
void DescribeXterm(TTerminalInfo& info) {
    info.Ansi = true;
    info.EnterCa = "\x1b[?1049h";
    info.ExitCa = "\x1b[?1049l";
    info.Clear = "\x1b[H\x1b[2J";
    info.BackColorErase = true;
    info.EraseLine = "\x1b[K";
    info.EraseChars = "\x1b[%p1%dX";
    info.CursorAddress = "\x1b[%i%p1%d;%p2%dH";
    info.CarriageReturn = "\r";
    info.CursorUp = "\x1b[A";
    info.CursorDown = "\n";
    info.CursorLeft = "\b";
    info.CursorRight = "\x1b[C";
    info.CursorUpBy = "\x1b[%p1%dA";
    info.CursorDownBy = "\x1b[%p1%dB";
    info.CursorLeftBy = "\x1b[%p1%dD";
    info.CursorRightBy = "\x1b[%p1%dC";
    info.AttributesOff = "\x1b(B\x1b[m";
    info.Bold = "\x1b[1m";
    info.Underline = "\x1b[4m";
    info.Reverse = "\x1b[7m";
    info.HideCursor = "\x1b[?25l";
    info.ShowCursor = "\x1b[?25h";
    info.EnterAm = "\x1b[?7h";
    info.ExitAm = "\x1b[?7l";
    info.EnterAcs = "\x1b(0";
    info.ExitAcs = "\x1b(B";
    info.AcsChars = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
    info.CursorShape = true;
}

}  // namespace

std::string StripPadding(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '$' && i + 1 < text.size() && text[i + 1] == '<') {
            const std::size_t close = text.find('>', i + 2);
            if (close != std::string::npos) {
                i = close;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string WithParameters(const std::string& capability, int first, int second) {
    if (capability.empty()) return {};
    const char* text = tiparm(capability.c_str(), first, second);
    return text != nullptr ? std::string(text) : std::string();
}

TTerminalInfo TTerminalInfo::BuiltIn(const std::string& term) {
    TTerminalInfo info;
    info.Name = term;
    info.Colors = term.find("256color") != std::string::npos ? 256 : 8;
    DescribeXterm(info);
    info.KeyMouse = true;
    return info;
}

bool TTerminalInfo::RoomToLoad() {
    // Reading an entry allocates some tens of kilobytes through the C library, whose heap
    // grows by 128 KB beyond what it is asked: room for both leaves that to the library.
    return RoomToMap(std::size_t{256} << 10);
}

TTerminalInfo TTerminalInfo::Load(const std::string& term, int fd) {
    int status = 0;
    // Left to itself the library takes LINES and COLUMNS as the entry's size, read its own
    // way (" 30" and 0x20 as numbers, 2000000000 as a size); the driver reads them, and the
    // entry's own size is what is asked of it here.
    use_env(FALSE);
    if (setupterm(term.c_str(), fd, &status) != 0) return BuiltIn(term);
    TTerminalInfo info;
    info.Name = term;
    info.Known = true;
    const int colors = tigetnum("colors");
    info.Colors = colors > 0 ? colors : 0;
    info.Lines = std::max(tigetnum("lines"), 0);
    info.Columns = std::max(tigetnum("cols"), 0);
    info.AutoMargin = tigetflag("am") > 0;
    info.LateWrap = tigetflag("xenl") > 0;
    info.BackColorErase = tigetflag("bce") > 0;
    info.EnterCa = StringCap("smcup");
    info.ExitCa = StringCap("rmcup");
    info.Clear = StringCap("clear");
    info.EraseLine = StringCap("el");
    info.EraseChars = StringCap("ech");
    info.CursorAddress = StringCap("cup");
    info.CarriageReturn = StringCap("cr");
    if (info.CarriageReturn.empty()) info.CarriageReturn = "\r";  // terminfo's default
    info.CursorUp = StringCap("cuu1");
    info.CursorDown = StringCap("cud1");
    info.CursorLeft = StringCap("cub1");
    info.CursorRight = StringCap("cuf1");
    info.CursorUpBy = StringCap("cuu");
    info.CursorDownBy = StringCap("cud");
    info.CursorLeftBy = StringCap("cub");
    info.CursorRightBy = StringCap("cuf");
    info.AttributesOff = StringCap("sgr0");
    info.Bold = StringCap("bold");
    info.Underline = StringCap("smul");
    info.Reverse = StringCap("rev");
    info.Foreground = StringCap("setaf");
    info.Background = StringCap("setab");
    // A terminal that places its cursor as a VT100 does takes the rest of its ESC [ language.
    info.Ansi = WithParameters(info.CursorAddress, 4, 9) == "\x1b[5;10H";
    // Colours of a terminal of another kind only through its own strings.
    if (!info.Ansi && (info.Foreground.empty() || info.Background.empty())) info.Colors = 0;
    info.HideCursor = StringCap("civis");
    info.ShowCursor = StringCap("cnorm");
    info.EnterAm = StringCap("smam");
    info.ExitAm = StringCap("rmam");
    info.EnterAcs = StringCap("smacs");
    info.ExitAcs = StringCap("rmacs");
    info.InitAcs = StringCap("enacs");
    info.AcsChars = StringCap("acsc");
    info.CursorShape = !StringCap("Ss").empty();
    info.KeyMouse = !StringCap("kmous").empty();
    for (const TKeyCap& cap : keyCaps) {
        std::string bytes = StringCap(cap.Name);
        if (!bytes.empty()) info.Keys.push_back({std::move(bytes), cap.Code, cap.Shift});
    }
    // Everything is copied out; the database entry is not needed any more.
    del_curterm(cur_term);
    return info;
}
