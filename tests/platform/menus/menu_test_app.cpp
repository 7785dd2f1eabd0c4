/*
 * Builds a small menu program on a test driver and records what reaches it. The constructor
 * settles the definitions and the shared command set before the views are built from them. During
 * the run, HandleEvent lets the base class act first, then notes what is left in the lists the
 * tests compare afterwards.
 */
#include "tests/platform/menus/menu_test_app.h"

#include "platform/menus/menu_bar.h"
#include "tests/support/harness.h"

// The range 0 to 0xFFFF covers every 16-bit help context, so this line stays up whatever menu is
// open.
std::vector<TStatusDef> ExitStatusDefs() {
    return {TStatusDef{0, 0xFFFF, {{"~Alt-X~ Exit", kbAltX, cmQuit}, {"", kbF10, cmMenu}}}};
}

std::string THintStatusLine::Hint(uint16_t helpCtx) {
    return helpCtx == hcCopy ? "Copies the selection" : std::string();
}

TMenuTestApp::TMenuTestApp(TDriver& driver, bool withEdit, std::vector<TStatusDef> defs, bool hints)
    : TApplication(driver), withEdit_(withEdit), hints_(hints), defs_(std::move(defs)) {
    if (defs_.empty()) defs_ = ExitStatusDefs();
    TView::SetCommands(TCommandSet{});
    if (withEdit_) TView::DisableCommand(cmUndo);
    // Setup may have raised this flag; the program starts with no change pending.
    TView::CommandSetChanged = false;
    // Called from this body so that the virtual calls reach this class's overrides; from the base
    // constructor they would not.
    InitViews();
}

TMenuTestApp::~TMenuTestApp() {
    TView::SetCommands(TCommandSet{});
    TView::CommandSetChanged = false;
}

void TMenuTestApp::InitMenuBar() {
    TMenu bar{TMenuItem::Sub("~F~ile", TMenu{{"E~x~it", cmQuit, kbAltX, hcNoContext, "Alt-X"},
                                             {"~S~ave backup", cmSaveBackup}})};
    if (withEdit_) {
        bar.Items.push_back(TMenuItem::Sub(
            "~E~dit", TMenu{{"~C~opy", cmCopy, kbF3, hcCopy, "F3"},
                            {"~U~ndo", cmUndo, kbAltU, hcNoContext, "Alt-U"},
                            TMenuItem::Line(),
                            TMenuItem::Sub("~M~ore", TMenu{{"~D~eep", cmDeep, kbF4, hcDeep}})}));
    }
    MenuBar = new TMenuBar(TRect(0, 0, Size.X, 1), std::move(bar));
}

void TMenuTestApp::InitStatusLine() {
    // The far edges are exclusive: on 80 x 25 this is row 24 alone.
    const TRect bottom(0, Size.Y - 1, Size.X, Size.Y);
    StatusLine = hints_ ? new THintStatusLine(bottom, defs_) : new TStatusLine(bottom, defs_);
}

void TMenuTestApp::HandleEvent(TEvent& event) {
    // The program itself takes cmQuit; every other command that reaches it is one no view took.
    const bool quit = event.What == evCommand && event.Message.Command == cmQuit;
    // Handling may clear the event, so quit is read before this call and the leftovers after it.
    TApplication::HandleEvent(event);
    if (quit || event.What == evCommand) Commands.push_back(quit ? cmQuit : event.Message.Command);
    if (event.What == evKeyDown) Keys.push_back(event.KeyDown.KeyCode);
}

void TMenuTestApp::Idle() {
    ++IdlePasses;
    WakeAtNextSecond();
    TApplication::Idle();
}
