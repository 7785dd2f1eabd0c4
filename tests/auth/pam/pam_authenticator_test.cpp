// The PAM authenticator against a fake PAM: the conversation answers the one hidden prompt
// with the password and keeps the messages, refuses every other kind of prompt, and the
// results of pam_authenticate and pam_acct_mgmt become the lock's accepted, refused or error,
// with PAM's fail delay passed on rather than slept.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "auth/pam/pam_authenticator.h"
#include "tests/auth/pam/fake_pam.h"
#include "tests/support/test_name.h"

namespace {

using TKind = TAuthResult::TKind;

class PamAuthenticatorTest : public testing::Test {
  protected:
    // The record is global and its counters only grow, so without this a test would see the starts
    // and checks of the one before.
    void SetUp() override { FakePam = TFakePam{}; }
    // A failed open is reported here but does not stop the test, which is why callers assert that
    // the pointer is not null before they use it.
    std::unique_ptr<TPamAuthenticator> Open(const char* tty = "/dev/pts/7") {
        std::string error;
        auto authenticator = TPamAuthenticator::Open(FakePamLibrary, "saver", tty, error);
        EXPECT_EQ(error, "");
        return authenticator;
    }
};

TEST_F(PamAuthenticatorTest, StartsTheServiceForTheRealUser) {
    auto authenticator = Open();
    ASSERT_NE(authenticator, nullptr);
    // getpwuid gives a pointer to static storage that a further lookup may overwrite, so the entry
    // is fetched after Open and used straight away.
    const passwd* entry = getpwuid(getuid());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(FakePam.Service, "saver");
    EXPECT_EQ(FakePam.User, entry->pw_name);
    EXPECT_EQ(authenticator->User(), entry->pw_name);
    EXPECT_EQ(FakePam.Tty, "/dev/pts/7");
    EXPECT_TRUE(FakePam.DelayFunctionSet);
    // Destroying the authenticator has to end its PAM handle, and exactly once.
    authenticator.reset();
    EXPECT_EQ(FakePam.Ends, 1);
}

// The lock of every console runs as root and asks for the password of the user at it.
TEST_F(PamAuthenticatorTest, StartsTheServiceForTheUserNamed) {
    std::string error;
    auto authenticator =
        TPamAuthenticator::OpenFor(FakePamLibrary, "saver", "someone-else", "/dev/tty8", error);
    ASSERT_NE(authenticator, nullptr) << error;
    EXPECT_EQ(FakePam.User, "someone-else");
    EXPECT_EQ(authenticator->User(), "someone-else");
    EXPECT_EQ(FakePam.Tty, "/dev/tty8");
    // An empty name is turned down with a null pointer and a reason of its own, rather than left
    // for PAM to ask about.
    EXPECT_EQ(TPamAuthenticator::OpenFor(FakePamLibrary, "saver", "", nullptr, error), nullptr);
    EXPECT_EQ(error, "no user to ask the password of");
}

TEST_F(PamAuthenticatorTest, AFailedStartIsToldBeforeAnyCheck) {
    FakePam.StartStatus = PAM_BUF_ERR;
    std::string error;
    EXPECT_EQ(TPamAuthenticator::Open(FakePamLibrary, "saver", nullptr, error), nullptr);
    EXPECT_EQ(error, "PAM cannot start: Memory buffer error");
    // The failure comes from Open itself, so a lock can learn that PAM is unusable before it takes
    // a password.
    EXPECT_EQ(FakePam.Authentications, 0);
}

// One row is a password, the two statuses the fake is told to give, and what Check must make of
// them. AccountChecks is 1 just where authentication succeeds, since the account is not looked at
// before the password is proved.
struct TCheckCase {
    const char* Name;
    std::string Password;
    int AuthenticateStatus = PAM_SUCCESS;
    int AccountStatus = PAM_SUCCESS;
    TKind Kind;
    std::vector<std::string> Messages;
    int AccountChecks;
};

// clang-format off
const TCheckCase checkCases[] = {
    {"the right password is accepted", "right", PAM_SUCCESS, PAM_SUCCESS, TKind::Accepted, {}, 1},
    {"a wrong password is refused", "wrong", PAM_SUCCESS, PAM_SUCCESS, TKind::Refused, {}, 0},
    {"an empty password is refused", "", PAM_SUCCESS, PAM_SUCCESS, TKind::Refused, {}, 0},
    {"one letter more is refused", "rights", PAM_SUCCESS, PAM_SUCCESS, TKind::Refused, {}, 0},
    {"a NUL byte after the password is refused, not cut", std::string("right\0x", 7),
     PAM_SUCCESS, PAM_SUCCESS, TKind::Refused, {}, 0},
    {"an expired account says so after the right password", "right", PAM_SUCCESS,
     PAM_ACCT_EXPIRED, TKind::AccountRefused, {"User account has expired"}, 1},
    {"an account the rules refuse says so after the right password", "right", PAM_SUCCESS,
     PAM_PERM_DENIED, TKind::AccountRefused, {"Permission denied"}, 1},
    {"an expired account is only a wrong password to a wrong one", "wrong", PAM_SUCCESS,
     PAM_ACCT_EXPIRED, TKind::Refused, {}, 0},
    {"a new password asked for by authentication opens nothing", "wrong", PAM_NEW_AUTHTOK_REQD,
     PAM_SUCCESS, TKind::Error, {"Authentication token is no longer valid; new one required"}, 0},
    {"nor with the right password, the account unchecked", "right", PAM_NEW_AUTHTOK_REQD,
     PAM_SUCCESS, TKind::Error, {"Authentication token is no longer valid; new one required"}, 0},
    {"an expired password still opens the lock", "right", PAM_SUCCESS, PAM_NEW_AUTHTOK_REQD,
     TKind::Accepted, {}, 1},
    {"an unreachable service is an error with its reason", "right", PAM_AUTHINFO_UNAVAIL,
     PAM_SUCCESS, TKind::Error, {"Authentication service cannot retrieve authentication info"}, 0},
    {"too many tries is a refusal", "right", PAM_MAXTRIES, PAM_SUCCESS, TKind::Refused, {}, 0},
};
// clang-format on

class PamCheckTest : public PamAuthenticatorTest, public testing::WithParamInterface<TCheckCase> {};

// The fake compares the answer as a C string, so "right" followed by a NUL and "x" would pass if
// it were cut at the NUL; the refusal shows it is not. A wrong password on an expired account gets
// PAM_AUTH_ERR first, so the account check never runs and the expiry is not told.
TEST_P(PamCheckTest, Result) {
    const TCheckCase& c = GetParam();
    SCOPED_TRACE(c.Name);
    FakePam.AuthenticateStatus = c.AuthenticateStatus;
    FakePam.AccountStatus = c.AccountStatus;
    auto authenticator = Open();
    ASSERT_NE(authenticator, nullptr);
    const TAuthResult result = authenticator->Check(c.Password);
    EXPECT_EQ(result.Kind, c.Kind);
    EXPECT_EQ(result.Messages, c.Messages);
    EXPECT_EQ(FakePam.AccountChecks, c.AccountChecks);
}

INSTANTIATE_TEST_SUITE_P(, PamCheckTest, testing::ValuesIn(checkCases),
                         [](const testing::TestParamInfo<TCheckCase>& param) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, and the cases are named by sentences, so they are converted
                             // first.
                             return TestName(param.param.Name);
                         });

