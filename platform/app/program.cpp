#include "platform/app/program.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/app/standard_palettes.h"
#include "platform/core/commands.h"
#include "platform/core/keys.h"
#include "platform/drivers/driver.h"
#include "platform/menus/menu_bar.h"
#include "platform/menus/status_line.h"
#include "platform/runtime/services.h"

TProgram* Application = nullptr;
TMenuBar* MenuBar = nullptr;
TStatusLine* StatusLine = nullptr;
int AppPalette = apColor;

namespace {
constexpr int64_t noWakeUp = std::numeric_limits<int64_t>::max();

int PaletteOfVideoMode(int videoMode) {
    switch (videoMode) {
        case smMono:
            return apMonochrome;
        case smBW80:
            return apBlackWhite;
        default:
            return apColor;
    }
}

// The innermost view that has the focus: the current view of each group, down from the root.
TView* FocusedView(TGroup* root) {
    TView* view = root;
    while (auto* group = dynamic_cast<TGroup*>(view)) {
        if (group->Current == nullptr) break;
        view = group->Current;
    }
    return view;
}

void ApplyResize(TProgram& program) {
    TPoint size;
    if (program.Driver().ConsumeResize(size)) program.ScreenResized(size);
}
}  // namespace

int64_t TProgram::wakeUp_ = noWakeUp;

TProgram::TProgram(TDriver& driver)
    : TGroup(TRect(0, 0, driver.Screen().Width(), driver.Screen().Height())), driver_(driver) {
    Application = this;
    Target = &driver.Screen();
    // The root is modal from the start, so that TopView finds it before Run as well.
    State |= sfSelected | sfFocused | sfActive | sfExposed | sfModal;
    Options = 0;
    AppPalette = PaletteOfVideoMode(driver.VideoMode());
    wakeUp_ = noWakeUp;

    // The screen starts blank, a row at a time: a cell at a time was a call a cell, 300,000
    // of them on a screen of 1000 x 300 before the first frame.
    TScreen& screen = driver.Screen();
    const std::vector<TScreenCell> blank(static_cast<std::size_t>(screen.Width()));
    for (int y = 0; y < screen.Height(); ++y) screen.Put(0, y, blank.data(), screen.Width());
}

TProgram::~TProgram() {
    delete DeskTop;
    delete MenuBar;
    delete StatusLine;
    DeskTop = nullptr;
    MenuBar = nullptr;
    StatusLine = nullptr;
    Application = nullptr;
}

void TProgram::InitViews() {
    if (viewsMade_) return;
    viewsMade_ = true;
    DeskTop = InitDeskTop(TRect(0, 1, Size.X, Size.Y - 1));
    InitStatusLine();
    InitMenuBar();
    if (DeskTop != nullptr) Insert(DeskTop);
    if (StatusLine != nullptr) Insert(StatusLine);
    if (MenuBar != nullptr) Insert(MenuBar);
}

TDeskTop* TProgram::InitDeskTop(const TRect& bounds) {
    auto* desk = new TDeskTop(bounds);
    desk->GrowMode = gfGrowHiX | gfGrowHiY;
    return desk;
}

void TProgram::InitMenuBar() {
    MenuBar = new TMenuBar(TRect(0, 0, Size.X, 1), TMenu{});
    MenuBar->GrowMode = gfGrowHiX;
}

void TProgram::InitStatusLine() {
    StatusLine = new TStatusLine(TRect(0, Size.Y - 1, Size.X, Size.Y), {});
    StatusLine->GrowMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
}

void TProgram::GetEvent(TEvent& event) {
    if (hasPending_) {
        event = pending_;
        hasPending_ = false;
        return;
    }
    const TPoint before = Size;
    HandleResize();
    // A loop sees a new size before it waits again, so that an open menu closes at once.
    if (Size != before) {
        event = TEvent{};
        return;
    }
    while (driver_.GetEvent(event, evKeyboard | evMouse)) {
        if (event.What == evKeyDown && TerminalKey(event)) continue;
        inputSinceWait_ = true;
        if (event.What == evInputEnd || StatusLine == nullptr) return;
        bool toStatusLine = event.What == evKeyDown;
        // A press while another is followed ends that one, which then hands it on.
        if (event.What == evMouseDown && !TrackingPress) {
            const TPoint where = event.Mouse.Where;
            toStatusLine =
                FirstThat([where](TView* view) {
                    return view->GetState(sfVisible) && view->GetBounds().Contains(where);
                }) == StatusLine;
        }
        if (toStatusLine) StatusLine->HandleEvent(event);
        return;
    }

    // Known only once the driver has looked at its input, and due before the idle pass counts
    // the time the program was stopped.
    if (driver_.ConsumeResumed()) Resumed();
    // That look may have taken a new size too: laid out now, or the idle pass and the frame
    // before the wait would show the old layout until the next wake-up.
    HandleResize();
    if (Size != before) {
        event = TEvent{};
        return;
    }
    // A wake-up that is due now is served by this idle pass.
    if (wakeUp_ <= Runtime().MonotonicMs()) wakeUp_ = noWakeUp;
    // What the input handed out above changed is shown before the idle pass's work (the
    // clock, the saver's count), so that a menu or a key on the desktop answers at once. The
    // saver's own loop takes the key that ends it, which never comes through here. The wait
    // below sends whatever the pass changes.
    if (inputSinceWait_) {
        inputSinceWait_ = false;
        FocusedView(this)->ResetCursor();
        driver_.Flush();
    }
    Idle();
    FocusedView(this)->ResetCursor();
    driver_.Wait(NextWakeUp());
    event = TEvent{};
}

