#include "app/saver_app.h"

#include <algorithm>
#include <memory>

#include "app/saver_palettes.h"
#include "displays/clock_display.h"
#include "displays/heap_display.h"
#include "displays/heap_label.h"
#include "platform/controls/message_box.h"
#include "platform/menus/menu_bar.h"
#include "platform/menus/status_line.h"
#include "platform/runtime/services.h"
#include "saver/lock_dialog.h"
#include "saver/pop_up_time_dialog.h"
#include "saver/screen_saver.h"

namespace {
constexpr char outOfMemoryText[] = "\x03Not enough memory available to complete operation.";
// The displays sit at the right-hand ends of the top and bottom rows and must stay there when
// the screen changes size.
constexpr uint8_t gfKeepTopRight = gfGrowLoX | gfGrowHiX;
constexpr uint8_t gfKeepBottomRight = gfGrowLoX | gfGrowHiX | gfGrowLoY | gfGrowHiY;

// The framework tells a group when one of its views takes or gives up the focus, as when a
// menu opens in front of the application. That is no sign of the user, whose key has already
// been taken by the menu.
bool IsFocusNotice(const TEvent& event) {
    return event.What == evBroadcast &&
           (event.Message.Command == cmReceivedFocus || event.Message.Command == cmReleasedFocus);
}

// Where the displays go on a screen of extent e: the clock at the right of the top row, the
// label and the free-memory figure at the right of the bottom row, one column short of it.
TRect ClockBounds(TRect e) {
    e.A.X = e.B.X - 9;
    e.B.Y = e.A.Y + 1;
    return e;
}
TRect HeapLabelBounds(TRect e) {
    e.B.X = e.B.X - 1;
    e.A.X = e.B.X - 30;
    e.A.Y = e.B.Y - 1;
    return e;
}
TRect HeapDisplayBounds(TRect e) {
    e.B.X = e.B.X - 1;
    e.A.X = e.B.X - 9;
    e.A.Y = e.B.Y - 1;
    return e;
}
}  // namespace

TSaverApp::TSaverApp(TDriver& driver) : TApplication(driver) {
    InitViews();

    Clock = new TClockDisplay(ClockBounds(GetExtent()));
    Clock->GrowMode = gfKeepTopRight;
    Insert(Clock);

    HeapLabel = new THeapLabel(HeapLabelBounds(GetExtent()), "Available Heap block:");
    HeapLabel->GrowMode = gfKeepBottomRight;
    Insert(HeapLabel);

    HeapDisplay = new THeapDisplay(HeapDisplayBounds(GetExtent()));
    HeapDisplay->GrowMode = gfKeepBottomRight;
    Insert(HeapDisplay);

    IdleSeconds = 0;
    PopUpAfter = startPopUpAfter;
    const TTimeOfDay now = Runtime().GetTime();
    RememberTime(now.Minute, now.Second);
    RestartCount();
    Busy = false;
}

TSaverApp::~TSaverApp() {
    delete Clock;
    delete HeapDisplay;
    delete HeapLabel;
}

void TSaverApp::InitMenuBar() {
    TRect r = GetExtent();
    r.B.Y = r.A.Y + 1;
    TMenu file{{"E~x~it", cmQuit, kbAltX, hcNoContext, "Alt-X"},
               {"~S~creensaver", cmScreenSaver, kbNoKey, hcNoContext}};
    MenuBar = new TMenuBar(r, TMenu{TMenuItem::Sub("~F~ile", std::move(file), hcNoContext)});
    MenuBar->GrowMode = gfGrowHiX;
}

void TSaverApp::InitStatusLine() {
    TRect r = GetExtent();
    r.A.Y = r.B.Y - 1;
    StatusLine = new TStatusLine(
        r, {TStatusDef{
               0,
               0xFFFF,
               {{"~Alt-X~ Exit", kbAltX, cmQuit}, {"", kbF10, cmMenu}, {"", kbCtrlC, cmQuit}}}});
    StatusLine->GrowMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
}

void TSaverApp::ScreenResized(TPoint size) {
    TApplication::ScreenResized(size);
    // A view never grows wider than its owner, so a screen narrower than a display would
    // squeeze it for good; each goes back where construction puts it.
    Clock->ChangeBounds(ClockBounds(GetExtent()));
    HeapLabel->ChangeBounds(HeapLabelBounds(GetExtent()));
    HeapDisplay->ChangeBounds(HeapDisplayBounds(GetExtent()));
    Redraw();
}

const TPalette* TSaverApp::GetPalette() const {
    return &AppPalettes[static_cast<std::size_t>(std::clamp(AppPalette, 0, 2))];
}

void TSaverApp::HandleEvent(TEvent& event) {
    TApplication::HandleEvent(event);
    if (event.What != evNothing && !IsFocusNotice(event)) RestartCount();
    if (event.What == evCommand) {
        // Restored rather than cleared: a command handled inside the dialog's own loop must
        // not let the count run while the dialog is still open.
        const bool wasBusy = Busy;
        Busy = true;
        if (event.Message.Command == cmScreenSaver) {
            SetPopUpTime();
            ClearEvent(event);
        }
        Busy = wasBusy;
    }
}

