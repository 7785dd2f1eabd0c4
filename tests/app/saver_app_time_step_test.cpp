// Steps of the time of day, as a clock set by hand or by a time service makes them: the saver
// still comes at the change of the second that makes more than PopUpAfter of them since the
// last input, counted on the monotonic clock in the phase the clock's second had at that
// input, and so at the moment it would have come without the step; the clock still shows the
// time of day. A step by a fraction of a second moves the clock's changes, not the count's.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "displays/clock_display.h"
#include "tests/app/saver_app_fixture.h"

namespace {

constexpr int64_t second = 1000, hour = 3600 * second;

struct TStep {
    const char* Name;
    int64_t StepMs;
};

const TStep steps[] = {
    {"Fwd1s", second},
    {"Back1s", -second},
    {"Fwd3s", 3 * second},
    {"Back3s", -3 * second},
    {"Fwd30s", 30 * second},
    {"Back30s", -30 * second},
    {"Fwd10min", 600 * second},
    {"Fwd1h", hour},
    {"Back1h", -hour},
    // Set to a whole second, as a clock set by hand is: the seconds then change at another
    // moment of the monotonic clock.
    {"Fwd3s250ms", 3 * second + 250},
    {"Back30s750ms", -30 * second - 750},
    {"Fwd3s750ms", 3 * second + 750},
    {"Fwd10min500ms", 600 * second + 500},
    {"Fwd10min900ms", 600 * second + 900},
    {"Back1h100ms", -hour - 100},
};

// When the clock is stepped, after the last key at 1.3 s; the clock's second changes on the
// whole seconds of the monotonic clock until then.
const struct TMoment {
    const char* Name;
    int64_t AtMs;
} moments[] = {
    {"AtTheChange", 2000}, {"JustAfter", 2010},   {"MidSecond", 2500},
    {"JustBefore", 2990},  {"LateInCount", 5990},
};

constexpr int64_t lastKeyMs = 1300;

// The monotonic time of the first change of the clock's second after afterMs, when the time
// of day runs stepMs off the monotonic clock.
int64_t NextChangeOfTheSecond(int64_t afterMs, int64_t stepMs) {
    int64_t t = afterMs + 1;
    while (((t + stepMs) % second + second) % second != 0) ++t;
    return t;
}

std::string ClockText(TFakeServices& services) {
    const TTimeOfDay now = services.GetTime();
    TClockDisplay clock(TRect(0, 0, 9, 1));
    return clock.TimeToText(now.Hour, now.Minute, now.Second) + " ";
}

using TStepParam = std::tuple<int, int>;

class SaverAppTimeStepTest : public ::testing::TestWithParam<TStepParam> {};

TEST_P(SaverAppTimeStepTest, SamePass) {
    const TStep& step = steps[std::get<0>(GetParam())];
    const TMoment& moment = moments[std::get<1>(GetParam())];
    THarness h;
    h.Services.SetTimeOfDay(12, 30, 0);
    TSaverApp app(h.Driver);
    const auto up = [&app] { return dynamic_cast<TScreenSaver*>(app.First()) != nullptr; };

    // The saver's pass: the sixth change of the second after the key, as the clock had it.
    const int64_t expectedMs = NextChangeOfTheSecond(lastKeyMs + 5 * second, 0);
    const int64_t stepAt = std::min(moment.AtMs, expectedMs - 1);
    bool upBefore = true, upAt = false;
    std::string clockBefore, expectedClock;

    h.Driver.Advance(lastKeyMs);
    h.Driver.Type("a");  // no view takes it: the count starts again
    h.Driver.Advance(stepAt - lastKeyMs);
    h.Driver.Then([&] { h.Services.JumpTimeOfDay(step.StepMs); });
    h.Driver.Advance(expectedMs - 1 - stepAt);
    h.Driver.Then([&] {
        upBefore = up();
        clockBefore = h.Driver.TextAt(71, 0, 9);
        expectedClock = ClockText(h.Services);
    });
    h.Driver.Advance(2);
    h.Driver.Then([&] { upAt = up(); });
    app.Run();

    EXPECT_FALSE(upBefore) << "the saver came before " << expectedMs << " ms";
    EXPECT_TRUE(upAt) << "the saver did not come at " << expectedMs << " ms";
    EXPECT_EQ(clockBefore, expectedClock);
}

INSTANTIATE_TEST_SUITE_P(, SaverAppTimeStepTest,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(steps))),
                                            ::testing::Range(0,
                                                             static_cast<int>(std::size(moments)))),
                         [](const ::testing::TestParamInfo<TStepParam>& param) {
                             return std::string(steps[std::get<0>(param.param)].Name) + "_" +
                                    moments[std::get<1>(param.param)].Name;
                         });

// Four steps of half a minute, back and forth, while a pop-up time of ten seconds runs out.
TEST(SaverAppTimeStepsTest, RepeatedStepsNeitherHurryNorHoldIt) {
    THarness h;
    h.Services.SetTimeOfDay(9, 15, 0);
    TSaverApp app(h.Driver);
    app.PopUpAfter = 10;
    const auto up = [&app] { return dynamic_cast<TScreenSaver*>(app.First()) != nullptr; };
    const struct {
        int64_t AtMs, StepMs;
    } jumps[] = {{2100, 30 * second},
                 {4650, -30 * second - 400},
                 {7020, 30 * second + 150},
                 {9990, -30 * second}};
    int64_t t = lastKeyMs;
    h.Driver.Advance(lastKeyMs);
    h.Driver.Type("a");
    for (const auto& jump : jumps) {
        h.Driver.Advance(jump.AtMs - t);
        h.Driver.Then([&h, stepMs = jump.StepMs] { h.Services.JumpTimeOfDay(stepMs); });
        t = jump.AtMs;
    }
    const int64_t expectedMs = NextChangeOfTheSecond(lastKeyMs + 10 * second, 0);
    bool upBefore = true, upAt = false;
    h.Driver.Advance(expectedMs - t);
    h.Driver.Then([&] { upBefore = up(); });
    h.Driver.Advance(1);
    h.Driver.Then([&] { upAt = up(); });
    app.Run();
    EXPECT_FALSE(upBefore);
    EXPECT_TRUE(upAt);
}

}  // namespace
