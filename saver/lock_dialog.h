// TLockDialog: the box of the lock, over the saver: a label naming the user and a field for the
// password. Enter has the password checked; a refusal is told after a pause and the field is
// emptied for the next try; the box goes by itself after a while without input. Only a
// password the authenticator accepts ends it with cmUnlocked, and no key, click or command
// ends it otherwise.
#pragma once

#include <cstdint>
#include <string>

#include "auth/authenticator.h"
#include "platform/controls/dialog.h"
#include "platform/controls/password_line.h"
#include "platform/controls/static_text.h"

// The lock box's two ends: the password was accepted; the box went for want of input.
inline constexpr uint16_t cmUnlocked = 1020, cmLockBoxTimeout = 1021;

class TLockDialog : public TDialog {
  public:
    static constexpr int width = 44, height = 8;
    // How long the box waits for input before the dots come back; the field is emptied then.
    static constexpr int64_t boxTimeoutMs = 30'000;
    // The least pause after a refusal, whatever the system asks: it slows down guessing, and
    // keys typed in it are dropped, since they were typed before the answer was known.
    static constexpr int64_t minPauseMs = 1000;

    explicit TLockDialog(TAuthenticator& authenticator);

    // After each idle pass: the check of a password sent, the end of the pause after a
    // refusal, or the end of the box when input has been missing too long.
    void GetEvent(TEvent& event) override;
    void HandleEvent(TEvent& event) override;
    // True only for the ends above, when they really came.
    bool Valid(uint16_t command) override;

    TPasswordLine* Field = nullptr;
    TStaticText* Message = nullptr;

  private:
    enum class TState { Typing, Sent, Pausing };
    void Poll(int64_t nowMs);
    void Check(int64_t nowMs);
    void Say(std::string text);

    TAuthenticator& authenticator_;
    TState state_ = TState::Typing;
    int64_t lastInputMs_ = 0;
    int64_t pauseUntilMs_ = 0;
    std::string afterPause_;
    bool unlocked_ = false;
    bool timedOut_ = false;
};
