// The command line: every option in its long and short forms, the idle time at and just past
// its bounds, and each refusal with its message and exit code.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using TAction = TCommandLine::TAction;

// argv as main gets it: the program's name first, writable, ended by a null pointer.
TCommandLine ParseWords(std::vector<std::string> words) {
    // words is the function's own copy, so the name can go in front and the parser may write into
    // the strings without touching the table of cases.
    words.insert(words.begin(), "saver");
    std::vector<char*> argv;
    // The pointers are taken after the insert, which moves the strings, and by reference, as the
    // data of a loop copy would be gone at once. They stay good until the return because words
    // does not change again.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    // The closing null is not counted: for {"-t", "8"} the count is 3 while argv holds four
    // pointers.
    return TCommandLine::Parse(static_cast<int>(words.size()), argv.data());
}

// One command line and what Parse should make of it. Rows fill the members by position and the
// defaults are those of a plain run, so a row is written out only as far as the last member that
// differs.
struct TCase {
    const char* Name;
    std::vector<std::string> Words;
    TAction Action;
    // Empty when the line sets no idle time. Help and refusals expect it empty too, even after
    // options that were already read: "-s --idle 3 --help" leaves no idle time and ScreenSaverOnly
    // false.
    std::optional<uint16_t> PopUpAfter = std::nullopt;
    bool ScreenSaverOnly = false;
    bool Mouse = true;
    // The refusal's line after "saver: ".
    const char* Problem = "";
    // It stands after Problem, so a row that sets it has to spell out the empty Problem as well.
    bool WholeScreen = false;
};

// The common end of the refusals that begin with "invalid idle time"; the test body adds it, so
// those rows hold only the part that quotes the word.
constexpr char badIdle[] = ": give a whole number of seconds from 1 to 900";

