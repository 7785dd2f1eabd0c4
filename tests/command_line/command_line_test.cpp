// The command line: every option in its long and short forms, the idle time at and just past
// its bounds, and each refusal with its message and exit code.
#include "command_line/command_line.h"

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
    // The name goes in before any pointer is taken: an insertion moves the strings, and pointers
    // taken earlier would be left pointing at the wrong text or at freed memory.
    words.insert(words.begin(), "saver");
    std::vector<char*> argv;
    // The loop takes each word by reference, since a pointer into a copy would dangle after its
    // round. The pointers lead into the buffers of words, which must not be changed from here on.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    // The count comes from words and not from argv, which is one longer for its null pointer: for
    // {"-t", "8"} the parser is told 3 while argv holds 4 entries. The words die on return, so a
    // result that kept pointers into them would dangle.
    return TCommandLine::Parse(static_cast<int>(words.size()), argv.data());
}

// One row of the table: the words given and all that is expected of them. The defaults are those
// of a run without options, so a row gives only what differs. Many rows fill the fields by
// position, so a new field belongs at the end: put in the middle, it would shift the values of
// those rows. The rows that name their fields must keep this order too.
struct TCase {
    const char* Name;
    std::vector<std::string> Words;
    TAction Action;
    // Empty means that no idle time is reported. Parsing does not fill in the default of 5 seconds
    // that the help text tells of, so the row without arguments expects it empty.
    std::optional<uint16_t> PopUpAfter = std::nullopt;
    bool ScreenSaverOnly = false;
    // The one flag that starts as true, because its option turns something off.
    bool Mouse = true;
    // The refusal's line after "saver: ".
    std::string Problem{};
    // Stands after Problem, so a positional row that expects a lock has to pass an empty problem
    // first. It is expected with --all-consoles alone as well.
    bool Lock = false;
    bool WholeScreen = false;
    bool AllConsoles = false;
    bool Fork = false;
    // Giving the consoles back is a Run like any other by its Action; this flag alone tells it
    // apart.
    bool UnlockConsoles = false;
};

// The end of each refusal of an idle time, kept out of the rows and added by the test. The bounds
// stand here as text: changing them means changing this, the rows at and past the bounds, and the
// help test's line for --idle.
constexpr char badIdle[] = ": give a whole number of seconds from 1 to 900";