// What a module in front of the stack may answer, PAM's own numbers and ones it has none
// for: only success from authentication, then success or an expired password from the
// account check, opens the lock, even to the right password.
TEST_F(PamAuthenticatorTest, NoOtherAnswerOpensIt) {
    // Numbers outside PAM's own range; 32 is the first one after PAM_INCOMPLETE, where the loop
    // below ends.
    std::vector<int> statuses = {-1, 32, 255, 1 << 16};
    for (int status = PAM_SUCCESS + 1; status <= PAM_INCOMPLETE; ++status)
        statuses.push_back(status);
    for (const int status : statuses) {
        for (const bool fromAccount : {false, true}) {
            // The one pair left out: an expired password reported by the account check does open
            // the lock, as a case above requires.
            if (fromAccount && status == PAM_NEW_AUTHTOK_REQD) continue;
            SCOPED_TRACE(std::to_string(status) +
                         (fromAccount ? " from the account check" : " from authentication"));
            // SetUp runs once for the whole test, so each round clears the record itself, and
            // before Open, which already writes to it. The authenticator of the round before is
            // gone by then, so its end is not counted in the new record.
            FakePam = TFakePam{};
            (fromAccount ? FakePam.AccountStatus : FakePam.AuthenticateStatus) = status;
            auto authenticator = Open();
            ASSERT_NE(authenticator, nullptr);
            // The second try matters for a status such as PAM_ABORT, after which the handle is
            // ended and Check has to start a new one: the retry must not open the lock either.
            for (int attempt = 0; attempt < 2; ++attempt) {
                EXPECT_NE(authenticator->Check("right").Kind, TKind::Accepted);
            }
            // Holds for authentication failures only; in the other rounds authentication succeeds
            // and the account check is what refuses.
            if (!fromAccount) {
                EXPECT_EQ(FakePam.AccountChecks, 0);
            }
        }
    }
}