// The first word that decides wins: "--help --bogus" is help, "--bogus --help" a refusal. In a
// cluster, t takes the rest as its value, so "-wst9" is w, s and an idle time of 9, while "-sxV"
// is refused at x before V is looked at. 18446744073709551617 is 2^64 + 1, which would wrap to a
// valid 1 in 64-bit arithmetic and must be refused all the same.
const TCase cases[] = {
    {"NoArguments", {}, TAction::Run},
    {"HelpLong", {"--help"}, TAction::Help},
    {"HelpShort", {"-h"}, TAction::Help},
    {"HelpAbbreviated", {"--he"}, TAction::Help},
    {"VersionLong", {"--version"}, TAction::Version},
    {"VersionShort", {"-V"}, TAction::Version},
    {"ScreensaverLong", {"--screensaver"}, TAction::Run, std::nullopt, true},
    {"ScreensaverShort", {"-s"}, TAction::Run, std::nullopt, true},
    {"NoMouse", {"--no-mouse"}, TAction::Run, std::nullopt, false, false},
    {"WholeScreenLong", {"--whole-screen"}, TAction::Run, std::nullopt, false, true, "", true},
    {"WholeScreenShort", {"-w"}, TAction::Run, std::nullopt, false, true, "", true},
    {"WholeScreenClustered", {"-wst9"}, TAction::Run, 9, true, true, "", true},
    {"WholeScreenTakesNoValue",
     {"--whole-screen=yes"},
     TAction::Refuse,
     std::nullopt,
     false,
     true,
     "option '--whole-screen' takes no value"},
    {"IdleLowest", {"-t", "1"}, TAction::Run, 1},
    {"IdleHighest", {"--idle", "900"}, TAction::Run, 900},
    {"IdleJoinedShort", {"-t900"}, TAction::Run, 900},
    {"IdleWithEquals", {"--idle=2"}, TAction::Run, 2},
    {"IdleLeadingZeros", {"-t", "0030"}, TAction::Run, 30},
    {"IdleLastOneCounts", {"-t", "10", "--idle", "20"}, TAction::Run, 20},
    {"EverythingTogether", {"--no-mouse", "-s", "--idle", "30"}, TAction::Run, 30, true, false},
    {"ShortOptionsClustered", {"-st7"}, TAction::Run, 7, true},
    {"NothingAfterTheDoubleDashIsAnOption",
     {"-s", "--", "--help"},
     TAction::Refuse,
     std::nullopt,
     false,
     true,
     "unexpected argument '--help'"},
    {"HelpAfterOtherOptions", {"-s", "--idle", "3", "--help"}, TAction::Help},
    {"HelpBeforeAnUnknownOption", {"--help", "--bogus"}, TAction::Help},
    {"IdleBelowTheLowest",
     {"-t", "0"},
     TAction::Refuse,
     std::nullopt,
     false,
     true,
     "invalid idle time '0'"},
    {"IdleAboveTheHighest",
     {"--idle", "901"},
     TAction::Refuse,
     std::nullopt,
     false,
     true,
     "invalid idle time '901'"},
    {"IdleFarAboveTheHighest",
     {"--idle=18446744073709551617"},
     TAction::Refuse,
     std::nullopt,
     false,
     true,
     "invalid idle time '18446744073709551617'"},
    {"IdleNegative",
     {"-t", "-5"},
     TAction::Refuse,
     std::nullopt,
     false,
     true,
     "invalid idle time '-5'"},
    {"IdleWithASign",
     {"-t", "+5"},
     TAction::Refuse,
     std::nullopt,
     false,
     true,
     "invalid idle time '+5'"},
    {"IdleWithABlank",
     {"-t", " 5"},
     TAction::Refuse,
     std::nullopt,
     false,
     true,
     "invalid idle time ' 5'"},
    {"IdleWithAUnit",
     {"--idle", "5s"},
     TAction::Refuse,
     std::nullopt,
     false,
     true,
     "invalid idle time '5s'"},
    {"IdleEmpty", {"--idle="}, TAction::Refuse, std::nullopt, false, true, "invalid idle time ''"},
    {"IdleTakesTheNextWordWhateverItIs",
     {"--idle", "--help"},
     TAction::Refuse,
     std::nullopt,
     false,
     true,
     "invalid idle time '--help'"},
    {"IdleMissingShort",
     {"-t"},
     TAction::Refuse,
     std::nullopt,
     false,
     true,
     "option '-t' needs a number of seconds"},
    {"IdleMissingLong",
     {"-s", "--idle"},
     TAction::Refuse,
     std::nullopt,
     false,
     true,
     "option '--idle' needs a number of seconds"},
    {"IdleMissingAtTheEndOfACluster",
     {"-st"},
     TAction::Refuse,
     std::nullopt,
     false,
     true,
     "option '-t' needs a number of seconds"},
    {"UnknownShort", {"-x"}, TAction::Refuse, std::nullopt, false, true, "unknown option '-x'"},
    {"LowerCaseVIsNoVersion",
     {"-v"},
     TAction::Refuse,
     std::nullopt,
     false,
     true,
     "unknown option '-v'"},
    {"UnknownShortInACluster",
     {"-sxV"},
     TAction::Refuse,
     std::nullopt,
     false,
     true,
     "unknown option '-x'"},
    {"UnknownLong",
     {"--nonsense"},
     TAction::Refuse,
     std::nullopt,
     false,
     true,
     "unknown option '--nonsense'"},
    {"UnknownLongWithAValue",
     {"--colour=red"},
     TAction::Refuse,
     std::nullopt,
     false,
     true,
     "unknown option '--colour'"},
    {"UnknownBeforeHelp",
     {"--bogus", "--help"},
     TAction::Refuse,
     std::nullopt,
     false,
     true,
     "unknown option '--bogus'"},
    {"ScreensaverTakesNoValue",
     {"--screensaver=yes"},
     TAction::Refuse,
     std::nullopt,
     false,
     true,
     "option '--screensaver' takes no value"},
    {"NoMouseTakesNoValue",
     {"--no-mouse=1"},
     TAction::Refuse,
     std::nullopt,
     false,
     true,
     "option '--no-mouse' takes no value"},
    {"HelpTakesNoValue",
     {"--help=all"},
     TAction::Refuse,
     std::nullopt,
     false,
     true,
     "option '--help' takes no value"},
    {"AWord",
     {"nonsense"},
     TAction::Refuse,
     std::nullopt,
     false,
     true,
     "unexpected argument 'nonsense'"},
    {"AWordAfterOptions",
     {"-s", "now"},
     TAction::Refuse,
     std::nullopt,
     false,
     true,
     "unexpected argument 'now'"},
    {"ALoneDash", {"-"}, TAction::Refuse, std::nullopt, false, true, "unexpected argument '-'"},
    {"AnEmptyWord", {""}, TAction::Refuse, std::nullopt, false, true, "unexpected argument ''"},
};

// Failures name the case, not its bytes.
void PrintTo(const TCase& c, std::ostream* out) {
    *out << c.Name;
}

class CommandLineTest : public testing::TestWithParam<TCase> {};

