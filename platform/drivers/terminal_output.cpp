#include "platform/drivers/terminal_output.h"

#include <string_view>

namespace {

constexpr std::string_view pasteOn = "\x1b[?2004h", pasteOff = "\x1b[?2004l";
// Clicks, any motion, SGR coordinates (columns beyond 223).
constexpr std::string_view mouseOn = "\x1b[?1000h\x1b[?1003h\x1b[?1006h";
constexpr std::string_view mouseOff = "\x1b[?1006l\x1b[?1003l\x1b[?1000l";
// Meta (1036) and Alt (1039) send ESC before the key: saved, set, and back to what was saved.
constexpr std::string_view metaSave = "\x1b[?1036;1039s";
constexpr std::string_view metaOn = "\x1b[?1036;1039h";
constexpr std::string_view metaRestore = "\x1b[?1036;1039r";
// CAN ends whatever sequence a frame was in the middle of; then plain attributes.
constexpr std::string_view reset = "\x18\x1b[0m";
constexpr std::string_view plainAttributes = "\x1b[0m";
constexpr std::string_view defaultCursorShape = "\x1b[0 q";
constexpr std::string_view homeAndClear = "\x1b[H\x1b[J";

}  // namespace

std::string TakeSequence(const TTerminalInfo& info, const TTakenModes& modes, bool saveModes) {
    std::string setup = info.EnterCa + info.InitAcs + info.ExitAm + info.HideCursor;
    if (modes.PasteAndWrap) setup += pasteOn;
    if (modes.Mouse) setup += mouseOn;
    if (modes.MetaEscape) {
        if (saveModes) setup += metaSave;
        setup += metaOn;
    }
    return setup;
}

std::string GiveBackSequence(const TTerminalInfo& info, const TTakenModes& modes) {
    std::string restore(reset);
    if (modes.MetaEscape) restore += metaRestore;
    if (modes.Mouse) restore += mouseOff;
    if (modes.PasteAndWrap) restore += pasteOff;
    restore += info.ExitAcs + info.EnterAm;
    if (modes.CursorShape) restore += defaultCursorShape;
    restore += info.ShowCursor + info.ExitCa;
    // Leaving the alternate screen brings back the attributes saved on entering it, which may
    // be those of a frame cut short by a stop.
    if (!info.ExitCa.empty()) restore += plainAttributes;
    // Without an alternate screen the program's screen would stay, with the cursor wherever
    // the last cell was drawn: the shell gets a clean screen instead.
    if (info.ExitCa.empty()) restore += info.Clear.empty() ? std::string(homeAndClear) : info.Clear;
    return restore;
}

std::string CutSequence(const TTerminalInfo& info) {
    return std::string(reset) + info.ExitAcs;
}

// ESC [ n <direction>, with the 1 left out.
std::string CursorBy(int n, char direction) {
    std::string s = "\x1b[";
    if (n != 1) s += std::to_string(n);
    s += direction;
    return s;
}

// ESC [ row ; column H, with what is 1 left out.
std::string CursorTo(int x, int y) {
    std::string s = "\x1b[";
    if (x != 0 || y != 0) s += std::to_string(y + 1);
    if (x != 0) {
        s += ';';
        s += std::to_string(x + 1);
    }
    s += 'H';
    return s;
}

void AppendAttributes(std::string& out, const std::string& params) {
    out += "\x1b[";
    out += params;
    out += 'm';
}

void AppendCursorShape(std::string& out, int shape) {
    out += "\x1b[";
    out += std::to_string(shape);
    out += " q";
}

void DescribeXterm(TTerminalInfo& info) {
    info.EnterCa = "\x1b[?1049h";
    info.ExitCa = "\x1b[?1049l";
    info.Clear = "\x1b[H\x1b[2J";
    info.HideCursor = "\x1b[?25l";
    info.ShowCursor = "\x1b[?25h";
    info.EnterAm = "\x1b[?7h";
    info.ExitAm = "\x1b[?7l";
    info.EnterAcs = "\x1b(0";
    info.ExitAcs = "\x1b(B";
    info.AcsChars = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
    info.CursorShape = true;
}