void TSaverApp::Idle() {
    TApplication::Idle();
    Clock->Poll();
    HeapDisplay->Poll();
    TTimeOfDay now = Runtime().GetTime();
    // Changes while busy are passed over: time spent busy is never counted later.
    const int64_t changes = ChangesUntil(Runtime().MonotonicMs());
    if (!Busy) {
        IdleSeconds = static_cast<uint16_t>(std::min<int64_t>(IdleSeconds + changes, 0xFFFF));
        if (IdleSeconds > PopUpAfter) {
            IdleSeconds = 0;
            PopUpScreenSaver();
            // The saver's running time, or the time an out-of-memory box stayed open, is not
            // idle time to count at the next pass; and the screen it uncovers shows the time
            // it is now.
            RestartCount();
            now = Runtime().GetTime();
            Clock->Poll();
            HeapDisplay->Poll();
        } else {
            // The change that brings the saver is the clock's only while the time of day has
            // not been stepped by a fraction of a second; the pass must come at it either way.
            const int64_t after = PopUpAfter - IdleSeconds;
            TProgram::RequestWakeUp(nextChangeMs_ + after * 1000);
        }
    }
    RememberTime(now.Minute, now.Second);
}

void TSaverApp::Resumed() {
    RestartCount();
}

void TSaverApp::RememberTime(uint16_t minute, uint16_t second) {
    LastMinute = minute;
    LastSecond = second;
}

void TSaverApp::RestartCount() {
    IdleSeconds = 0;
    // The hundredths tell how far into its second the time of day is; rounded up, the change
    // is never counted before the clock shows it.
    nextChangeMs_ = Runtime().MonotonicMs() + MsToNextSecond(Runtime().GetTime());
}

int64_t TSaverApp::ChangesUntil(int64_t nowMs) {
    if (nowMs < nextChangeMs_) return 0;
    const int64_t changes = (nowMs - nextChangeMs_) / 1000 + 1;
    nextChangeMs_ += changes * 1000;
    return changes;
}

bool TSaverApp::PopUpScreenSaver() {
    // A screensaver alone stands in for a locker's blank screen, which covers all of it.
    auto* validated =
        static_cast<TScreenSaver*>(ValidView(new TScreenSaver(WholeScreenSaver || saverOnly_)));
    if (validated == nullptr) return false;
    std::unique_ptr<TScreenSaver> saver(validated);
    ::HideMouse();
    Insert(saver.get());
    saver->Animate();
    saver.reset();
    ::ShowMouse();
    return true;
}

bool TSaverApp::RunScreenSaver() {
    // Nothing has been shown yet: the saver, inserted in front of everything, is the first
    // frame the terminal gets.
    saverOnly_ = true;
    const bool shown = PopUpScreenSaver();
    saverOnly_ = false;
    return shown;
}

bool TSaverApp::RunLock(TAuthenticator& authenticator) {
    saverOnly_ = true;
    // The idle count would bring a second saver over the box; the box times out by itself.
    const bool wasBusy = Busy;
    Busy = true;
    CanSuspend = false;
    // Not through ValidView: low memory must not leave the terminal unlocked. The saver stays
    // behind the box, so that nothing of the desktop is ever drawn. On the whole screen, as
    // the saver alone.
    auto saver = std::make_unique<TScreenSaver>(true);
    Insert(saver.get());
    bool unlocked = false;
    for (;;) {
        ::HideMouse();
        saver->Animate();
        ::ShowMouse();
        auto box = std::make_unique<TLockDialog>(authenticator);
        const uint16_t end = ExecView(box.get());
        if (end == cmUnlocked) {
            unlocked = true;
            break;
        }
        // Anything but the box's own timeout is the end of the input.
        if (end != cmLockBoxTimeout) break;
    }
    Remove(saver.get());
    CanSuspend = true;
    Busy = wasBusy;
    saverOnly_ = false;
    return unlocked;
}

void TSaverApp::SetPopUpTime() {
    auto* validated = static_cast<TPopUpTimeDialog*>(ValidView(new TPopUpTimeDialog(PopUpAfter)));
    if (validated == nullptr) return;
    std::unique_ptr<TPopUpTimeDialog> dialog(validated);
    // Cancel, Esc and the close icon discard whatever was typed.
    if (ExecView(dialog.get()) == cmOK) dialog->GetSeconds(PopUpAfter);
}

void TSaverApp::OutOfMemory() {
    // While a box is open its own loop keeps making idle passes; a further expiry of the idle
    // time must not stack a second box on the first.
    if (outOfMemoryShown_) return;
    // Alone, the saver has no screen to put a box on; the caller reports it once the
    // terminal is given back.
    if (saverOnly_) return;
    outOfMemoryShown_ = true;
    MessageBox(outOfMemoryText, mfError | mfOKButton);
    outOfMemoryShown_ = false;
}
