// A burst of 100,000 mouse movements while the saver runs: the first ends it, every other one
// reaches the main screen's own handling, the saver does not come back during the burst, the
// screen is the main screen as a fresh start shows it, and the idle count starts again from
// the last movement.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "tests/reliability/reliability_app.h"

namespace {

// Counts the movements that reach the application's own event handling.
class TCountingApp : public TSaverApp {
  public:
    using TSaverApp::TSaverApp;
    void HandleEvent(TEvent& event) override {
        if (event.What == evMouseMove) ++Moves;
        TSaverApp::HandleEvent(event);
    }
    int Moves = 0;
};

constexpr int burst = 100'000;
constexpr int chunk = 1000;

TEST(InputFloodTest, AMouseBurstEndsTheSaverOnce) {
    THarness h;
    auto saverApp = std::make_unique<TCountingApp>(h.Driver);
    TCountingApp& app = *saverApp;
    h.Driver.Advance(6010);
    h.Driver.Then([&] {
        ASSERT_TRUE(SaverShowing(app));
        ASSERT_EQ(h.Services.RandomizeCalls(), 1);
    });
    std::string afterBurst;
    TTimeOfDay now;
    // What follows the burst, added once its last movement is in the script.
    const auto afterwards = [&] {
        h.Driver.Advance(10);
        h.Driver.Then([&] {
            EXPECT_FALSE(SaverShowing(app));
            EXPECT_EQ(app.Moves, burst - 1);
            EXPECT_EQ(h.Services.RandomizeCalls(), 1) << "the saver came back during the burst";
            EXPECT_EQ(h.Driver.MouseHideCount(), 0);
            now = h.Services.GetTime();
            afterBurst = ScreenDump(h.Driver);
        });
        // The count starts again from the last movement.
        h.Driver.Advance(4900);
        h.Driver.Then([&] { EXPECT_FALSE(SaverShowing(app)); });
        h.Driver.Advance(1200);
        h.Driver.Then([&] { EXPECT_TRUE(SaverShowing(app)); });
        h.Driver.Key(kbEnter);
    };
    // Added a thousand at a time as the script gets there, so that it stays small; each
    // chunk's last step adds the next.
    int added = 0;
    std::function<void()> addChunk = [&] {
        for (int i = 0; i < chunk && added < burst; ++i, ++added)
            h.Driver.Mouse(evMouseMove, {added % 80, added / 80 % 25}, 0);
        h.Driver.Then(added < burst ? addChunk : std::function<void()>(afterwards));
    };
    h.Driver.Then(addChunk);
    app.Run();
    EXPECT_EQ(added, burst);
    EXPECT_TRUE(h.Driver.ScriptDone());
    saverApp.reset();
    EXPECT_EQ(DumpDifferences(afterBurst, FreshScreen({80, 25}, now)), "");
}

}  // namespace
