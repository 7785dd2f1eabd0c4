#include "command_line/command_line.h"

#include <getopt.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

// The long-only options' values, outside the range of characters.
constexpr int noMouseOption = 256, forkOption = 257, unlockConsolesOption = 258;

// A leading ':' makes a missing value ':' rather than '?'.
constexpr char shortOptions[] = ":hVt:swla";
const option longOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"idle", required_argument, nullptr, 't'},
    {"screensaver", no_argument, nullptr, 's'},
    {"whole-screen", no_argument, nullptr, 'w'},
    {"lock", no_argument, nullptr, 'l'},
    {"all-consoles", no_argument, nullptr, 'a'},
    {"fork", no_argument, nullptr, forkOption},
    {"unlock-consoles", no_argument, nullptr, unlockConsolesOption},
    {"no-mouse", no_argument, nullptr, noMouseOption},
    {nullptr, 0, nullptr, 0},
};

// A refusal quotes what the user typed on one line of the user's terminal: control bytes and
// bytes that are no UTF-8 (which a terminal may take as controls) are written as escapes, and
// a long argument is cut, marked by "..." after the closing quote.
constexpr std::size_t quotedColumns = 40;

// The length of the UTF-8 sequence of a printable character at text[at], or 0 for a control
// character (C0, DEL, C1) or bytes that are no well-formed UTF-8.
std::size_t PrintableAt(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    if (lead >= 0x20 && lead < 0x7F) return 1;
    std::size_t length = 0;
    uint32_t point = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        point = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        point = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        point = lead & 0x07u;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0u) != 0x80) return 0;
        point = point << 6 | (byte(i) & 0x3Fu);
    }
    // Overlong forms, surrogates, points past Unicode's end and the C1 controls.
    constexpr uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (point < least[length] || (point >= 0xD800 && point <= 0xDFFF) || point > 0x10FFFF ||
        point < 0xA0) {
        return 0;
    }
    return length;
}

std::string Escaped(unsigned char byte) {
    switch (byte) {
        case '\a':
            return "\\a";
        case '\b':
            return "\\b";
        case '\t':
            return "\\t";
        case '\n':
            return "\\n";
        case '\v':
            return "\\v";
        case '\f':
            return "\\f";
        case '\r':
            return "\\r";
        case 0x1B:
            return "\\e";
        default:
            break;
    }
    constexpr char hex[] = "0123456789abcdef";
    return {'\\', 'x', hex[byte >> 4], hex[byte & 0x0Fu]};
}

std::string Quoted(std::string_view text) {
    std::string shown = "'";
    std::size_t columns = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = PrintableAt(text, at);
        std::string piece;
        if (length == 0) {
            piece = Escaped(static_cast<unsigned char>(text[at]));
        } else if (text[at] == '\\' || text[at] == '\'') {
            piece = std::string("\\") + text[at];
        } else {
            piece = text.substr(at, length);
        }
        // A character counts as one column, an escape as the columns it takes.
        const std::size_t width = length > 1 ? 1 : piece.size();
        if (columns + width > quotedColumns) return shown + "'...";
        shown += piece;
        columns += width;
        at += length == 0 ? 1 : length;
    }
    return shown + "'";
}

// Digits only, no sign and no blanks; any number of leading zeros.
std::optional<uint16_t> ReadIdle(std::string_view text) {
    if (text.empty()) return std::nullopt;
    int value = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return std::nullopt;
        value = value * 10 + (ch - '0');
        if (value > TCommandLine::maxIdle) return std::nullopt;
    }
    if (value < TCommandLine::minIdle) return std::nullopt;
    return static_cast<uint16_t>(value);
}

TCommandLine Only(TCommandLine::TAction action) {
    TCommandLine line;
    line.Action = action;
    return line;
}

TCommandLine Refused(std::string problem) {
    TCommandLine line = Only(TCommandLine::TAction::Refuse);
    line.Problem = "saver: " + std::move(problem);
    return line;
}

// The element getopt_long has just stepped over: a long option it complained about, or the
// cluster whose last short option lacks its value.
std::string_view ElementBefore(int argc, char* argv[]) {
    if (optind < 1 || optind > argc) return {};
    return argv[optind - 1];
}

// True when getopt_long's complaint with this optopt is about a long option given a value it
// does not take. getopt_long sets optopt to the option's own value then; an unknown short
// option's optopt is its character, never the value of a known option.
bool LongWithValue(int opt) {
    return std::ranges::any_of(longOptions, [opt](const option& known) {
        return known.name != nullptr && known.has_arg == no_argument && known.val == opt;
    });
}

std::string_view NameOf(std::string_view element) {
    return element.substr(0, element.find('='));
}

}  // namespace

