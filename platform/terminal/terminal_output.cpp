#include "platform/terminal/terminal_output.h"

#include <algorithm>
#include <array>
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
// The terminals asked for them, by the start of TERM: xterm and mlterm send Meta and Alt as
// the eighth bit by default, take the modes and give back what was saved. The others send
// ESC already, whatever the modes (kitty, the VTE terminals, rxvt-unicode, st, alacritty),
// or cannot be asked (rxvt-unicode set to send the eighth bit ignores the modes). tmux and
// GNU screen translate the keys themselves and would only log the request, and the Linux
// console and others know nothing of xterm's save and restore, which a terminal can show as
// text or take for another sequence of the same final byte. A description's meta mode (smm)
// tells nothing here: GNU screen's entries for an xterm have it as well.
constexpr std::array<std::string_view, 2> metaTerminals = {"xterm", "mlterm"};
// CAN ends whatever sequence a frame was in the middle of; then plain attributes.
constexpr std::string_view reset = "\x18\x1b[0m";
constexpr std::string_view plainAttributes = "\x1b[0m";
constexpr std::string_view defaultCursorShape = "\x1b[0 q";
constexpr std::string_view homeAndClear = "\x1b[H\x1b[J";

}  // namespace

bool AskedForMetaEscape(const TTerminalInfo& info) {
    const std::string_view name = info.Name;
    return std::ranges::any_of(
        metaTerminals, [name](std::string_view prefix) { return name.starts_with(prefix); });
}

std::string WithoutTitlePush(std::string_view enterCa) {
    // ESC [ 22 ; Ps ; Ps t, and its shorter forms: xterm's push of the window's title.
    std::string kept;
    std::size_t i = 0;
    while (i < enterCa.size()) {
        if (enterCa.substr(i).starts_with("\x1b[22")) {
            std::size_t end = i + 4;
            while (end < enterCa.size() &&
                   (enterCa[end] == ';' || (enterCa[end] >= '0' && enterCa[end] <= '9'))) {
                ++end;
            }
            if (end < enterCa.size() && enterCa[end] == 't' &&
                (end == i + 4 || enterCa[i + 4] == ';')) {
                i = end + 1;
                continue;
            }
        }
        kept += enterCa[i++];
    }
    return kept;
}

std::string SetupSequence(const TTerminalInfo& info, const TTakenModes& modes, bool saveModes) {
    // Taken again without having been given back, the terminal still holds the title the
    // first push saved, and only one pop comes at the end: it is not pushed again.
    std::string setup = (saveModes ? info.EnterCa : WithoutTitlePush(info.EnterCa)) + info.InitAcs +
                        info.ExitAm + info.HideCursor;
    // Bracketed paste is an ESC [ mode: a terminal of another kind would show it as text.
    if (modes.PasteAndWrap && info.Ansi) setup += pasteOn;
    if (modes.Mouse) setup += mouseOn;
    if (modes.MetaEscape) {
        if (saveModes) setup += metaSave;
        setup += metaOn;
    }
    return setup;
}

std::string GiveBackSequence(const TTerminalInfo& info, const TTakenModes& modes) {
    // The attributes off in the terminal's own words.
    const std::string plain = info.Ansi ? std::string(plainAttributes) : info.AttributesOff;
    std::string restore = info.Ansi ? std::string(reset) : "\x18" + plain;
    if (modes.MetaEscape) restore += metaRestore;
    if (modes.Mouse) restore += mouseOff;
    if (modes.PasteAndWrap && info.Ansi) restore += pasteOff;
    restore += info.ExitAcs + info.EnterAm;
    if (modes.CursorShape) restore += defaultCursorShape;
    restore += info.ShowCursor;
    // Without an alternate screen the program's screen would stay, with the cursor wherever
    // the last cell was drawn: the shell gets a clean screen instead. So it does where the
    // terminal takes the alternate screen's sequences but keeps one screen (a remote shell
    // that keeps its own copy of the screen, a multiplexer set so): the screen is cleared,
    // in plain attributes, before it is left, which where the alternate screen works clears
    // only that screen, a moment before it goes.
    restore += !info.Clear.empty() ? info.Clear : info.Ansi ? std::string(homeAndClear) : "";
    restore += info.ExitCa;
    // Leaving the alternate screen brings back the attributes saved on entering it, which may
    // be those of a frame cut short by a stop.
    if (!info.ExitCa.empty()) restore += plain;
    return restore;
}

std::string CutSequence(const TTerminalInfo& info) {
    // In the terminal's own words where it is of another kind.
    return (info.Ansi ? std::string(reset) : "\x18" + info.AttributesOff) + info.ExitAcs;
}

namespace {

// ESC [ n <final>, with the 1 left out.
std::string ControlSequence(int n, char final) {
    std::string s = "\x1b[";
    if (n != 1) s += std::to_string(n);
    s += final;
    return s;
}

}  // namespace

std::string CursorBy(const TTerminalInfo& info, int n, char direction) {
    if (info.Ansi) {
        // One back is a backspace; more of them may still be shorter.
        std::string by = ControlSequence(n, direction);
        if (direction == 'D' && static_cast<std::size_t>(n) < by.size()) {
            by.assign(static_cast<std::size_t>(n), '\b');
        }
        if (direction == 'B' && n == 1) by = "\n";  // output processing is off
        return by;
    }
    const std::string* one = &info.CursorRight;
    const std::string* many = &info.CursorRightBy;
    switch (direction) {
        case 'A':
            one = &info.CursorUp, many = &info.CursorUpBy;
            break;
        case 'B':
            one = &info.CursorDown, many = &info.CursorDownBy;
            break;
        case 'D':
            one = &info.CursorLeft, many = &info.CursorLeftBy;
            break;
        default:
            break;
    }
    std::string by = WithParameters(*many, n);
    if (!one->empty() && (by.empty() || one->size() * static_cast<std::size_t>(n) < by.size())) {
        by.clear();
        for (int i = 0; i < n; ++i) by += *one;
    }
    return by;
}

std::string CursorTo(const TTerminalInfo& info, int x, int y) {
    if (!info.Ansi) return WithParameters(info.CursorAddress, y, x);
    // ESC [ row ; column H, with what is 1 left out.
    std::string s = "\x1b[";
    if (x != 0 || y != 0) s += std::to_string(y + 1);
    if (x != 0) {
        s += ';';
        s += std::to_string(x + 1);
    }
    s += 'H';
    return s;
}

std::string EraseChars(const TTerminalInfo& info, int n) {
    if (info.Ansi && info.EraseChars == "\x1b[%p1%dX") return ControlSequence(n, 'X');
    return WithParameters(info.EraseChars, n);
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
