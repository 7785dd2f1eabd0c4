/*
 * Turns the program's arguments into a TCommandLine and words the answer when the program is not
 * to run. Parse walks the options with getopt_long, whose position and error state are globals,
 * and returns either the settings of a normal run or an outcome of help, version or refusal. For
 * those outcomes Report takes its text from Output and its status from ExitCode, so a caller
 * checks Action first and reports unless it is Run.
 */
#include "app/command_line.h"

#include <getopt.h>

#include <cstdio>
#include <string_view>

#include "app/saver_app.h"

namespace {

// The long-only option's value, outside the range of characters.
constexpr int noMouseOption = 256;

// A leading ':' makes a missing value ':' rather than '?'.
constexpr char shortOptions[] = ":hVt:sw";
// With a null flag field getopt_long returns the last field, so a long option and its letter reach
// the same case in Parse. The entry of zeros ends the table.
const option longOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {"idle", required_argument, nullptr, 't'},
    {"screensaver", no_argument, nullptr, 's'},
    {"whole-screen", no_argument, nullptr, 'w'},
    {"no-mouse", no_argument, nullptr, noMouseOption},
    {nullptr, 0, nullptr, 0},
};

std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

// Digits only, no sign and no blanks; any number of leading zeros.
std::optional<uint16_t> ReadIdle(std::string_view text) {
    if (text.empty()) return std::nullopt;
    int value = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return std::nullopt;
        value = value * 10 + (ch - '0');
        // Checked at each digit, so a long run of digits is refused before value can overflow.
        // With the limit of 900 that Parse's message gives, "9012" stops at 901, without reading
        // the 2.
        if (value > TCommandLine::maxIdle) return std::nullopt;
    }
    if (value < TCommandLine::minIdle) return std::nullopt;
    return static_cast<uint16_t>(value);
}

// Starts from a fresh TCommandLine, so settings gathered from earlier options are dropped from the
// outcome.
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

// The element getopt_long has just stepped over: the option it complained about, when that
// was a long one.
std::string_view LongOptionAt(int argc, char* argv[]) {
    // Keeps the index below inside argv: optind - 1 runs from 0 to argc - 1.
    if (optind < 1 || optind > argc) return {};
    const std::string_view element = argv[optind - 1];
    return element.starts_with("--") ? element : std::string_view{};
}

}  // namespace

// Options are taken in order and the first help, version or refusal ends the parse: "-h --bogus"
// shows the help, while "--bogus -h" is refused.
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
                // A repeated option overrides the earlier one: "-t 5 -t 10" leaves 10. Without the
                // option PopUpAfter stays empty, and the application keeps its own default.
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
            case noMouseOption:
                line.Mouse = false;
                break;
            case ':': {
                // Only the idle option requires a value, so the one question is which form was
                // typed. An abbreviation such as "--id" is reported by its full name.
                const std::string_view name = LongOptionAt(argc, argv);
                return Refused("option " + Quoted(name.empty() ? "-t" : "--idle") +
                               " needs a number of seconds");
            }
            default: {
                const std::string_view given = LongOptionAt(argc, argv);
                if (optopt != 0 && !given.empty() && given.find('=') != std::string_view::npos) {
                    return Refused("option " + Quoted(given.substr(0, given.find('='))) +
                                   " takes no value");
                }
                // getopt_long leaves optopt at 0 for a long option it doesn't know. The name is
                // cut at '=', so "--bogus=1" is reported as '--bogus'; without '=', find gives
                // npos and substr keeps it whole.
                if (optopt == 0) {
                    return Refused("unknown option " + Quoted(given.substr(0, given.find('='))));
                }
                return Refused("unknown option " + Quoted(std::string("-") + char(optopt)));
            }
        }
    }
    // Operands remain from optind on once the options are done, and the program accepts none; the
    // first is named.
    if (optind < argc) return Refused("unexpected argument " + Quoted(argv[optind]));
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
                   std::to_string(TSaverApp::startPopUpAfter) +
                   ")\n"
                   "  -s, --screensaver    only the screensaver; the first key or mouse event "
                   "exits\n"
                   "  -w, --whole-screen   the screensaver on the whole screen, not the top-left\n"
                   "                       80 x 25 only (--screensaver always is)\n"
                   "      --no-mouse       never ask the terminal for mouse reports\n"
                   "  -h, --help           show this help and exit\n"
                   "  -V, --version        show the version and exit\n"
                   "\n"
                   "Alt-X or Ctrl-C ends the program (with --screensaver, any key does).\n";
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

// A failed write gives 1 whatever the action, in place of ExitCode's status. The flush matters
// because fputs may only fill the buffer, and the error would then surface after the status was
// chosen.
int TCommandLine::Report() const {
    std::FILE* stream = Action == TAction::Refuse ? stderr : stdout;
    const std::string text = Output();
    // A help that never arrived (a full disk, a closed pipe) is no success.
    if (std::fputs(text.c_str(), stream) == EOF || std::fflush(stream) != 0) return 1;
    return ExitCode();
}