// Positional rows stop at the last field that differs from the defaults. 18446744073709551617 is
// 2^64 + 1, which would wrap round to the valid idle time 1 in unsigned 64-bit arithmetic. A word
// is quoted up to 40 columns, with the dots after the closing quote, and an escape is shown whole
// or left out: 39 letters and a line break would need 39 + 2 = 41 columns, so only the 39 are
// shown. The letter ж is two bytes long but takes one column.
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
    {"LockLong", {"--lock"}, TAction::Run, std::nullopt, false, true, "", true},
    {"LockShort", {"-l"}, TAction::Run, std::nullopt, false, true, "", true},
    {"LockWithoutMouse", {"-l", "--no-mouse"}, TAction::Run, std::nullopt, false, false, "", true},
    {"LockWithTheScreensaver", {"-sl"}, TAction::Run, std::nullopt, true, true, "", true},
    {"LockTakesNoValue",
     {"--lock=now"},
     TAction::Refuse,
     std::nullopt,
     false,
     true,
     "option '--lock' takes no value"},
    {.Name = "AllConsolesWithLock",
     .Words = {"--lock", "--all-consoles"},
     .Action = TAction::Run,
     .Lock = true,
     .AllConsoles = true},
    // Locking every console is a lock without --lock too.
    {.Name = "AllConsolesShortIsALock",
     .Words = {"-a"},
     .Action = TAction::Run,
     .Lock = true,
     .AllConsoles = true},
    {.Name = "AllConsolesClustered",
     .Words = {"-la"},
     .Action = TAction::Run,
     .Lock = true,
     .AllConsoles = true},
    {.Name = "AllConsolesForked",
     .Words = {"-a", "--fork"},
     .Action = TAction::Run,
     .Lock = true,
     .AllConsoles = true,
     .Fork = true},
    {.Name = "ForkAlone",
     .Words = {"--fork"},
     .Action = TAction::Refuse,
     .Problem = "option '--fork' goes with '--all-consoles'"},
    {.Name = "ForkWithTheTerminalLock",
     .Words = {"--lock", "--fork"},
     .Action = TAction::Refuse,
     .Problem = "option '--fork' goes with '--all-consoles'"},
    {.Name = "AllConsolesTakesNoValue",
     .Words = {"--all-consoles=1"},
     .Action = TAction::Refuse,
     .Problem = "option '--all-consoles' takes no value"},
    {.Name = "UnlockConsoles",
     .Words = {"--unlock-consoles"},
     .Action = TAction::Run,
     .UnlockConsoles = true},
    {.Name = "UnlockConsolesWithALock",
     .Words = {"--unlock-consoles", "-a"},
     .Action = TAction::Refuse,
     .Problem = "option '--unlock-consoles' cannot go with a lock"},
    {"WholeScreenLong",
     {"--whole-screen"},
     TAction::Run,
     std::nullopt,
     false,
     true,
     "",
     false,
     true},
    {"WholeScreenShort", {"-w"}, TAction::Run, std::nullopt, false, true, "", false, true},
    {"WholeScreenClustered", {"-wst9"}, TAction::Run, 9, true, true, "", false, true},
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
    {"UnknownShortAfterALongWithAValue",
     {"--idle=5", "-xs"},
     TAction::Refuse,
     std::nullopt,
     false,
     true,
     "unknown option '-x'"},
    {"UnknownClusterAfterALongWithAValue",
     {"--idle=30", "-qb"},
     TAction::Refuse,
     std::nullopt,
     false,
     true,
     "unknown option '-q'"},
    {"ValueOfANoValueLongAfterAnother",
     {"--idle=30", "--no-mouse=x"},
     TAction::Refuse,
     std::nullopt,
     false,
     true,
     "option '--no-mouse' takes no value"},
    {"MissingIdleAfterALongWithAValue",
     {"--idle=30", "-st"},
     TAction::Refuse,
     std::nullopt,
     false,
     true,
     "option '-t' needs a number of seconds"},
    {"TitleSequenceEscaped",
     {"-t", "a\x1b]0;x\ab"},
     TAction::Refuse,
     std::nullopt,
     false,
     true,
     R"(invalid idle time 'a\e]0;x\ab')"},
    {"LineBreaksEscaped",
     {"-t", "1\n2\r\t"},
     TAction::Refuse,
     std::nullopt,
     false,
     true,
     R"(invalid idle time '1\n2\r\t')"},
    {"OtherControlBytesInHex",
     {"-t", "\x01\x7f\x1f"},
     TAction::Refuse,
     std::nullopt,
     false,
     true,
     R"(invalid idle time '\x01\x7f\x1f')"},
    {"QuoteAndBackslashEscaped",
     {"-t", "it's\\"},
     TAction::Refuse,
     std::nullopt,
     false,
     true,
     R"(invalid idle time 'it\'s\\')"},
    {"LettersOfOtherScriptsKept",
     {"-t", "пять秒"},
     TAction::Refuse,
     std::nullopt,
     false,
     true,
     "invalid idle time 'пять秒'"},
    {"BytesThatAreNoUtf8InHex",
     {"-t", "\xff\xc3(\xe2\x82\xc0\x80"},
     TAction::Refuse,
     std::nullopt,
     false,
     true,
     R"(invalid idle time '\xff\xc3(\xe2\x82\xc0\x80')"},
    {"EightBitControlsInHex",
     {"-t",
      "\xc2\x9b"
      "31m\x9b"},
     TAction::Refuse,
     std::nullopt,
     false,
     true,
     R"(invalid idle time '\xc2\x9b31m\x9b')"},
    {"FortyColumnsShownWhole",
     {"-t", std::string(40, '7')},
     TAction::Refuse,
     std::nullopt,
     false,
     true,
     "invalid idle time '" + std::string(40, '7') + "'"},
    {"AHundredKilobytesCut",
     {"-t", std::string(100000, '7')},
     TAction::Refuse,
     std::nullopt,
     false,
     true,
     "invalid idle time '" + std::string(40, '7') + "'..."},
    {"CutBeforeAnEscapeThatWouldNotFit",
     {"-t", std::string(39, 'x') + "\n"},
     TAction::Refuse,
     std::nullopt,
     false,
     true,
     "invalid idle time '" + std::string(39, 'x') + "'..."},
    {"CutCountsLettersNotBytes",
     {"-t", "ж" + std::string(39, 'x') + "ж"},
     TAction::Refuse,
     std::nullopt,
     false,
     true,
     "invalid idle time 'ж" + std::string(39, 'x') + "'..."},
    {"UnknownLongEscaped",
     {"--\x1b[31m=1"},
     TAction::Refuse,
     std::nullopt,
     false,
     true,
     R"(unknown option '--\e[31m')"},
    {"UnknownShortEscaped",
     {"-\x1b"},
     TAction::Refuse,
     std::nullopt,
     false,
     true,
     R"(unknown option '-\e')"},
    {"UnexpectedWordEscaped",
     {"a\nb"},
     TAction::Refuse,
     std::nullopt,
     false,
     true,
     R"(unexpected argument 'a\nb')"},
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

