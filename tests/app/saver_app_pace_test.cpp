// The saver's pace on the headless driver, which serves its waits through the same pacer as
// the terminal driver: the passes run ahead of their time while nothing changes on the screen,
// a frame goes out at most once a frame's time, and a key ends even a long owed sleep at once.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/drivers/frame_pacer.h"
#include "tests/app/saver_app_fixture.h"

namespace {

// Each pass of the saver waits 2 ms.
constexpr int64_t passUs = 2000;

class SaverAppPaceTest : public TSaverAppTest {
  protected:
    // Passes that draw nothing new: each blanks the top-left cell, which is blank, and draws
    // no dot.
    void QueueQuietPasses(int passes) {
        for (int i = 0; i < passes; ++i) h.Services.QueueRandom({0, 0, 1});
    }
};

TEST_F(SaverAppPaceTest, NothingToShowRunsASecondAheadThenSleeps) {
    const int passesAhead = static_cast<int>(TFramePacer::renderAheadUs / passUs);
    QueueQuietPasses(3 * passesAhead);
    h.Services.RecordWaits(true);
    std::size_t waitsAtHalf = 0;
    int flushesAtHalf = 0;
    h.Driver.Advance(500);
    At([&] {
        waitsAtHalf = h.Services.Waits().size();
        flushesAtHalf = h.Driver.Flushes();
    });
    h.Driver.Advance(1000);
    h.Driver.Key(kbEnter);
    EXPECT_TRUE(app->RunScreenSaver());
    // The first pass showed the first frame; the passes after it ran a second ahead without
    // a sleep, and the half second is played in the sleep that pays for them.
    EXPECT_EQ(waitsAtHalf, static_cast<std::size_t>(1 + passesAhead));
    EXPECT_EQ(flushesAtHalf, 1);
    // The key came in the middle of the next such sleep and ended it there.
    EXPECT_EQ(Now(), 1500);
    EXPECT_TRUE(h.Driver.ScriptDone());
}

TEST_F(SaverAppPaceTest, OneFrameAFrameTimePassesKeepPace) {
    constexpr int64_t runMs = 2000;
    h.Services.RecordWaits(true);
    std::size_t waits = 0;
    int flushes = 0;
    h.Driver.Advance(runMs);
    At([&] {
        waits = h.Services.Waits().size();
        flushes = h.Driver.Flushes();
    });
    h.Driver.Key(kbEnter);
    EXPECT_TRUE(app->RunScreenSaver());
    // Every pass's 2 ms was owed and played: the dots come as often as ever.
    EXPECT_GE(static_cast<int64_t>(waits), runMs * 1000 / passUs);
    // But the frames that show them come at most once a frame's time.
    EXPECT_GT(flushes, 1);
    EXPECT_LE(flushes, runMs * 1000 / TFramePacer::frameUs + 1);
    EXPECT_EQ(Now(), runMs);
}

// The saver that the idle time brings up, over the main screen: a key in a long sleep of the
// saver's ends it at once.
TEST_F(SaverAppPaceTest, AKeyInALongSleepEndsTheSaverAtOnce) {
    app->PopUpAfter = 1;
    QueueQuietPasses(3 * static_cast<int>(TFramePacer::renderAheadUs / passUs));
    bool upBefore = false;
    int64_t endedAtMs = -1;
    h.Driver.Advance(2500);
    At([&] { upBefore = SaverUp(); });
    h.Driver.Key(KeyOfChar('q'));
    At([&] { endedAtMs = Now(); });
    h.Driver.Advance(10);
    h.Driver.Key(kbAltX);
    app->Run();
    EXPECT_TRUE(upBefore);
    EXPECT_EQ(endedAtMs, 2500);
    EXPECT_FALSE(SaverUp());
}

}  // namespace
