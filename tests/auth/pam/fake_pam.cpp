/*
 * Plays the module's side of PAM from the script in FakePam and records there what it was asked.
 * FakeStart hands out a heap handle with the application's conversation in it, FakeSetItem may add
 * a delay function, and FakeEnd frees it. FakeAuthenticate sends the scripted batches through that
 * conversation by way of Play, then judges the password that came back. Script and record are one
 * global shared by every handle, so a script has to be set before the call it is meant for.
 */
#include "tests/auth/pam/fake_pam.h"

#include <cstdlib>
#include <cstring>

TFakePam FakePam;

namespace {

// What a pam_handle_t pointer really points to here. PAM's header leaves that type opaque, so
// callers can only hand the pointer back.
struct TFakeHandle {
    pam_conv Conv;
    void (*Delay)(int, unsigned, void*) = nullptr;
};

TFakeHandle* HandleOf(pam_handle_t* handle) {
    return reinterpret_cast<TFakeHandle*>(handle);
}

// Plays one batch; the answer to the first hidden prompt, or the conversation's failure.
int Play(TFakeHandle& handle, const std::vector<TFakePamMessage>& batch, std::string& password,
         bool& asked) {
    // Both vectors are filled in turn, since growing messages could move its elements and leave
    // earlier pointers dangling. The texts stay owned by batch.
    std::vector<pam_message> messages;
    for (const TFakePamMessage& m : batch) messages.push_back({m.Style, m.Text.c_str()});
    std::vector<const pam_message*> pointers;
    for (const pam_message& m : messages) pointers.push_back(&m);
    pam_response* responses = nullptr;
    const int status = handle.Conv.conv(static_cast<int>(pointers.size()), pointers.data(),
                                        &responses, handle.Conv.appdata_ptr);
    FakePam.LastConversationStatus = status;
    // Sized before the status is looked at, so a failed call still leaves one empty answer for
    // each message of its batch.
    FakePam.Answers.assign(batch.size(), "");
    if (status != PAM_SUCCESS || responses == nullptr) return status;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        char* answer = responses[i].resp;
        if (answer == nullptr) continue;
        FakePam.Answers[i] = answer;
        // The flag belongs to the whole authentication, not to the batch: a hidden prompt in a
        // later batch cannot replace the password.
        if (batch[i].Style == PAM_PROMPT_ECHO_OFF && !asked) {
            password = answer;
            asked = true;
        }
        // As a module does: the answer is wiped before it is freed.
        explicit_bzero(answer, strlen(answer));
        std::free(answer);
    }
    // By PAM's contract the caller frees the array as well as each answer, so the conversation
    // must allocate both with malloc or calloc.
    std::free(responses);
    return PAM_SUCCESS;
}

int FakeStart(const char* serviceName, const char* user, const pam_conv* conversation,
              pam_handle_t** pamh) {
    // Counted before the scripted status is applied, so failed starts count too.
    ++FakePam.Starts;
    FakePam.Service = serviceName;
    FakePam.User = user != nullptr ? user : "";
    if (FakePam.StartStatus != PAM_SUCCESS) {
        *pamh = nullptr;
        return FakePam.StartStatus;
    }
    *pamh = reinterpret_cast<pam_handle_t*>(new TFakeHandle{*conversation});
    return PAM_SUCCESS;
}

int FakeEnd(pam_handle_t* pamh, int /*pam_status*/) {
    ++FakePam.Ends;
    delete HandleOf(pamh);
    return PAM_SUCCESS;
}

int FakeSetItem(pam_handle_t* pamh, int itemType, const void* item) {
    if (itemType == PAM_TTY) FakePam.Tty = static_cast<const char*>(item);
    // PAM passes the delay function as an untyped item, hence the cast back; a null item takes the
    // function away again.
    if (itemType == PAM_FAIL_DELAY) {
        FakePam.DelayFunctionSet = item != nullptr;
        HandleOf(pamh)->Delay =
            reinterpret_cast<void (*)(int, unsigned, void*)>(const_cast<void*>(item));
    }
    return PAM_SUCCESS;
}

int FakeAuthenticate(pam_handle_t* pamh, int /*flags*/) {
    ++FakePam.Authentications;
    TFakeHandle& handle = *HandleOf(pamh);
    std::string password;
    bool asked = false;
    for (const auto& batch : FakePam.Batches) {
        const int status = Play(handle, batch, password, asked);
        // A failed conversation ends the authentication at once: later batches, the scripted
        // status and the delay are all skipped.
        if (status != PAM_SUCCESS) return status;
    }
    int status = FakePam.AuthenticateStatus;
    // A scripted failure wins over the right password. With no hidden prompt played, asked is
    // false and the result is PAM_AUTH_ERR.
    if (status == PAM_SUCCESS)
        status = asked && password == FakePam.Password ? PAM_SUCCESS : PAM_AUTH_ERR;
    explicit_bzero(password.data(), password.size());
    // Called after success as well, with the status, so it is for the receiver to tell the two
    // apart.
    if (handle.Delay != nullptr && FakePam.DelayUs != 0)
        handle.Delay(status, FakePam.DelayUs, handle.Conv.appdata_ptr);
    return status;
}

int FakeAccountManagement(pam_handle_t* /*pamh*/, int /*flags*/) {
    ++FakePam.AccountChecks;
    return FakePam.AccountStatus;
}

const char* FakeStrError(pam_handle_t* /*pamh*/, int errnum) {
    // The tests compare some of these texts letter for letter, so a change here has to be made
    // there too.
    switch (errnum) {
        case PAM_AUTHINFO_UNAVAIL:
            return "Authentication service cannot retrieve authentication info";
        case PAM_ABORT:
            return "Critical error - immediate abort";
        case PAM_CONV_ERR:
            return "Conversation error";
        case PAM_BUF_ERR:
            return "Memory buffer error";
        case PAM_ACCT_EXPIRED:
            return "User account has expired";
        case PAM_PERM_DENIED:
            return "Permission denied";
        case PAM_NEW_AUTHTOK_REQD:
            return "Authentication token is no longer valid; new one required";
        default:
            return "Some PAM error";
    }
}

}  // namespace

// The calls are matched to the library's members by position, so they must keep the order of its
// declaration.
const TPamLibrary FakePamLibrary{
    FakeStart, FakeEnd, FakeSetItem, FakeAuthenticate, FakeAccountManagement, FakeStrError};
