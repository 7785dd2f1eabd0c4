// The time of day jumping back an hour, forward a day, across midnight and across the hour,
// either way, at any moment of the idle count or while the saver runs: the saver never comes
// up before five seconds without input, always comes up within seven, and the loop keeps
// waiting between passes rather than spinning.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "tests/reliability/reliability_app.h"

namespace {

constexpr int64_t second = 1000, minute = 60 * second, hour = 60 * minute, day = 24 * hour;

struct TJump {
    const char* Name;
    int Hour, Minute, Second;  // the time of day at the start
    int64_t JumpMs;
};

const TJump jumps[] = {
    {"Back1h", 12, 30, 0, -hour},
    {"Fwd1h", 12, 30, 0, hour},
    {"Fwd1day", 12, 30, 0, day},
    {"Back1day", 12, 30, 0, -day},
    {"FwdOverMidnight", 23, 59, 50, 20 * second},
    {"BackOverMidnight", 0, 0, 5, -20 * second},
    {"IntoMidnight", 23, 59, 58, 0},
    {"FwdOverTheHour", 12, 59, 50, 20 * second},
    {"BackOverTheHour", 13, 0, 5, -20 * second},
    {"IntoTheHour", 12, 59, 58, 0},
    {"Back1s", 12, 30, 0, -second},
    {"Back500ms", 12, 30, 0, -second / 2},
    {"Fwd500ms", 12, 30, 0, second / 2},
    {"Back30min", 12, 30, 0, -30 * minute},
    {"Fwd30min700ms", 12, 30, 0, 30 * minute + 700},
    {"Back59min59s", 12, 30, 0, -(hour - second)},
    {"Fwd59min59s", 12, 30, 0, hour - second},
};

struct TMoment {
    const char* Name;
    int64_t AtMs;     // when the clock jumps
    bool WhileSaver;  // the saver runs then; a key ends it half a second later
};

const TMoment moments[] = {
    {"AfterInput", 300, false},
    {"MidCount", 2500, false},
    {"BeforeSaver", 5500, false},
    {"InSaver", 6500, true},
};

constexpr int64_t sampleMs = 50;
constexpr int64_t earliestMs = 5000, latestMs = 7000;

using TJumpParam = std::tuple<int, int>;

class ClockJumpTest : public ::testing::TestWithParam<TJumpParam> {};

TEST_P(ClockJumpTest, SaverOnTime) {
    const TJump& jump = jumps[std::get<0>(GetParam())];
    const TMoment& moment = moments[std::get<1>(GetParam())];
    THarness h;
    h.Services.SetTimeOfDay(jump.Hour, jump.Minute, jump.Second);
    auto app = std::make_unique<TSaverApp>(h.Driver);

    int64_t lastInputMs = 0;
    int waitsAtJump = 0;
    h.Driver.Advance(moment.AtMs);
    h.Driver.Then([&] {
        ASSERT_EQ(SaverShowing(*app), moment.WhileSaver);
        h.Services.JumpTimeOfDay(jump.JumpMs);
        waitsAtJump = h.Driver.Waits();
    });
    if (moment.WhileSaver) {
        h.Driver.Advance(500);
        h.Driver.Key(kbEnter);
        lastInputMs = moment.AtMs + 500;
        h.Driver.Then([&] { ASSERT_FALSE(SaverShowing(*app)); });
    }
    // Looks every 50 ms from then on; the first look that finds the saver ends the run.
    int64_t upAtMs = -1;
    int waitsUntilUp = 0;
    for (int64_t t = h.Services.NowUs() / 1000; t <= lastInputMs + latestMs + 2 * sampleMs;
         t += sampleMs) {
        h.Driver.Then([&] {
            if (upAtMs >= 0 || !SaverShowing(*app)) return;
            upAtMs = h.Services.NowUs() / 1000;
            waitsUntilUp = h.Driver.Waits() - waitsAtJump;
            h.Driver.Key(kbEnter);
            h.Driver.CloseInput();
        });
        h.Driver.Advance(sampleMs);
    }
    app->Run();

    ASSERT_GE(upAtMs, 0) << "the saver never came up";
    // A look sees what the last idle pass left, up to one sample late.
    EXPECT_GT(upAtMs, lastInputMs + earliestMs);
    EXPECT_LE(upAtMs, lastInputMs + latestMs + sampleMs);
    // One wait for each change of the second, and a few for the input.
    const int64_t seconds = (upAtMs - moment.AtMs) / 1000 + 1;
    EXPECT_LE(waitsUntilUp, 2 * seconds + 4);
}

INSTANTIATE_TEST_SUITE_P(, ClockJumpTest,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(jumps))),
                                            ::testing::Range(0,
                                                             static_cast<int>(std::size(moments)))),
                         [](const ::testing::TestParamInfo<TJumpParam>& param) {
                             return std::string(jumps[std::get<0>(param.param)].Name) + "_" +
                                    moments[std::get<1>(param.param)].Name;
                         });

}  // namespace
