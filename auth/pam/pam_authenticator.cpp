#include "auth/pam/pam_authenticator.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

// Kept to what the box can show; a module's message has no business being longer.
constexpr std::size_t maxMessages = 8, maxMessageBytes = 200;

void Keep(TPamConversation& conversation, const char* text) {
    if (conversation.Messages.size() >= maxMessages) return;
    std::string message = text != nullptr ? text : "";
    if (message.size() > maxMessageBytes) message.resize(maxMessageBytes);
    conversation.Messages.push_back(std::move(message));
}

// Frees the answers given so far, wiping each first: one of them may be the password.
void Discard(pam_response* responses, int count) {
    for (int i = 0; i < count; ++i) {
        if (responses[i].resp == nullptr) continue;
        explicit_bzero(responses[i].resp, strlen(responses[i].resp));
        std::free(responses[i].resp);
    }
    std::free(responses);
}

char* CopyOf(std::string_view text) {
    auto* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy == nullptr) return nullptr;
    text.copy(copy, text.size());
    copy[text.size()] = '\0';
    return copy;
}

// What pam_acct_mgmt answers for an account that may not be used now, whatever the password.
bool AccountRefusal(int status) {
    return status == PAM_ACCT_EXPIRED || status == PAM_PERM_DENIED ||
           status == PAM_AUTHTOK_EXPIRED || status == PAM_USER_UNKNOWN || status == PAM_AUTH_ERR;
}

}  // namespace

extern "C" int SaverPamConverse(int count, const pam_message** messages, pam_response** responses,
                                void* data) {
    if (responses == nullptr) return PAM_CONV_ERR;
    *responses = nullptr;
    if (count <= 0 || count > PAM_MAX_NUM_MSG || messages == nullptr || data == nullptr)
        return PAM_CONV_ERR;
    auto& conversation = *static_cast<TPamConversation*>(data);
    auto* answers = static_cast<pam_response*>(
        std::calloc(static_cast<std::size_t>(count), sizeof(pam_response)));
    if (answers == nullptr) return PAM_BUF_ERR;
    for (int i = 0; i < count; ++i) {
        const pam_message* message = messages[i];
        bool answered = message != nullptr;
        if (answered) {
            switch (message->msg_style) {
                case PAM_PROMPT_ECHO_OFF:
                    // A second hidden prompt asks for something else (a new password, a
                    // code): the field's text is no answer to it.
                    answered = !conversation.PasswordGiven;
                    if (answered) {
                        answers[i].resp = CopyOf(conversation.Password);
                        answered = answers[i].resp != nullptr;
                        conversation.PasswordGiven = true;
                    }
                    break;
                case PAM_ERROR_MSG:
                case PAM_TEXT_INFO:
                    Keep(conversation, message->msg);
                    break;
                default:
                    answered = false;
                    break;
            }
        }
        if (!answered) {
            Discard(answers, count);
            return PAM_CONV_ERR;
        }
    }
    *responses = answers;
    return PAM_SUCCESS;
}

extern "C" void SaverPamFailDelay(int status, unsigned delayUs, void* data) {
    if (status == PAM_SUCCESS || data == nullptr) return;
    static_cast<TPamConversation*>(data)->DelayUs = delayUs;
}

std::unique_ptr<TPamAuthenticator> TPamAuthenticator::Open(const char* service, const char* tty,
                                                           std::string& error) {
    const std::optional<TPamLibrary> pam = TPamLibrary::System(error);
    if (!pam) return nullptr;
    return Open(*pam, service, tty, error);
}

std::unique_ptr<TPamAuthenticator> TPamAuthenticator::Open(const TPamLibrary& pam,
                                                           const char* service, const char* tty,
                                                           std::string& error) {
    const passwd* entry = getpwuid(getuid());
    if (entry == nullptr || entry->pw_name == nullptr || entry->pw_name[0] == '\0') {
        error = "no user entry for user id " + std::to_string(getuid());
        return nullptr;
    }
    return OpenFor(pam, service, entry->pw_name, tty, error);
}

std::unique_ptr<TPamAuthenticator> TPamAuthenticator::OpenFor(const char* service,
                                                              const std::string& user,
                                                              const char* tty, std::string& error) {
    const std::optional<TPamLibrary> pam = TPamLibrary::System(error);
    if (!pam) return nullptr;
    return OpenFor(*pam, service, user, tty, error);
}