// The three messages go out in one call, and the answers must keep their places: the password in
// the second, nothing beside the two texts. Those texts come back in the order they were sent.
TEST_F(PamAuthenticatorTest, PromptGetsThePasswordMessagesKept) {
    FakePam.Batches = {{{PAM_TEXT_INFO, "Welcome back"},
                        {PAM_PROMPT_ECHO_OFF, "Password: "},
                        {PAM_ERROR_MSG, "Caps Lock is on"}}};
    auto authenticator = Open();
    ASSERT_NE(authenticator, nullptr);
    // UTF-8 bytes must reach the module unchanged. Each run of hex escapes ends before a letter
    // that is no hex digit, s or r; a letter from a to f there would be read as part of the
    // escape.
    const TAuthResult result = authenticator->Check("p\xC3\xA4ss w\xC3\xB6rd");
    EXPECT_EQ(FakePam.Answers, (std::vector<std::string>{"", "p\xC3\xA4ss w\xC3\xB6rd", ""}));
    EXPECT_EQ(result.Messages, (std::vector<std::string>{"Welcome back", "Caps Lock is on"}));
    // The script still expects "right", so this password is refused, and the messages are kept all
    // the same.
    EXPECT_EQ(result.Kind, TKind::Refused);
}

// The fake calls the delay function after both checks. Only the one after PAM_AUTH_ERR may show in
// a result, and the 0 of the second check also proves that the first delay is not carried over.
TEST_F(PamAuthenticatorTest, TheFailDelayIsPassedOnNotSlept) {
    FakePam.DelayUs = 2'000'000;
    auto authenticator = Open();
    ASSERT_NE(authenticator, nullptr);
    EXPECT_EQ(authenticator->Check("wrong").DelayUs, 2'000'000u);
    EXPECT_EQ(authenticator->Check("right").DelayUs, 0u);
}

// The aborted Check ends the handle itself, while the authenticator lives on: Ends is 1 before
// anything is destroyed. The next Check starts a fresh handle, which with the one from Open makes
// two starts.
TEST_F(PamAuthenticatorTest, AnAbortEndsTheHandleTheNextStarts) {
    FakePam.AuthenticateStatus = PAM_ABORT;
    auto authenticator = Open();
    ASSERT_NE(authenticator, nullptr);
    const TAuthResult aborted = authenticator->Check("right");
    EXPECT_EQ(aborted.Kind, TKind::Error);
    EXPECT_EQ(aborted.Messages, (std::vector<std::string>{"Critical error - immediate abort"}));
    EXPECT_EQ(FakePam.Ends, 1);
    FakePam.AuthenticateStatus = PAM_SUCCESS;
    EXPECT_EQ(authenticator->Check("right").Kind, TKind::Accepted);
    EXPECT_EQ(FakePam.Starts, 2);
}

TEST_F(PamAuthenticatorTest, AFailedRestartIsAnErrorNotAYes) {
    FakePam.AuthenticateStatus = PAM_ABORT;
    auto authenticator = Open();
    ASSERT_NE(authenticator, nullptr);
    authenticator->Check("right");
    // Set only after the abort, so that Open succeeds and it is the restart inside the next Check
    // that fails. The script still says PAM_ABORT, so the text of PAM_BUF_ERR shows that this
    // Check stopped at the start and never authenticated.
    FakePam.StartStatus = PAM_BUF_ERR;
    const TAuthResult result = authenticator->Check("right");
    EXPECT_EQ(result.Kind, TKind::Error);
    EXPECT_EQ(result.Messages, (std::vector<std::string>{"Memory buffer error"}));
}

// The conversation on its own, as PAM calls it.
struct TConversationCase {
    const char* Name;
    // Each inner list is one call of the conversation, so the same two prompts can be tried in one
    // call or in two.
    std::vector<std::vector<TFakePamMessage>> Batches;
    int Status;  // of the last call
    // One for each message of the last batch played, empty where none was given. In the first case
    // the password answered in the first batch is therefore no longer seen, only the empty answer
    // of the second.
    std::vector<std::string> Answers;
};