// Runs once for each row and compares all the fields, whatever the action, so an option that
// changes a field it should not touch is caught too.
TEST_P(CommandLineTest, Reads) {
    const TCase& c = GetParam();
    const TCommandLine line = ParseWords(c.Words);
    EXPECT_EQ(line.Action, c.Action);
    // Options read before a refusal or a call for help must leave no trace in the result:
    // "--idle=5 -xs" and "-s --idle 3 --help" both expect no idle time here, though each gives a
    // valid one first.
    EXPECT_EQ(line.PopUpAfter, c.PopUpAfter);
    EXPECT_EQ(line.ScreenSaverOnly, c.ScreenSaverOnly);
    EXPECT_EQ(line.Mouse, c.Mouse);
    EXPECT_EQ(line.WholeScreen, c.WholeScreen);
    EXPECT_EQ(line.Lock, c.Lock);
    EXPECT_EQ(line.AllConsoles, c.AllConsoles);
    EXPECT_EQ(line.Fork, c.Fork);
    EXPECT_EQ(line.UnlockConsoles, c.UnlockConsoles);
    if (c.Action != TAction::Refuse) {
        EXPECT_EQ(line.Problem, "");
        EXPECT_EQ(line.ExitCode(), 0);
        // Checks both ways at once: a run must print nothing, while help and version must print
        // something. What they print is left to the text tests below.
        EXPECT_EQ(line.Output().empty(), c.Action == TAction::Run);
        // Without this return a run would be compared with the bare "saver: " and with exit code
        // 2.
        return;
    }
    std::string problem = std::string("saver: ") + c.Problem;
    // The row's text "invalid idle time '0'" becomes "saver: invalid idle time '0': give a whole
    // number of seconds from 1 to 900". The comparison includes "saver: " because the prefix is
    // already on.
    if (problem.starts_with("saver: invalid idle time")) problem += badIdle;
    EXPECT_EQ(line.Problem, problem);
    EXPECT_EQ(line.ExitCode(), 2);
    // Problem itself carries no line end; Output adds it, and then the hint as a second line. The
    // test of hostile words below counts on exactly these two lines.
    EXPECT_EQ(line.Output(), problem + "\nTry 'saver --help'.\n");
}

// The row's Name becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(, CommandLineTest, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<TCase>& param) {
                             return param.param.Name;
                         });

