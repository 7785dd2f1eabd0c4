#include "saver/screen_saver.h"

#include <algorithm>

#include "platform/app/program.h"
#include "platform/runtime/services.h"
#include "saver/wait_ms.h"

namespace {
constexpr uint8_t cpScreenSaver[] = {64, 65, 66, 67, 68, 69, 70, 71, 72};
constexpr TPalette screenSaverPalette(cpScreenSaver);
}  // namespace

TScreenSaver::TScreenSaver(bool wholeScreen)
    : TView(Application->GetExtent()), wholeScreen_(wholeScreen) {
    // A resized terminal must stay covered while the saver runs.
    GrowMode = gfGrowHiX | gfGrowHiY;
    Runtime().Randomize(Runtime().GetTime());
}

TPoint TScreenSaver::Grid() const {
    if (wholeScreen_) return Size;
    return {std::min(Size.X, static_cast<int>(gridWidth)),
            std::min(Size.Y, static_cast<int>(gridHeight))};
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
            // Each pass, as the screen may have changed size during the wait; the same pace
            // on any grid, so that the share of cells with a dot is the same on every size.
            const TPoint grid = Grid();
            const auto width = static_cast<uint32_t>(grid.X);
            const auto height = static_cast<uint32_t>(grid.Y);
            int x = static_cast<int>(runtime.Random(width));
            int y = static_cast<int>(runtime.Random(height));
            WriteChar(x, y, ' ', 1, 1);
            if (runtime.Random(dotChance) < 1) {
                x = static_cast<int>(runtime.Random(width));
                y = static_cast<int>(runtime.Random(height));
                const auto color = static_cast<uint8_t>(runtime.Random(dotColors) + 1);
                WriteChar(x, y, dotChar, color, 1);
            }
        }
        ClearEvent(event);
    }
}
