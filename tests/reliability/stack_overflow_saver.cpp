// The program as app/main.cpp builds it, but F12 recurses without end, so that the stack
// overflows while the terminal is taken, as a fault deep in a call chain would.
#include "app/run_on_terminal.h"
#include "app/saver_app.h"

namespace {

// Kept from being turned into a loop: each frame holds bytes that are read after the call.
[[gnu::noinline]] int Recurse(int depth) {
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    if (depth < 0) return frame[0];
    return Recurse(depth + 1) + frame[0];
}

class TStackOverflowApp : public TSaverApp {
  public:
    using TSaverApp::TSaverApp;
    void HandleEvent(TEvent& event) override {
        if (event.What == evKeyDown && event.KeyDown.KeyCode == kbF12) Recurse(0);
        TSaverApp::HandleEvent(event);
    }
};

}  // namespace

int main() {
    return RunOnTerminal<TStackOverflowApp>();
}