// The code points of well-formed UTF-8, or nothing at the first byte that is not.
std::optional<std::vector<uint32_t>> CodePoints(const std::string& text) {
    std::vector<uint32_t> points;
    // The step is left out because i moves by a whole sequence at the end of the body, by one to
    // four bytes.
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte alone gives the length. Bytes that cannot lead, 0x80 to 0xBF among them,
        // get a length here as well and are turned away by the next check.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // 0x80 to 0xBF only continue a sequence, 0xC0 and 0xC1 could only spell ASCII in two
        // bytes, and leads above 0xF4 lie past the last code point. The length check also keeps
        // the inner loop from reading past the end when the text stops inside a sequence.
        if ((lead >= 0x80 && lead < 0xC2) || lead > 0xF4 || i + length > text.size()) {
            return std::nullopt;
        }
        // The mask keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
        // four. For ж, bytes 0xD0 0xB6, the lead leaves 0x10; the loop shifts it to 0x400 and adds
        // 0x36, which gives 0x436.
        uint32_t point = length == 1 ? lead : lead & (0x3Fu >> (length - 1));
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            // A continuing byte has 10 as its top bits. In "\xc3(" the bracket is 0x28, its top
            // bits are 00, and the text is refused.
            if ((next & 0xC0u) != 0x80) return std::nullopt;
            point = point << 6 | (next & 0x3Fu);
        }
        points.push_back(point);
        i += length;
    }
    // Empty text gives an empty list, which is a value and not the same as nothing.
    return points;
}

// Whatever bytes a word holds, wherever it stands, the refusal is two lines that a terminal
// shows as they are: well-formed UTF-8 with no control character but the two line ends (no
// DEL, no C1 control in either form), each line short enough to read.
TEST(CommandLineRefusalTest, IsTwoPlainLinesWhateverTheWord) {
    std::string everyByte;
    // Starts at 1, since a zero byte would end the word in argv. The counter is an int because an
    // unsigned char could not reach 256 and the loop would not end.
    for (int byte = 1; byte < 256; ++byte) everyByte += static_cast<char>(byte);
    // Besides all the byte values at once: line breaks in bulk, lone C1 bytes, the same kind of
    // control as well-formed two-byte UTF-8, and a mebibyte of lead bytes with nothing to continue
    // them.
    const std::string words[] = {everyByte, std::string(100000, '\n'), std::string(5000, '\x9b'),
                                 std::string("\xc2\x85\xc2\x9b") + "2J",
                                 std::string(1 << 20, '\xe2')};
    for (const std::string& word : words) {
        // The word as a separate value, a joined value, a bare argument, an unknown option's name,
        // and an argument after the double dash. A word added above must be refused in all five
        // places.
        const std::vector<std::string> placed[] = {
            {"-t", word}, {"--idle=" + word}, {word}, {"--" + word}, {"-s", "--", word}};
        for (const std::vector<std::string>& argv : placed) {
            // Only the first eight bytes, as a word can be a mebibyte long. Where the word is not
            // in the first argument, the trace shows just the option before it.
            SCOPED_TRACE(argv.front().substr(0, 8));
            const TCommandLine line = ParseWords(argv);
            ASSERT_EQ(line.Action, TAction::Refuse);
            const std::string out = line.Output();
            const auto points = CodePoints(out);
            // Has to end the test on failure, because the loop below reads through points.
            ASSERT_TRUE(points.has_value()) << "not UTF-8";
            int lineEnds = 0;
            std::size_t lineLength = 0;
            for (const uint32_t point : *points) {
                if (point == '\n') {
                    ++lineEnds;
                    // Counted in code points, not bytes. A cut idle value gives 26 characters up
                    // to and with the opening quote, 40 of the value, 4 for the quote and dots and
                    // 46 for the advice: 116 in all.
                    EXPECT_LE(lineLength, 160u);
                    lineLength = 0;
                    // Keeps the line end out of the next line's length and away from the check
                    // below, which would take it for a control character.
                    continue;
                }
                ++lineLength;
                // Below 0x20 are the C0 controls, 0x7F is DEL, and 0x80 to 0x9F are the C1
                // controls. A C1 control in two bytes, such as 0xC2 0x9B, decodes to 0x9B and is
                // caught here; a raw 0x9B byte already fails in CodePoints.
                EXPECT_FALSE(point < 0x20 || (point >= 0x7F && point < 0xA0)) << point;
            }
            EXPECT_EQ(lineEnds, 2);
        }
    }
}