void TProgram::PutEvent(const TEvent& event) {
    pending_ = event;
    hasPending_ = true;
}

void TProgram::HandleEvent(TEvent& event) {
    if (event.What == evKeyDown) {
        const char digit = GetAltChar(event.KeyDown.KeyCode);
        if (digit >= '1' && digit <= '9' && DeskTop != nullptr) {
            TEvent select = TEvent::Command(evBroadcast, cmSelectWindowNum);
            select.Message.InfoLong = digit - '0';
            DeskTop->HandleEvent(select);
            if (select.What == evNothing) ClearEvent(event);
        }
    }
    TGroup::HandleEvent(event);
    if (event.What == evCommand && event.Message.Command == cmQuit) {
        EndModal(cmQuit);
        ClearEvent(event);
    }
}

void TProgram::Idle() {
    if (StatusLine != nullptr) StatusLine->Update();
    if (TView::CommandSetChanged) {
        TView::CommandSetChanged = false;
        TEvent changed = TEvent::Command(evBroadcast, cmCommandSetChanged);
        HandleEvent(changed);
    }
}

void TProgram::Run() {
    SetState(sfModal, true);
    Execute();
}

TView* TProgram::ValidView(TView* view) {
    if (view == nullptr) return nullptr;
    if (Runtime().LowMemory()) {
        delete view;
        OutOfMemory();
        return nullptr;
    }
    if (!view->Valid(cmValid)) {
        delete view;
        return nullptr;
    }
    return view;
}

void TProgram::OutOfMemory() {}

const TPalette* TProgram::GetPalette() const {
    return &DefaultAppPalettes[std::clamp(AppPalette, apColor, apMonochrome)];
}

void TProgram::ScreenResized(TPoint size) {
    ChangeBounds(TRect(0, 0, size.X, size.Y));
    Redraw();
    driver_.Repaint();
}

void TProgram::Resumed() {}

void TProgram::RequestWakeUp(int64_t monotonicMs) {
    // One that is already due is served by the next idle pass anyway, which comes before any
    // wait; kept, it would hide this later one and be cleared at that pass.
    if (wakeUp_ <= Runtime().MonotonicMs()) wakeUp_ = noWakeUp;
    wakeUp_ = std::min(wakeUp_, monotonicMs);
}

void TProgram::HandleResize() {
    ApplyResize(*this);
}

int64_t TProgram::NextWakeUp() {
    // Nothing asked to be woken: the program waits for input alone.
    if (wakeUp_ == noWakeUp) return -1;
    return std::max<int64_t>(1, wakeUp_ - Runtime().MonotonicMs());
}

bool TProgram::TerminalKey(const TEvent& event) {
    switch (event.KeyDown.KeyCode) {
        case kbCtrlZ:
            // Raw mode took the stop key from job control; it stops the program here instead.
            if (CanSuspend) driver_.Suspend();
            return true;
        case kbCtrlL:
            driver_.Repaint();
            return false;
        default:
            return false;
    }
}

namespace {
void PollKey(TEvent& event, bool terminalKeys) {
    event = TEvent{};
    if (Application == nullptr) return;
    ApplyResize(*Application);
    TDriver& driver = Application->Driver();
    while (driver.GetKeyEvent(event)) {
        if (event.What != evKeyDown || !terminalKeys || !Application->TerminalKey(event)) return;
    }
    event = TEvent{};
}
}  // namespace

void GetKeyEvent(TEvent& event) {
    PollKey(event, true);
}

void GetAnyKeyEvent(TEvent& event) {
    PollKey(event, false);
}

void GetMouseEvent(TEvent& event) {
    event = TEvent{};
    if (Application == nullptr) return;
    ApplyResize(*Application);
    if (!Application->Driver().GetMouseEvent(event)) event = TEvent{};
}

void HideMouse() {
    if (Application != nullptr) Application->Driver().HideMouse();
}

void ShowMouse() {
    if (Application != nullptr) Application->Driver().ShowMouse();
}
