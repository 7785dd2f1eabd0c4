// The program as app/main.cpp builds it, but F12 makes every allocation fail from then on:
// the address space is limited to a little more than is in use and then filled, so that the
// heap-overflow exit runs while the terminal is taken, as it would when memory runs out.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

#include "app/run_on_terminal.h"
#include "app/saver_app.h"

namespace {

// A volatile store keeps the optimiser from dropping allocations nobody reads.
void* volatile lastBlock = nullptr;

[[noreturn]] void Exhaust() {
    unsigned long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lu", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) +
                         (rlim_t{64} << 20);
    const rlimit lim{limit, limit};
    // Without the limit the loop would take the machine's memory.
    if (pages == 0 || setrlimit(RLIMIT_AS, &lim) != 0) _exit(100);
    struct TBlock {
        TBlock* Next;
        char Bytes[65536];
    };
    TBlock* head = nullptr;
    for (;;) {
        auto* block = new TBlock;
        block->Next = head;
        head = block;
        lastBlock = block;
    }
}

class TOverflowApp : public TSaverApp {
  public:
    using TSaverApp::TSaverApp;
    void HandleEvent(TEvent& event) override {
        if (event.What == evKeyDown && event.KeyDown.KeyCode == kbF12) Exhaust();
        TSaverApp::HandleEvent(event);
    }
};

}  // namespace

int main() {
    return RunOnTerminal<TOverflowApp>();
}
