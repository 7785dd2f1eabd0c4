// TPamAuthenticator: the user's password checked by PAM, for the user of the real user id:
// pam_authenticate, then pam_acct_mgmt, through a conversation that answers the password
// prompt from the lock's field and hands the other messages back to be shown.
#pragma once

#include <security/pam_appl.h>

#include <memory>
#include <string>

#include "auth/authenticator.h"
#include "auth/pam/pam_library.h"

// What one check tells the conversation, and what the conversation gathers during it; the
// conversation's application data.
struct TPamConversation {
    // The password for the one hidden prompt of a check; a second one is not answered.
    std::string_view Password;
    bool PasswordGiven = false;
    std::vector<std::string> Messages;
    uint32_t DelayUs = 0;
};

// The conversation function PAM calls: a hidden prompt is answered with the password (a copy
// PAM frees), an error or an information message is kept for the box; anything else (a
// prompt to show the answer of, a second hidden one, a binary prompt) fails the conversation.
extern "C" int SaverPamConverse(int count, const pam_message** messages, pam_response** responses,
                                void* data);
// PAM's fail delay handed to the program instead of slept: noted, so that the lock waits it
// out in its own loop, where a resize still redraws the screen.
extern "C" void SaverPamFailDelay(int status, unsigned delayUs, void* data);

class TPamAuthenticator : public TAuthenticator {
  public:
    // The service's PAM handle for the user of the real user id, with PAM_TTY set to tty when
    // it is given, from the system's libpam, loaded now. nullptr with a one-line reason in
    // error when libpam cannot be loaded, there is no user entry for that id or PAM cannot
    // start.
    static std::unique_ptr<TPamAuthenticator> Open(const char* service, const char* tty,
                                                   std::string& error);
    // The same from the PAM given.
    static std::unique_ptr<TPamAuthenticator> Open(const TPamLibrary& pam, const char* service,
                                                   const char* tty, std::string& error);
    // The same for the user named, whoever runs the program (the lock of every console, run
    // by root, asks for the password of the user at the console).
    static std::unique_ptr<TPamAuthenticator> OpenFor(const char* service, const std::string& user,
                                                      const char* tty, std::string& error);
    static std::unique_ptr<TPamAuthenticator> OpenFor(const TPamLibrary& pam, const char* service,
                                                      const std::string& user, const char* tty,
                                                      std::string& error);
    ~TPamAuthenticator() override;
    TPamAuthenticator(const TPamAuthenticator&) = delete;
    TPamAuthenticator& operator=(const TPamAuthenticator&) = delete;

    const std::string& User() const override { return user_; }
    std::string EndElsewhere() const override { return endElsewhere_; }
    // What the box says of the way out after a refusal (see TAuthenticator::EndElsewhere).
    void SetEndElsewhere(std::string text) { endElsewhere_ = std::move(text); }
    TAuthResult Check(std::string_view password) override;

  private:
    TPamAuthenticator(const TPamLibrary& pam, std::string service, std::string user,
                      std::string tty);
    // Starts a handle when there is none; the PAM status.
    int Start();

    TPamLibrary pam_;
    std::string service_, user_, tty_, endElsewhere_;
    TPamConversation conversation_;
    pam_conv conv_{};
    pam_handle_t* handle_ = nullptr;
};
