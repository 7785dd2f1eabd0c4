// An hour of use on the headless driver: the saver comes and goes every few seconds, menus
// open and close, and the dialog is opened and closed ten thousand times, closed by each of
// its ways. The free-heap figure the program shows comes from the bytes this test program has
// allocated and not freed, out of a heap of fixed size; at the end it is back at its value
// after the first rounds. LeakSanitizer, in the sanitizer build, checks what is left at exit.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/testing/fake_services.h"
#include "tests/reliability/counting_heap.h"
#include "tests/reliability/reliability_app.h"

namespace {

class TCountedHeapServices : public TFakeServices {
  public:
    static constexpr int64_t heapSize = 64 << 20;
    int32_t FreeHeap() override {
        return static_cast<int32_t>(heapSize - static_cast<int64_t>(LiveHeapBytes()));
    }
};

constexpr int dialogsPerRound = 19;
constexpr int warmUpRounds = 2;
constexpr int dialogsWanted = 10'000;
constexpr int64_t hourMs = 3'600'000;

// The three ways the dialog is closed in turn: Esc, Cancel, and Ok on the unchanged value,
// which is below the dialog's range and so changes nothing.
constexpr TKeyCode closings[] = {kbEsc, kbAltC, kbAltO};

TEST(LongRunTest, AnHourOfUseEndsWithTheFreeHeapWhereItWas) {
    TCountedHeapServices services;
    THeadlessDriver driver(services);
    TRuntimeServices* previous = SetRuntime(&services);
    auto app = std::make_unique<TSaverApp>(driver);

    int rounds = 0, dialogs = 0, savers = 0, menus = 0;
    // The figure at the start of a round, where the script is as empty as at the start of
    // every other, and the rounds that began with another.
    int32_t heapAtStart = 0;
    int roundsOff = 0;

    // Each round's last step adds the next round, so that the script stays one round long.
    std::function<void()> round = [&] {
        // The first rounds make what is kept for good (the queues' blocks, the menu's last
        // choice); from the third on, every round must give back all it takes.
        if (rounds == warmUpRounds) heapAtStart = services.FreeHeap();
        if (rounds > warmUpRounds && services.FreeHeap() != heapAtStart) ++roundsOff;
        if (dialogs >= dialogsWanted && services.NowUs() / 1000 >= hourMs) {
            driver.CloseInput();
            return;
        }
        ++rounds;
        driver.Key(kbF10);
        driver.Key(kbEsc);
        driver.Key(kbAltF);
        driver.Then([&] {
            EXPECT_TRUE(MenuShowing(*app));
            ++menus;
        });
        driver.Key(kbEsc);
        driver.Key(kbEsc);
        for (int i = 0; i < dialogsPerRound; ++i) {
            driver.Key(kbAltF);
            driver.Type("s");
            driver.Then([&] {
                EXPECT_TRUE(DialogShowing(*app));
                ++dialogs;
            });
            driver.Key(closings[(rounds + i) % std::size(closings)]);
        }
        driver.Then([&] { EXPECT_EQ(app->PopUpAfter, TSaverApp::startPopUpAfter); });
        driver.Advance(6100);
        driver.Then([&] {
            EXPECT_TRUE(SaverShowing(*app));
            ++savers;
        });
        driver.Advance(400);
        driver.Key(kbSpace);
        driver.Advance(200);
        driver.Then([&] { EXPECT_FALSE(SaverShowing(*app)); });
        driver.Then(round);
    };
    driver.Then(round);
    app->Run();

    EXPECT_GE(dialogs, dialogsWanted);
    EXPECT_GE(services.NowUs() / 1000, hourMs);
    EXPECT_EQ(savers, rounds);
    EXPECT_EQ(menus, rounds);
    EXPECT_EQ(roundsOff, 0) << "rounds that did not begin with " << heapAtStart << " bytes free";
    app.reset();
    SetRuntime(previous);
}

}  // namespace