TEST(CommandLineAgainTest, StartsAfreshAfterARefusalInACluster) {
    // The refusal comes at x, with the s of the same word still unread. Both parses stand in one
    // test so that they share a process, where state left by the first could reach the second.
    EXPECT_EQ(ParseWords({"-xs"}).Action, TAction::Refuse);
    const TCommandLine line = ParseWords({"-t", "8"});
    EXPECT_EQ(line.Action, TAction::Run);
    EXPECT_EQ(line.PopUpAfter, 8);
    // A parser that kept its place in the refused cluster could go on with the s and set this
    // flag.
    EXPECT_FALSE(line.ScreenSaverOnly);
}

TEST(CommandLineTextTest, VersionIsTheProjectsOwn) {
    const std::string version = ParseWords({"-V"}).Output();
    // The macro must be a string literal, since it is joined with its neighbours at compile time.
    EXPECT_EQ(version, "saver " SAVER_EXPECTED_VERSION "\n");
    // Three numbers: major, minor and patch.
    std::string numbers = version.substr(6, version.size() - 7);
    // With "saver 1.2.3\n", 12 characters long, the cut drops the 6 of "saver " and the line end
    // and leaves the 5 of "1.2.3". Two dots then mean three parts.
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), '.'), 2) << version;
    EXPECT_EQ(numbers.find_first_not_of("0123456789."), std::string::npos) << version;
    // "1..2" has two dots and no foreign character, so only this check finds its empty middle
    // number.
    EXPECT_EQ(numbers.find(".."), std::string::npos) << version;
}

TEST(CommandLineTextTest, HelpHasAnOptionALineAndTheEndKeys) {
    const std::string help = ParseWords({"--help"}).Output();
    EXPECT_TRUE(help.starts_with("Usage: saver [OPTION]...\n")) << help;
    std::istringstream lines(help);
    std::vector<std::string> optionLines;
    for (std::string row; std::getline(lines, row);) {
        // Leaves a row of the help within an 80-column terminal.
        EXPECT_LE(row.size(), 79u) << row;
        // In "  -t, --idle" the dash is at place 2, the letter at 3, and ", --" fills places 4 to
        // 7. The size is tested first because substr throws when its start lies past the end.
        const bool shortAndLong =
            row.size() > 6 && row.starts_with("  -") && row.substr(4, 4) == ", --";
        // An option without a short form is indented by six spaces. Other rows, such as the usage
        // line, are passed over.
        if (shortAndLong || row.starts_with("      --")) optionLines.push_back(row);
    }
    // In the order of the help's own lines: how a line goes on after its first two spaces, and a
    // phrase that must stand on that same line. Options without a short form begin with four
    // spaces here, which makes up the six of the filter above.
    const char* options[][2] = {{"-t, --idle SECONDS", "1 to 900 (default 5)"},
                                {"-s, --screensaver", "screensaver"},
                                {"-w, --whole-screen", "whole screen"},
                                {"-l, --lock", "password"},
                                {"-a, --all-consoles", "every virtual console"},
                                {"    --fork", "return once"},
                                {"    --unlock-consoles", "switching"},
                                {"    --no-mouse", "mouse"},
                                {"-h, --help", "help"},
                                {"-V, --version", "version"}};
    // A new option fails here until it has its own row in the table. The assertion also keeps the
    // loop below from indexing past the table's end.
    ASSERT_EQ(optionLines.size(), std::size(options)) << help;
    for (std::size_t i = 0; i < optionLines.size(); ++i) {
        SCOPED_TRACE(options[i][0]);
        EXPECT_TRUE(optionLines[i].starts_with(std::string("  ") + options[i][0]))
            << optionLines[i];
        EXPECT_NE(optionLines[i].find(options[i][1]), std::string::npos) << optionLines[i];
    }
    // These are looked for anywhere in the help, as they need not stand on an option's line.
    for (const char* key : {"Alt-X", "Ctrl-C", "PAM"}) EXPECT_NE(help.find(key), std::string::npos);
}

}  // namespace
