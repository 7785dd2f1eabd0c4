#include "saver/screen_saver.h"

#include "platform/app/program.h"
#include "platform/runtime/services.h"
#include "saver/wait_ms.h"

namespace {
constexpr uint8_t cpScreenSaver[] = {64, 65, 66, 67, 68, 69, 70, 71, 72};
constexpr TPalette screenSaverPalette(cpScreenSaver);
}  // namespace

TScreenSaver::TScreenSaver() : TView(Application->GetExtent()) {
    // A resized terminal must stay covered while the saver runs.
    GrowMode = gfGrowHiX | gfGrowHiY;
    Runtime().Randomize(Runtime().GetTime());
}

const TPalette* TScreenSaver::GetPalette() const {
    return &screenSaverPalette;
}

void TScreenSaver::Animate() {
    TRuntimeServices& runtime = Runtime();
    bool stop = false;
    TEvent event;
    while (!stop) {
        // Every key ends the saver and is used up, the terminal's own (Ctrl-Z, Ctrl-L) too:
        // a stop here would leave a locker's client waiting on a stopped saver.
        GetAnyKeyEvent(event);
        if (event.What == evNothing) GetMouseEvent(event);
        if (event.What != evNothing) {
            stop = true;
        } else {
            WaitMs(2);
            int x = static_cast<int>(runtime.Random(gridWidth));
            int y = static_cast<int>(runtime.Random(gridHeight));
            WriteChar(x, y, ' ', 1, 1);
            if (runtime.Random(dotChance) < 1) {
                x = static_cast<int>(runtime.Random(gridWidth));
                y = static_cast<int>(runtime.Random(gridHeight));
                const auto color = static_cast<uint8_t>(runtime.Random(dotColors) + 1);
                WriteChar(x, y, dotChar, color, 1);
            }
        }
        ClearEvent(event);
    }
}