TCommandLine TCommandLine::Parse(int argc, char* argv[]) {
    TCommandLine line;
    // 0 starts getopt afresh, and no message of its own: each refusal is worded here.
    optind = 0;
    opterr = 0;
    for (;;) {
        const int option = getopt_long(argc, argv, shortOptions, longOptions, nullptr);
        if (option == -1) break;
        switch (option) {
            // Whatever came before, the help and the version are all that is done.
            case 'h':
                return Only(TAction::Help);
            case 'V':
                return Only(TAction::Version);
            case 't':
                line.PopUpAfter = ReadIdle(optarg);
                if (!line.PopUpAfter) {
                    return Refused("invalid idle time " + Quoted(optarg) +
                                   ": give a whole number of seconds from 1 to 900");
                }
                break;
            case 's':
                line.ScreenSaverOnly = true;
                break;
            case 'w':
                line.WholeScreen = true;
                break;
            case 'l':
                line.Lock = true;
                break;
            case 'a':
                line.AllConsoles = true;
                break;
            case forkOption:
                line.Fork = true;
                break;
            case unlockConsolesOption:
                line.UnlockConsoles = true;
                break;
            case noMouseOption:
                line.Mouse = false;
                break;
            case ':': {
                const bool isLong = ElementBefore(argc, argv).starts_with("--");
                return Refused("option " + Quoted(isLong ? "--idle" : "-t") +
                               " needs a number of seconds");
            }
            default: {
                const std::string_view element = ElementBefore(argc, argv);
                // An unknown long option, or an ambiguous abbreviation of known ones.
                if (optopt == 0) return Refused("unknown option " + Quoted(NameOf(element)));
                if (LongWithValue(optopt) && element.starts_with("--")) {
                    return Refused("option " + Quoted(NameOf(element)) + " takes no value");
                }
                return Refused("unknown option " +
                               Quoted(std::string("-") + static_cast<char>(optopt)));
            }
        }
    }
    if (optind < argc) return Refused("unexpected argument " + Quoted(argv[optind]));
    // Locking every console is a lock, whether or not --lock says so too.
    if (line.AllConsoles) line.Lock = true;
    if (line.Fork && !line.AllConsoles) {
        return Refused("option '--fork' goes with '--all-consoles'");
    }
    if (line.UnlockConsoles && line.Lock) {
        return Refused("option '--unlock-consoles' cannot go with a lock");
    }
    return line;
}

std::string TCommandLine::Output() const {
    switch (Action) {
        case TAction::Help:
            return "Usage: saver [OPTION]...\n"
                   "A full-screen terminal desktop with a clock, and a screensaver of coloured\n"
                   "dots that comes when the keyboard and the mouse have been left alone.\n"
                   "\n"
                   "  -t, --idle SECONDS   idle time before the screensaver, 1 to 900 (default " +
                   std::to_string(startIdle) +
                   ")\n"
                   "  -s, --screensaver    only the screensaver; the first key or mouse event "
                   "exits\n"
                   "  -w, --whole-screen   the screensaver on the whole screen, not the top-left\n"
                   "                       80 x 25 only (--screensaver always is)\n"
                   "  -l, --lock           the screensaver, then the user's password to end it\n"
                   "  -a, --all-consoles   lock every virtual console of the Linux console, with\n"
                   "                       the password of the user at it (needs root or\n"
                   "                       CAP_SYS_TTY_CONFIG)\n"
                   "      --fork           with --all-consoles: return once the consoles are\n"
                   "                       locked, the lock going on (for a unit before suspend)\n"
                   "      --unlock-consoles  let console switching work again after a lock that\n"
                   "                       was killed, and exit\n"
                   "      --no-mouse       never ask the terminal for mouse reports\n"
                   "  -h, --help           show this help and exit\n"
                   "  -V, --version        show the version and exit\n"
                   "\n"
                   "Alt-X or Ctrl-C ends the program (with --screensaver, any key does; with\n"
                   "--lock, only the password of the user who started it, checked by PAM's\n"
                   "service 'saver').\n";
        case TAction::Version:
            return "saver " SAVER_VERSION "\n";
        case TAction::Refuse:
            return Problem + "\nTry 'saver --help'.\n";
        case TAction::Run:
            break;
    }
    return {};
}

int TCommandLine::ExitCode() const {
    return Action == TAction::Refuse ? refusedExitCode : 0;
}

int TCommandLine::Report() const {
    std::FILE* stream = Action == TAction::Refuse ? stderr : stdout;
    const std::string text = Output();
    // A help that never arrived (a full disk, a closed pipe) is no success.
    if (std::fputs(text.c_str(), stream) == EOF || std::fflush(stream) != 0) return 1;
    return ExitCode();
}
