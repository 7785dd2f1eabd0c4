// What drawing the program's whole view tree costs: the application on the headless driver,
// redrawn from the desktop to the displays, at the usual and at a large screen size.
#include <benchmark/benchmark.h>

#include "app/saver_app.h"
#include "platform/runtime/services.h"
#include "platform/testing/fake_services.h"
#include "platform/testing/headless_driver.h"

namespace {

void BM_RedrawMainScreen(benchmark::State& state) {
    TFakeServices services;
    TRuntimeServices* previous = SetRuntime(&services);
    {
        THeadlessDriver driver(services, static_cast<int>(state.range(0)),
                               static_cast<int>(state.range(1)));
        TSaverApp app(driver);
        app.Idle();  // the clock and the figure get their first values
        TScreen& screen = driver.Screen();
        const int middle = screen.Height() / 2;
        screen.Set(0, middle, {});
        app.Redraw();
        if (screen.At(0, middle).Char != 0xB0) {
            state.SkipWithError("the redraw did not reach the screen");
        }
        for (auto _ : state) {
            app.Redraw();
            benchmark::DoNotOptimize(driver.Screen().Row(0));
        }
        state.counters["cells"] = static_cast<double>(driver.Screen().Width()) *
                                  static_cast<double>(driver.Screen().Height());
    }
    SetRuntime(previous);
}

// One idle pass with nothing to show: what the loop spends each time it wakes.
void BM_IdlePass(benchmark::State& state) {
    TFakeServices services;
    TRuntimeServices* previous = SetRuntime(&services);
    {
        THeadlessDriver driver(services);
        TSaverApp app(driver);
        app.PopUpAfter = 900;
        app.Idle();
        for (auto _ : state) {
            app.Idle();
        }
    }
    SetRuntime(previous);
}

}  // namespace

BENCHMARK(BM_RedrawMainScreen)->Args({80, 25})->Args({200, 60});
BENCHMARK(BM_IdlePass);
