// Whose password opens the lock of every console: logind's state file of the seat read for
// the active session's user, and the choice between that user, the owner of the console that
// was in front and root, with the user database given.
#include "console/console_user.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "tests/support/test_name.h"

namespace {

// One text of the seat's file and the uid ActiveUidOfSeat must find in it. An empty Uid means that
// no user may be taken from the text, which is not the same as 0, root's own uid.
struct TSeatCase {
    const char* Sentence;
    // A std::string, not a char pointer, so that a case can hold a NUL. That case gives its
    // length, since a plain literal would end at the NUL and read as uid 10. Its literal is split
    // because "\000" in one piece would be a single octal escape.
    std::string Text;
    std::optional<uid_t> Uid;
};

// A uid counts only as plain decimal digits: a sign, a blank, a leading zero or a stray letter
// voids it instead of being skipped. 4294967295 is refused though it fits 32 bits, because it
// equals uid_t(-1), which stands for "no uid". A repeated key is accepted only when both values
// agree.
const TSeatCase seatCases[] = {
    {"logind's own file",
     "# This is private data. Do not parse.\nIS_SEAT0=1\nCAN_TTY=1\n"
     "ACTIVE=3\nACTIVE_UID=1000\nSESSIONS=3 c1\nUIDS=1000 0\n",
     1000},
    {"root's session", "ACTIVE=c1\nACTIVE_UID=0\n", 0},
    {"last line without newline", "ACTIVE=3\nACTIVE_UID=1001", 1001},
    {"line ending carriage return", "ACTIVE_UID=1002\r\n", 1002},
    {"no active session", "IS_SEAT0=1\nSESSIONS=\n", std::nullopt},
    {"empty file", "", std::nullopt},
    {"uid empty", "ACTIVE_UID=\n", std::nullopt},
    {"uid not digits", "ACTIVE_UID=10x0\n", std::nullopt},
    {"uid signed", "ACTIVE_UID=-1\n", std::nullopt},
    {"uid blank before", "ACTIVE_UID= 1000\n", std::nullopt},
    {"uid minus one as number", "ACTIVE_UID=4294967295\n", std::nullopt},
    {"uid with leading zero", "ACTIVE_UID=01000\n", std::nullopt},
    {"uid too long", "ACTIVE_UID=99999999999999999999\n", std::nullopt},
    {"key only as part of another", "NOT_ACTIVE_UID=1000\n", std::nullopt},
    {"two lines that disagree", "ACTIVE_UID=1000\nACTIVE_UID=0\n", std::nullopt},
    {"two lines that agree", "ACTIVE_UID=1000\nACTIVE_UID=1000\n", 1000},
    {"nul inside",
     std::string("ACTIVE_UID=10\0"
                 "00\n",
                 16),
     std::nullopt},
};

class ConsoleSeatTest : public testing::TestWithParam<TSeatCase> {};

TEST_P(ConsoleSeatTest, Reads) {
    SCOPED_TRACE(GetParam().Sentence);
    EXPECT_EQ(ActiveUidOfSeat(GetParam().Text), GetParam().Uid);
}

INSTANTIATE_TEST_SUITE_P(, ConsoleSeatTest, testing::ValuesIn(seatCases),
                         [](const testing::TestParamInfo<TSeatCase>& param) {
                             // GoogleTest needs names that are unique within the suite and free of
                             // blanks and punctuation, so two sentences must not differ in
                             // punctuation alone.
                             return TestName(param.param.Sentence);
                         });

using TFrom = TConsoleUser::TFrom;

// The facts found, the user database to look names up in, and the expected choice. Without a Name
// no user at all is expected, and From is then not compared.
struct TChoiceCase {
    const char* Sentence;
    TConsoleUserFacts Facts;
    std::map<uid_t, std::string> Users;
    std::optional<std::string> Name;
    TFrom From = TFrom::Root;
};

const std::map<uid_t, std::string> everyone = {{0, "root"}, {1000, "ada"}, {1001, "bo"}};

// The session's user comes first, then the console's owner, then root, and a uid without a name is
// passed over. With {2000, 1001}, 2000 is not in the map, so 1001 gives "bo". An owner of 0 ends
// as TFrom::Root, not ConsoleOwner. If root has no name either, nothing is chosen.
const TChoiceCase choiceCases[] = {
    {"session first", {1000, 1001}, everyone, "ada", TFrom::Session},
    {"root's session is root's", {0, 1001}, everyone, "root", TFrom::Session},
    {"console owner without session", {std::nullopt, 1001}, everyone, "bo", TFrom::ConsoleOwner},
    {"session user unknown", {2000, 1001}, everyone, "bo", TFrom::ConsoleOwner},
    {"console root's is no sign", {std::nullopt, 0}, everyone, "root", TFrom::Root},
    {"nothing known", {}, everyone, "root", TFrom::Root},
    {"owner unknown", {std::nullopt, 3000}, everyone, "root", TFrom::Root},
    {"nobody in database", {1000, 1001}, {}, std::nullopt},
    {"empty name is none", {1000, std::nullopt}, {{1000, ""}, {0, "root"}}, "root", TFrom::Root},
};

class ConsoleUserTest : public testing::TestWithParam<TChoiceCase> {};

TEST_P(ConsoleUserTest, Chooses) {
    const TChoiceCase& c = GetParam();
    SCOPED_TRACE(c.Sentence);
    // Plays the user database: an unknown uid gives nullopt, while an empty name is handed on as
    // it is, so that ChooseConsoleUser itself has to reject it.
    const auto nameOf = [&c](uid_t uid) -> std::optional<std::string> {
        auto found = c.Users.find(uid);
        if (found == c.Users.end()) return std::nullopt;
        return found->second;
    };
    const std::optional<TConsoleUser> user = ChooseConsoleUser(c.Facts, nameOf);
    // Must be an ASSERT: it leaves the test when only one side has a value, so that neither
    // optional is dereferenced empty below.
    ASSERT_EQ(user.has_value(), c.Name.has_value());
    if (!user) return;
    EXPECT_EQ(user->Name, *c.Name);
    EXPECT_EQ(user->From, c.From);
}

INSTANTIATE_TEST_SUITE_P(, ConsoleUserTest, testing::ValuesIn(choiceCases),
                         [](const testing::TestParamInfo<TChoiceCase>& param) {
                             return TestName(param.param.Sentence);
                         });

// The seat's file is believed only when no one but root can have written it; a test that is
// not root makes files of its own, which are refused, and reads a device it does not own.
class ConsoleUserFactsTest : public testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // folders.
        folder_ = std::filesystem::temp_directory_path() /
                  ("console_user_test." + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
    }
    // remove_all deletes a symbolic link itself and not its target, so the link to /etc/passwd
    // made below does no harm.
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::string Write(const std::string& name, const std::string& text) {
        const std::filesystem::path path = folder_ / name;
        // The temporary stream is closed at the end of this statement, so the text is in the file
        // before the path is returned.
        std::ofstream(path) << text;
        return path.string();
    }
    std::filesystem::path folder_;
};

