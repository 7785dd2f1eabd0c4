// A stand-in for libpam, handed to the authenticator in its place: what the authenticator asks
// of PAM is recorded, and its authenticate and account calls play a script through the
// application's conversation.
#pragma once

#include <security/pam_appl.h>

#include <string>
#include <vector>

#include "auth/pam/pam_library.h"

struct TFakePamMessage {
    int Style;
    std::string Text;
};

struct TFakePam {
    // What pam_start gives back.
    int StartStatus = PAM_SUCCESS;
    // The batches of messages each pam_authenticate sends, one conversation call a batch.
    std::vector<std::vector<TFakePamMessage>> Batches{{{PAM_PROMPT_ECHO_OFF, "Password: "}}};
    // The answer to the first hidden prompt that opens the lock.
    std::string Password = "right";
    // When not PAM_SUCCESS, what pam_authenticate gives whatever the answer.
    int AuthenticateStatus = PAM_SUCCESS;
    // What pam_acct_mgmt gives.
    int AccountStatus = PAM_SUCCESS;
    // The fail delay a module would ask for on a wrong password (0: none).
    unsigned DelayUs = 0;

    // Recorded.
    std::string Service, User, Tty;
    bool DelayFunctionSet = false;
    int Starts = 0, Ends = 0, Authentications = 0, AccountChecks = 0;
    int LastConversationStatus = PAM_SUCCESS;
    // The answers to each message of the last batch played (empty for no answer).
    std::vector<std::string> Answers;
};

// The script and the record; reset by each test.
extern TFakePam FakePam;
// The fake's calls.
extern const TPamLibrary FakePamLibrary;
