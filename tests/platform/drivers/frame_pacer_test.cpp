#include "platform/drivers/frame_pacer.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/test_name.h"

namespace {

constexpr int64_t none = -1;
// The waits of 2 ms that make up a frame's time, and their time.
constexpr int framePasses = static_cast<int>((TFramePacer::frameUs + 1999) / 2000);
constexpr int64_t framePassesUs = int64_t{2000} * framePasses;

// A wait of the loop (us owed at NowUs, then whether and how long to sleep), Repeat times
// with nothing to sleep but the last; or, with WokeAt set, the end of a sleep.
struct TStep {
    int64_t OweUs = 0;
    int64_t NowUs = 0;
    bool Changes = false;
    int64_t Sleep = none;
    int Repeat = 1;
    int64_t WokeAt = -1;
    bool Early = false;
};

TStep Woke(int64_t nowUs, bool early = false) {
    TStep step;
    step.WokeAt = nowUs;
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
      Woke(2000),
      {2000, 2000, true, framePassesUs, framePasses},
      Woke(2000 + framePassesUs),
      {2000, 2000 + framePassesUs, true, framePassesUs, framePasses}}},
    {"a frame shows what changed during it, at the time it is due",
     {{2000, 0, true, 2000},
      Woke(2000),
      {2000, 2000, false, none, 4},
      {2000, 2010, true, 2000 + framePassesUs - 2010, framePasses - 4}}},
    {"a loop far ahead with nothing to show sleeps off what it owes",
     {{2000, 0, false, TFramePacer::leadUs, 500},
      Woke(TFramePacer::leadUs),
      {2000, TFramePacer::leadUs, false, none, 10}}},
    // A sleep that overran (a coarse clock, a busy machine) is made up by passes that do not
    // sleep until the loop is back on time.
    {"a loop a little behind catches up",
     {{2000, 0, true, 2000},
      Woke(10'000),
      {2000, 10'000, false, none, 4},
      {2000, 10'000, true, framePassesUs - 8000, framePasses - 4}}},
    {"a loop far behind starts again from now",
     {{2000, 0, true, 2000}, Woke(2000), {2000, 1'000'000, true, 2000}}},
    // A key or a signal ends the sleep at once; the time still owed then is given up, so the
    // next frame is a whole frame after the key.
    {"a sleep cut short gives up the rest of the time owed",
     {{2000, 0, true, 2000},
      Woke(2000),
      {2000, 2000, true, framePassesUs, framePasses},
      Woke(5000, true),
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
        if (step.WokeAt >= 0) {
            pacer.Woke(step.WokeAt, step.Early);
            continue;
        }
        for (int i = 1; i <= step.Repeat; ++i) {
            SCOPED_TRACE("wait " + std::to_string(i));
            pacer.Owe(step.OweUs, step.NowUs);
            EXPECT_EQ(pacer.SleepUs(step.NowUs, step.Changes),
                      i == step.Repeat ? step.Sleep : none);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, FramePacerTest, testing::ValuesIn(pacerCases),
                         [](const testing::TestParamInfo<TPacerCase>& param) {
                             return TestName(param.param.Name);
                         });

}  // namespace
