/*
 * Runs a dialog modally inside a real program loop. RunDialog sets Modal and puts cmRunModal;
 * HandleEvent uses that command up and calls Modal, and the dialog's own loop then takes the
 * scripted input. Input must be scripted before RunDialog, which returns only when the program has
 * ended.
 */
#include "tests/platform/controls/controls_test_app.h"

#include "tests/support/harness.h"

void Paste(THeadlessDriver& driver, std::string_view text) {
    for (char c : text) driver.Key(KeyOfChar(static_cast<uint8_t>(c)), pastedMark);
}

TControlsTestApp::TControlsTestApp(TDriver& driver) : TApplication(driver) {
    InitViews();
}

void TControlsTestApp::GetEvent(TEvent& event) {
    TApplication::GetEvent(event);
    if (event.What == evKeyDown && (event.KeyDown.ControlKeyState & pastedMark) != 0) {
        event.KeyDown.ControlKeyState &= static_cast<uint16_t>(~pastedMark);
        event.KeyDown.Pasted = true;
    }
}

void TControlsTestApp::HandleEvent(TEvent& event) {
    // Recorded before any handling, so cmRunModal itself stands in the list: a dialog that kept
    // its commands to itself leaves exactly {cmRunModal}.
    if (event.What == evCommand) Commands.push_back(event.Message.Command);
    if (event.What == evCommand && event.Message.Command == cmRunModal) {
        ClearEvent(event);
        if (Modal) Modal();
        return;
    }
    TApplication::HandleEvent(event);
}

void TControlsTestApp::Idle() {
    ++IdlePasses;
    WakeAtNextSecond();
    TApplication::Idle();
}

TPauseDialog::TPauseDialog(const std::string& seconds)
    : Dialog(std::make_unique<TDialog>(TRect(0, 0, 35, 9), "Pause between the steps")) {
    Dialog->Options |= ofCenterX | ofCenterY;
    Input = new TInputLine(TRect(3, 3, 8, 4), 10);
    Input->SetText(seconds);
    Dialog->Insert(Input);
    Dialog->Insert(Label = new TLabel(TRect(3, 2, 16, 3), "~P~ause length", Input));
    Dialog->Insert(Text = new TStaticText(TRect(10, 3, 23, 4), "seconds"));
    Dialog->Insert(Ok = new TButton(TRect(5, 6, 15, 8), "~O~k", cmOK, bfNormal));
    Dialog->Insert(Cancel = new TButton(TRect(20, 6, 30, 8), "~C~ancel", cmCancel, bfDefault));
    // Insertion order sets the Tab order, and Help, inserted last, has the focus at opening.
    Dialog->Insert(Help = new TButton(TRect(20, 3, 30, 5), "~H~elp", cmHelp, bfNormal));
}

TDialogFixture::TDialogFixture(const std::string& seconds, int videoMode)
    : H(80, 25, videoMode), App(H.Driver), Time(seconds) {}

void TDialogFixture::Check(std::function<void()> action) {
    H.Driver.Advance(500);
    H.Driver.Then(std::move(action));
}

void TDialogFixture::RunDialog() {
    App.Modal = [this] {
        Result = App.ExecView(Time.Dialog.get());
        Closed = true;
    };
    // An event put back is fetched before scripted input, so the dialog is open when the first key
    // arrives.
    App.PutEvent(TEvent::Command(evCommand, cmRunModal));
    App.Run();
}