std::unique_ptr<TPamAuthenticator> TPamAuthenticator::OpenFor(const TPamLibrary& pam,
                                                              const char* service,
                                                              const std::string& user,
                                                              const char* tty, std::string& error) {
    if (user.empty()) {
        error = "no user to ask the password of";
        return nullptr;
    }
    std::unique_ptr<TPamAuthenticator> authenticator(
        new TPamAuthenticator(pam, service, user, tty != nullptr ? tty : ""));
    const int status = authenticator->Start();
    if (status != PAM_SUCCESS) {
        error = std::string("PAM cannot start: ") + pam.StrError(nullptr, status);
        return nullptr;
    }
    return authenticator;
}

TPamAuthenticator::TPamAuthenticator(const TPamLibrary& pam, std::string service, std::string user,
                                     std::string tty)
    : pam_(pam), service_(std::move(service)), user_(std::move(user)), tty_(std::move(tty)) {
    conv_.conv = SaverPamConverse;
    conv_.appdata_ptr = &conversation_;
}

TPamAuthenticator::~TPamAuthenticator() {
    if (handle_ != nullptr) pam_.End(handle_, PAM_SUCCESS);
}

int TPamAuthenticator::Start() {
    if (handle_ != nullptr) return PAM_SUCCESS;
    int status = pam_.Start(service_.c_str(), user_.c_str(), &conv_, &handle_);
    if (status != PAM_SUCCESS) {
        // pam_start may leave a handle behind, which only pam_end may free.
        if (handle_ != nullptr) pam_.End(handle_, status);
        handle_ = nullptr;
        return status;
    }
    if (!tty_.empty()) status = pam_.SetItem(handle_, PAM_TTY, tty_.c_str());
    if (status == PAM_SUCCESS) {
        // The function goes through the item as a pointer, as PAM's documentation shows.
        void (*delay)(int, unsigned, void*) = SaverPamFailDelay;
        status = pam_.SetItem(handle_, PAM_FAIL_DELAY, reinterpret_cast<const void*>(delay));
    }
    if (status != PAM_SUCCESS) {
        pam_.End(handle_, status);
        handle_ = nullptr;
    }
    return status;
}

TAuthResult TPamAuthenticator::Check(std::string_view password) {
    TAuthResult result;
    bool accountChecked = false;
    conversation_ = TPamConversation{};
    int status = Start();
    if (status == PAM_SUCCESS && password.find('\0') != std::string_view::npos) {
        // PAM reads the answer up to its first NUL, so the rest would not count.
        result.Kind = TAuthResult::TKind::Refused;
        return result;
    }
    if (status == PAM_SUCCESS) {
        conversation_.Password = password;
        status = pam_.Authenticate(handle_, 0);
        conversation_.Password = {};
        if (status == PAM_SUCCESS) {
            accountChecked = true;
            status = pam_.AccountManagement(handle_, 0);
            // An expired password still proves who is there; changing it is for a login. Only
            // the account's check may say so: from authentication it proves nothing.
            if (status == PAM_NEW_AUTHTOK_REQD) status = PAM_SUCCESS;
        }
    }
    result.Messages = std::move(conversation_.Messages);
    result.DelayUs = conversation_.DelayUs;
    if (accountChecked && status != PAM_SUCCESS && AccountRefusal(status)) {
        // The password was right; the account may not be used, and the box says why.
        result.Kind = TAuthResult::TKind::AccountRefused;
        result.Messages.insert(result.Messages.begin(), pam_.StrError(handle_, status));
        return result;
    }
    switch (status) {
        case PAM_SUCCESS:
            result.Kind = TAuthResult::TKind::Accepted;
            break;
        case PAM_AUTH_ERR:
        case PAM_USER_UNKNOWN:
        case PAM_PERM_DENIED:
        case PAM_ACCT_EXPIRED:
        case PAM_MAXTRIES:
            result.Kind = TAuthResult::TKind::Refused;
            break;
        default:
            result.Kind = TAuthResult::TKind::Error;
            result.Messages.emplace_back(pam_.StrError(handle_, status));
            break;
    }
    // After an abort PAM wants the handle ended; the next try starts a new one.
    if (status == PAM_ABORT && handle_ != nullptr) {
        pam_.End(handle_, status);
        handle_ = nullptr;
    }
    return result;
}