TEST_F(ConsoleUserFactsTest, OthersMayWriteTheFile) {
    const std::string seat = Write("seat0", "ACTIVE_UID=1000\n");
    // Adds the one bit and keeps the others. When the test runs as root the file is root's, so
    // this bit alone must get it refused.
    std::filesystem::permissions(seat, std::filesystem::perms::group_write,
                                 std::filesystem::perm_options::add);
    const TConsoleUserFacts facts = ReadConsoleUserFacts(seat, "/dev/null");
    EXPECT_FALSE(facts.SessionUid.has_value());
    // /dev/null is a character device of root's.
    ASSERT_TRUE(facts.ConsoleOwner.has_value());
    EXPECT_EQ(*facts.ConsoleOwner, 0u);
}

// Only root's own file is believed: the test's file is when the test runs as root.
TEST_F(ConsoleUserFactsTest, OnlyRootsSeatFileIsBelieved) {
    const std::string seat = Write("seat0", "ACTIVE_UID=1000\n");
    const std::optional<uid_t> uid = ReadConsoleUserFacts(seat, "/dev/null").SessionUid;
    if (getuid() == 0) {
        EXPECT_EQ(uid, 1000u);
    } else {
        EXPECT_FALSE(uid.has_value());
    }
}

TEST_F(ConsoleUserFactsTest, NoFileAndNoDevice) {
    // An ordinary file has an owner too, but it is not a character device, so that owner must not
    // be reported as the console's.
    const std::string plain = Write("tty", "");
    const TConsoleUserFacts facts = ReadConsoleUserFacts((folder_ / "none").string(), plain);
    EXPECT_FALSE(facts.SessionUid.has_value());
    EXPECT_FALSE(facts.ConsoleOwner.has_value());
}

// A link in the seat file's place is not followed.
TEST_F(ConsoleUserFactsTest, ALinkIsNotFollowed) {
    const std::filesystem::path link = folder_ / "seat0";
    std::filesystem::create_symlink("/etc/passwd", link);
    EXPECT_FALSE(ReadConsoleUserFacts(link.string(), "/dev/null").SessionUid.has_value());
}

TEST(ConsoleUserTextTest, SaysWhosePasswordAndWhy) {
    // The full wording is compared, so a change to any of the three sentences has to be made here
    // as well.
    EXPECT_EQ(DescribeConsoleUser({"ada", TFrom::Session}),
              "the password of ada, whose session was active on the seat");
    EXPECT_EQ(DescribeConsoleUser({"bo", TFrom::ConsoleOwner}),
              "the password of bo, who owns the console that was in front");
    EXPECT_EQ(DescribeConsoleUser({"root", TFrom::Root}),
              "the password of root (no one else was found at the console)");
}

}  // namespace