// Compares the parsed members for each row and then parts ways: a row that is not refused must
// have no problem and exit code 0, a refusal its exact message, exit code 2 and the hint to the
// help.
TEST_P(CommandLineTest, ReadsWhatItAsks) {
    const TCase& c = GetParam();
    const TCommandLine line = ParseWords(c.Words);
    EXPECT_EQ(line.Action, c.Action);
    EXPECT_EQ(line.PopUpAfter, c.PopUpAfter);
    EXPECT_EQ(line.ScreenSaverOnly, c.ScreenSaverOnly);
    EXPECT_EQ(line.Mouse, c.Mouse);
    EXPECT_EQ(line.WholeScreen, c.WholeScreen);
    if (c.Action != TAction::Refuse) {
        EXPECT_EQ(line.Problem, "");
        EXPECT_EQ(line.ExitCode(), 0);
        // A plain run prints nothing, while help and version must print something; their text is
        // checked in the tests further down.
        EXPECT_EQ(line.Output().empty(), c.Action == TAction::Run);
        return;
    }
    std::string problem = std::string("saver: ") + c.Problem;
    // For the word 0 this gives "saver: invalid idle time '0': give a whole number of seconds from
    // 1 to 900".
    if (problem.starts_with("saver: invalid idle time")) problem += badIdle;
    EXPECT_EQ(line.Problem, problem);
    EXPECT_EQ(line.ExitCode(), 2);
    // Problem carries no newline of its own; Output ends that line and puts the hint on a second
    // one.
    EXPECT_EQ(line.Output(), problem + "\nTry 'saver --help'.\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, CommandLineTest, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<TCase>& param) {
                             // Google Test makes these names part of the test names and wants them
                             // unique and free of blanks, so a new row needs a single word that no
                             // other row uses.
                             return param.param.Name;
                         });

// The first parse stops at x with the s behind it unread. A parser that keeps its place in static
// state, as getopt does, could go on from there, and the second parse would then see an s that its
// own words do not hold.
TEST(CommandLineAgainTest, StartsAfreshAfterARefusalInTheMiddleOfACluster) {
    EXPECT_EQ(ParseWords({"-xs"}).Action, TAction::Refuse);
    const TCommandLine line = ParseWords({"-t", "8"});
    EXPECT_EQ(line.Action, TAction::Run);
    EXPECT_EQ(line.PopUpAfter, 8);
    EXPECT_FALSE(line.ScreenSaverOnly);
}

TEST(CommandLineTextTest, VersionIsTheProjectsOwn) {
    const std::string version = ParseWords({"-V"}).Output();
    // The macro has to be a string literal, as it is joined with its neighbours at compile time.
    EXPECT_EQ(version, "saver " SAVER_EXPECTED_VERSION "\n");
    // Three numbers: major, minor and patch.
    std::string numbers = version.substr(6, version.size() - 7);
    // The cut above drops the six characters of "saver " and the newline: "saver 1.2.3\n" has
    // twelve, and 12 - 7 leaves the five of "1.2.3".
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), '.'), 2) << version;
    EXPECT_EQ(numbers.find_first_not_of("0123456789."), std::string::npos) << version;
    EXPECT_EQ(numbers.find(".."), std::string::npos) << version;
}

// Picks the option lines out of the help text and compares them in order with a table, so that
// adding, dropping or moving an option fails here while the rest of the wording stays free.
TEST(CommandLineTextTest, HelpNamesEachOptionOnALineOfItsOwnAndTheKeysThatEnd) {
    const std::string help = ParseWords({"--help"}).Output();
    EXPECT_TRUE(help.starts_with("Usage: saver [OPTION]...\n")) << help;
    std::istringstream lines(help);
    std::vector<std::string> optionLines;
    for (std::string row; std::getline(lines, row);) {
        // One less than the 80 columns of a usual terminal, so that no row wraps.
        EXPECT_LE(row.size(), 79u) << row;
        // Two shapes count as option lines: "  -t, --idle", with ", --" at positions 4 to 7, and a
        // long form alone, indented by six. The size is tested first because substr throws when it
        // starts past the end of a short row.
        const bool shortAndLong =
            row.size() > 6 && row.starts_with("  -") && row.substr(4, 4) == ", --";
        if (shortAndLong || row.starts_with("      --")) optionLines.push_back(row);
    }
    // Each pair is the start of a line after its first two blanks and a text to be found on that
    // line. The four blanks before --no-mouse make up the six together with the two that the loop
    // adds.
    const char* options[][2] = {{"-t, --idle SECONDS", "1 to 900 (default 5)"},
                                {"-s, --screensaver", "screensaver"},
                                {"-w, --whole-screen", "whole screen"},
                                {"    --no-mouse", "mouse"},
                                {"-h, --help", "help"},
                                {"-V, --version", "version"}};
    // This has to stop the test, as the loop below runs over the lines found and a surplus one
    // would index past the end of options.
    ASSERT_EQ(optionLines.size(), std::size(options)) << help;
    for (std::size_t i = 0; i < optionLines.size(); ++i) {
        SCOPED_TRACE(options[i][0]);
        EXPECT_TRUE(optionLines[i].starts_with(std::string("  ") + options[i][0]))
            << optionLines[i];
        EXPECT_NE(optionLines[i].find(options[i][1]), std::string::npos) << optionLines[i];
    }
    for (const char* key : {"Alt-X", "Ctrl-C"}) EXPECT_NE(help.find(key), std::string::npos);
}

}  // namespace
