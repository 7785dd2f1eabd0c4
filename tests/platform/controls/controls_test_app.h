// TControlsTestApp: a program with the standard status line (Alt-X, F10) that runs whatever
// modal work a test gives it when cmRunModal arrives, and records what reaches it; and
// TPauseDialog, a small form built from the platform's controls.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/app/application.h"
#include "platform/controls/button.h"
#include "platform/controls/dialog.h"
#include "platform/controls/input_line.h"
#include "platform/controls/label.h"
#include "platform/controls/static_text.h"
#include "tests/support/harness.h"

inline constexpr uint16_t cmRunModal = 1100;
// A shift bit no keyboard reports: keys scripted with it reach the views as pasted keys.
inline constexpr uint16_t pastedMark = 0x8000;

// Scripts each character of text (code page 437) as a pasted key.
void Paste(THeadlessDriver& driver, std::string_view text);

class TControlsTestApp : public TApplication {
  public:
    explicit TControlsTestApp(TDriver& driver);

    void GetEvent(TEvent& event) override;
    void HandleEvent(TEvent& event) override;
    void Idle() override;

    // Runs inside the main loop when cmRunModal arrives.
    std::function<void()> Modal;
    std::vector<uint16_t> Commands;  // commands that reached the program's own handling
    int IdlePasses = 0;
};

// A 35 x 9 dialog, centred: an input line (3,3)-(8,4) holding at most 10 characters, its
// label "~P~ause length", the static text "seconds", and the buttons Ok (cmOK), Cancel
// (cmCancel, the default) and Help (cmHelp), inserted in this order.
struct TPauseDialog {
    explicit TPauseDialog(const std::string& seconds);

    std::unique_ptr<TDialog> Dialog;
    TInputLine* Input;
    TLabel* Label;
    TStaticText* Text;
    TButton* Ok;
    TButton* Cancel;
    TButton* Help;
};

// The harness, the program and the pause dialog; RunDialog executes the dialog in the program
// with whatever input was scripted, then lets the program end.
class TDialogFixture {
  public:
    explicit TDialogFixture(const std::string& seconds = "5", int videoMode = smCO80);

    // Time enough for a button's press to show and its command to be handled, then action.
    void Check(std::function<void()> action);
    void RunDialog();
    bool Open() const { return Time.Dialog->Owner != nullptr; }

    THarness H;
    TControlsTestApp App;
    TPauseDialog Time;
    bool Closed = false;
    uint16_t Result = 0;
};
