#include "platform/drivers/frame_pacer.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/test_name.h"

namespace {

constexpr int64_t none = -1;
// The waits of 2 ms that make up a frame's time, and their time.
constexpr int framePasses = static_cast<int>((TFramePacer::frameUs + 1999) / 2000);
constexpr int64_t framePassesUs = int64_t{2000} * framePasses;

// A wait of the loop (us rendered at NowUs, then whether and how long to sleep), Repeat times
// with nothing to sleep but the last; or, with FlushingAt set, the end of a sleep.
struct TStep {
    int64_t RenderUs = 0;
    int64_t NowUs = 0;
    bool Damaged = false;
    int64_t Sleep = none;
    int Repeat = 1;
    int64_t FlushingAt = -1;
    bool Early = false;
};

TStep Flushing(int64_t nowUs, bool early = false) {
    TStep step;
    step.FlushingAt = nowUs;
    step.Early = early;
    return step;
}

struct TPacerCase {
    const char* Name;
    std::vector<TStep> Steps;
};

const TPacerCase pacerCases[] = {
    {"the first change is shown when its wait is over", {{2000, 0, true, 2000}}},
    {"waits with nothing to show are owed and not slept",
     {{2000, 0, false, none, 400}, {2000, 0, true, 802'000}}},
    // The loop runs ahead of its time by up to a frame, then sleeps off what it owes.
    {"changes come at most once a frame",
     {{2000, 0, true, 2000},
      Flushing(2000),
      {2000, 2000, true, framePassesUs, framePasses},
      Flushing(2000 + framePassesUs),
      {2000, 2000 + framePassesUs, true, framePassesUs, framePasses}}},
    {"a frame shows what changed during it, at the time it is due",
     {{2000, 0, true, 2000},
      Flushing(2000),
      {2000, 2000, false, none, 4},
      {2000, 2010, true, 2000 + framePassesUs - 2010, framePasses - 4}}},
    {"a loop far ahead with nothing to show sleeps off what it owes",
     {{2000, 0, false, TFramePacer::renderAheadUs, 500},
      Flushing(TFramePacer::renderAheadUs),
      {2000, TFramePacer::renderAheadUs, false, none, 10}}},
    // A sleep that overran (a coarse clock, a busy machine) is made up by passes that do not
    // sleep until the loop is back on time.
    {"a loop a little behind catches up",
     {{2000, 0, true, 2000},
      Flushing(10'000),
      {2000, 10'000, false, none, 4},
      {2000, 10'000, true, framePassesUs - 8000, framePasses - 4}}},
    {"a loop far behind starts again from now",
     {{2000, 0, true, 2000}, Flushing(2000), {2000, 1'000'000, true, 2000}}},
    // A key or a signal ends the sleep at once; the time still owed then is given up, so the
    // next frame is a whole frame after the key.
    {"a sleep cut short gives up the rest of the time owed",
     {{2000, 0, true, 2000},
      Flushing(2000),
      {2000, 2000, true, framePassesUs, framePasses},
      Flushing(5000, true),
      {2000, 5000, true, framePassesUs, framePasses}}},
    {"a wait of nothing is no sleep", {{0, 0, false}, {0, 0, false, none, 1000}}},
};

class FramePacerTest : public testing::TestWithParam<TPacerCase> {};

TEST_P(FramePacerTest, Sleeps) {
    SCOPED_TRACE(GetParam().Name);
    TFramePacer pacer;
    int index = 0;
    for (const TStep& step : GetParam().Steps) {
        SCOPED_TRACE("step " + std::to_string(index++));
        if (step.FlushingAt >= 0) {
            pacer.Flushing(step.FlushingAt, step.Early);
            continue;
        }
        for (int i = 1; i <= step.Repeat; ++i) {
            SCOPED_TRACE("wait " + std::to_string(i));
            pacer.Render(step.RenderUs, step.NowUs);
            EXPECT_EQ(pacer.SleepUs(step.NowUs, step.Damaged),
                      i == step.Repeat ? step.Sleep : none);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, FramePacerTest, testing::ValuesIn(pacerCases),
                         [](const testing::TestParamInfo<TPacerCase>& param) {
                             return TestName(param.param.Name);
                         });

// A driver as the pacer sees it, set up by each case: its clock moves only by the sleeps it is
// asked for, and input may be set to come after a part of one.
class TScriptedHost : public TFramePacer::THost {
  public:
    int64_t NowUs() override { return nowUs; }
    bool Damaged() override {
        ++looks;
        return changes;
    }
    bool EventsWaiting() override { return events; }
    bool InputEnded() override { return ended; }
    bool ResizePending() override { return resize; }
    bool SleepOnInput(int64_t us) override {
        sleeps.push_back(us);
        if (inputAfterUs >= 0 && inputAfterUs < us) {
            nowUs += inputAfterUs;
            events = true;
            return true;
        }
        nowUs += us;
        return false;
    }
    void Flush() override { ++flushes; }

    int64_t nowUs = 0;
    bool changes = false, events = false, ended = false, resize = false;
    int64_t inputAfterUs = -1;  // input comes this far into the next sleep; -1: none
    std::vector<int64_t> sleeps;
    int looks = 0, flushes = 0;
};

struct TServeCase {
    const char* Name;
    void (*Setup)(TScriptedHost&);
    int64_t RenderUs;
    int Waits;
    std::vector<int64_t> Sleeps;
    int Shows;
    int64_t EndUs;
};

const TServeCase serveCases[] = {
    {"nothing to show runs a second ahead, then sleeps it off",
     [](TScriptedHost&) {},
     2000,
     static_cast<int>(TFramePacer::renderAheadUs / 2000),
     {TFramePacer::renderAheadUs},
     1,
     TFramePacer::renderAheadUs},
    {"a change is shown when its wait is over, then once a frame",
     [](TScriptedHost& h) { h.changes = true; },
     2000,
     1 + 2 * framePasses,
     {2000, framePassesUs, framePassesUs},
     3,
     2000 + 2 * framePassesUs},
    {"events waiting are seen before any sleep or frame",
     [](TScriptedHost& h) {
         h.changes = true;
         h.events = true;
     },
     2000,
     1,
     {},
     0,
     0},
    {"input ends a long sleep at once and no frame goes out",
     [](TScriptedHost& h) {
         h.changes = true;
         h.inputAfterUs = 500;
     },
     TFramePacer::renderAheadUs,
     1,
     {TFramePacer::renderAheadUs},
     0,
     500},
    {"an ended input is not waited for; the frame goes out",
     [](TScriptedHost& h) {
         h.changes = true;
         h.ended = true;
     },
     2000,
     1,
     {},
     1,
     0},
    {"a size still to lay out is slept, not shown",
     [](TScriptedHost& h) {
         h.changes = true;
         h.resize = true;
     },
     2000,
     1,
     {2000},
     0,
     2000},
};

class FramePacerServeTest : public testing::TestWithParam<TServeCase> {};

TEST_P(FramePacerServeTest, Serves) {
    const TServeCase& c = GetParam();
    SCOPED_TRACE(c.Name);
    TScriptedHost host;
    c.Setup(host);
    TFramePacer pacer;
    for (int i = 0; i < c.Waits; ++i) pacer.Serve(c.RenderUs, host);
    EXPECT_EQ(host.sleeps, c.Sleeps);
    EXPECT_EQ(host.flushes, c.Shows);
    EXPECT_EQ(host.nowUs, c.EndUs);
}

INSTANTIATE_TEST_SUITE_P(, FramePacerServeTest, testing::ValuesIn(serveCases),
                         [](const testing::TestParamInfo<TServeCase>& param) {
                             return TestName(param.param.Name);
                         });

// The screen is compared with the terminal's only when a frame could be shown: not in the
// passes of the frame's time after one was.
TEST(FramePacerLookTest, ComparesOnlyWhenAFrameIsDue) {
    TScriptedHost host;
    host.changes = true;
    TFramePacer pacer;
    pacer.Serve(2000, host);
    ASSERT_EQ(host.flushes, 1);
    const int looks = host.looks;
    host.changes = false;
    for (int i = 0; i < framePasses - 1; ++i) pacer.Serve(2000, host);
    EXPECT_EQ(host.looks, looks) << "compared within the frame's time";
    pacer.Serve(2000, host);
    EXPECT_EQ(host.looks, looks + 1);
}

}  // namespace