// clang-format off
const TConversationCase conversationCases[] = {
    {"a second hidden prompt is not answered with the password",
     {{{PAM_PROMPT_ECHO_OFF, "Password: "}}, {{PAM_PROMPT_ECHO_OFF, "New password: "}}},
     PAM_CONV_ERR, {""}},
    {"two hidden prompts in one call fail it whole",
     {{{PAM_PROMPT_ECHO_OFF, "Password: "}, {PAM_PROMPT_ECHO_OFF, "Code: "}}},
     PAM_CONV_ERR, {"", ""}},
    {"a prompt to echo is not answered", {{{PAM_PROMPT_ECHO_ON, "Login: "}}}, PAM_CONV_ERR, {""}},
    {"an unknown kind of message fails the call", {{{PAM_TEXT_INFO, "hi"}, {77, "?"}}},
     PAM_CONV_ERR, {"", ""}},
    {"messages alone need no answer", {{{PAM_TEXT_INFO, "a"}, {PAM_ERROR_MSG, "b"}}},
     PAM_SUCCESS, {"", ""}},
};
// clang-format on

class PamConversationTest : public PamAuthenticatorTest,
                            public testing::WithParamInterface<TConversationCase> {};

TEST_P(PamConversationTest, Answers) {
    const TConversationCase& c = GetParam();
    SCOPED_TRACE(c.Name);
    FakePam.Batches = c.Batches;
    auto authenticator = Open();
    ASSERT_NE(authenticator, nullptr);
    const TAuthResult result = authenticator->Check("right");
    EXPECT_EQ(FakePam.LastConversationStatus, c.Status);
    EXPECT_EQ(FakePam.Answers, c.Answers);
    // Holds for messages alone too: that conversation succeeds, but no password was asked for, so
    // the fake gives PAM_AUTH_ERR.
    EXPECT_NE(result.Kind, TKind::Accepted);
}

INSTANTIATE_TEST_SUITE_P(, PamConversationTest, testing::ValuesIn(conversationCases),
                         [](const testing::TestParamInfo<TConversationCase>& param) {
                             return TestName(param.param.Name);
                         });

TEST(PamConverseTest, RefusesCallsOutOfBounds) {
    TPamConversation conversation;
    conversation.Password = "right";
    const pam_message prompt{PAM_PROMPT_ECHO_OFF, "Password: "};
    // One pointer more than PAM allows, all to the same prompt, so that even the call over the
    // limit is given an array as long as it claims.
    std::vector<const pam_message*> many(PAM_MAX_NUM_MSG + 1, &prompt);
    // Starts as a non-null pointer that is no response array, so the null expected after the first
    // call proves that a refused call clears it. It must not be read or freed.
    pam_response* responses = reinterpret_cast<pam_response*>(&conversation);
    EXPECT_EQ(SaverPamConverse(0, many.data(), &responses, &conversation), PAM_CONV_ERR);
    EXPECT_EQ(responses, nullptr);
    EXPECT_EQ(SaverPamConverse(-1, many.data(), &responses, &conversation), PAM_CONV_ERR);
    EXPECT_EQ(SaverPamConverse(PAM_MAX_NUM_MSG + 1, many.data(), &responses, &conversation),
              PAM_CONV_ERR);
    EXPECT_EQ(SaverPamConverse(1, nullptr, &responses, &conversation), PAM_CONV_ERR);
    EXPECT_EQ(SaverPamConverse(1, many.data(), &responses, nullptr), PAM_CONV_ERR);
    EXPECT_EQ(responses, nullptr);
    // The password may be given once for a check; a refused call must not use that up.
    EXPECT_FALSE(conversation.PasswordGiven);
}

// A module may send as much text as it likes, so what is kept is bounded: of 20 messages of 1000
// letters, 8 remain, the first of them cut to 200. The rest is dropped without failing the call,
// which would fail the authentication.
TEST(PamConverseTest, KeepsFewAndShortMessages) {
    TPamConversation conversation;
    const std::string longText(1000, 'm');
    const pam_message message{PAM_TEXT_INFO, longText.c_str()};
    std::vector<const pam_message*> messages(20, &message);
    pam_response* responses = nullptr;
    ASSERT_EQ(SaverPamConverse(20, messages.data(), &responses, &conversation), PAM_SUCCESS);
    // Even when no message needs an answer the array is there, with a null resp for each message,
    // and it is the caller's to free.
    ASSERT_NE(responses, nullptr);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(responses[i].resp, nullptr);
    std::free(responses);
    ASSERT_EQ(conversation.Messages.size(), 8u);
    EXPECT_EQ(conversation.Messages.front(), std::string(200, 'm'));
}

}  // namespace
