#include "saver/lock_dialog.h"

#include <algorithm>

#include "platform/app/program.h"
#include "platform/controls/label.h"
#include "platform/core/cp437.h"
#include "platform/runtime/services.h"

namespace {

constexpr int textWidth = TLockDialog::width - 6;
constexpr char wrongText[] = "Wrong password.", checkingText[] = "Checking...",
               notCheckedText[] = "The password could not be checked:",
               accountRefusedText[] = "The account is refused:";

// Text from outside the program (a user name, the system's messages, in UTF-8) as the views
// draw it: code page 437, a '?' for what it cannot show, a blank for a control character,
// and no '~', which would mark a hot letter.
std::string Shown(std::string_view text) {
    std::string shown;
    std::size_t i = 0;
    while (i < text.size()) {
        const TUtf8Char read = DecodeUtf8(text.substr(i));
        const bool whole = read.Kind == TUtf8Char::TKind::Whole;
        const char32_t cp = read.Code;
        uint8_t ch = '?';
        if (whole && (cp < 0x20 || cp == 0x7F)) {
            ch = ' ';
        } else if (!whole || cp == '~' || !UnicodeToCp437(cp, ch)) {
            ch = '?';
        }
        shown += static_cast<char>(ch);
        i += whole ? read.Length : 1;
    }
    return shown;
}

std::string Joined(const std::vector<std::string>& messages) {
    std::string all;
    for (const std::string& message : messages) all += " " + Shown(message);
    return all;
}

}  // namespace

TLockDialog::TLockDialog(TAuthenticator& authenticator)
    : TDialog(TRect(0, 0, width, height), "Locked"), authenticator_(authenticator) {
    Options |= ofCenterX | ofCenterY;
    // No close icon and no moving: the box is the only way in, and stays where it is.
    Flags = 0;
    Field = new TPasswordLine(TRect(3, 3, width - 3, 4));
    Insert(new TLabel(
        TRect(2, 2, width - 2, 3),
        "Password for " + Shown(authenticator_.User()).substr(0, textWidth - 14) + ":", Field));
    Insert(Field);
    Message = new TStaticText(TRect(3, 5, width - 3, 7), "");
    Insert(Message);
    lastInputMs_ = Runtime().MonotonicMs();
    TProgram::RequestWakeUp(lastInputMs_ + boxTimeoutMs);
}

void TLockDialog::GetEvent(TEvent& event) {
    TDialog::GetEvent(event);
    // The empty event comes after an idle pass and a wait, which showed what was drawn.
    if (event.What == evNothing) Poll(Runtime().MonotonicMs());
}

void TLockDialog::HandleEvent(TEvent& event) {
    if ((event.What & (evKeyboard | evMouse)) != 0) {
        lastInputMs_ = Runtime().MonotonicMs();
        if (state_ != TState::Typing) {
            ClearEvent(event);
            return;
        }
    }
    if (event.What == evKeyDown) {
        const TKeyEventData& key = event.KeyDown;
        if (key.KeyCode == kbEnter && !key.Pasted) {
            state_ = TState::Sent;
            Say(checkingText);
            // Checked after the next wait, which shows that the check is under way.
            TProgram::RequestWakeUp(lastInputMs_ + 1);
            ClearEvent(event);
            return;
        }
        // A dialog would take Esc for Cancel.
        if (key.KeyCode == kbEsc) {
            ClearEvent(event);
            return;
        }
    }
    TDialog::HandleEvent(event);
}

bool TLockDialog::Valid(uint16_t command) {
    return (command == cmUnlocked && unlocked_) || (command == cmLockBoxTimeout && timedOut_);
}

void TLockDialog::Poll(int64_t nowMs) {
    switch (state_) {
        case TState::Sent:
            Check(nowMs);
            break;
        case TState::Pausing:
            if (nowMs < pauseUntilMs_) {
                TProgram::RequestWakeUp(pauseUntilMs_);
                break;
            }
            state_ = TState::Typing;
            lastInputMs_ = nowMs;
            Say(afterPause_);
            TProgram::RequestWakeUp(nowMs + boxTimeoutMs);
            break;
        case TState::Typing:
            if (nowMs - lastInputMs_ < boxTimeoutMs) {
                TProgram::RequestWakeUp(lastInputMs_ + boxTimeoutMs);
                break;
            }
            Field->Wipe();
            timedOut_ = true;
            EndModal(cmLockBoxTimeout);
            break;
    }
}

void TLockDialog::Check(int64_t nowMs) {
    const TAuthResult result = authenticator_.Check(Field->Secret());
    Field->Wipe();
    if (result.Kind == TAuthResult::TKind::Accepted) {
        unlocked_ = true;
        EndModal(cmUnlocked);
        return;
    }
    // The pause runs from the answer, so that a slow check does not shorten it.
    const int64_t afterCheckMs = std::max(nowMs, Runtime().MonotonicMs());
    const int64_t asked = (int64_t{result.DelayUs} + 999) / 1000;
    pauseUntilMs_ = afterCheckMs + std::max(minPauseMs, asked);
    switch (result.Kind) {
        case TAuthResult::TKind::Refused:
            afterPause_ = wrongText;
            // Where no one could tell beforehand whether any password opens it, the way out
            // comes first, before what the system said.
            if (const std::string elsewhere = authenticator_.EndElsewhere(); !elsewhere.empty())
                afterPause_ += " " + Shown(elsewhere);
            break;
        case TAuthResult::TKind::AccountRefused:
            afterPause_ = accountRefusedText;
            break;
        default:
            afterPause_ = notCheckedText;
            break;
    }
    afterPause_ += Joined(result.Messages);
    state_ = TState::Pausing;
    TProgram::RequestWakeUp(pauseUntilMs_);
}

void TLockDialog::Say(std::string text) {
    Message->Text = std::move(text);
    Message->DrawView();
}
