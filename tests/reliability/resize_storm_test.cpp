// A thousand resizes between 1 x 1 and 300 x 100 while the main screen, an open menu, the
// dialog or the saver shows: the program follows every one (the menu closes at the first),
// and once what was open is closed, the screen is exactly what a fresh start at the last size
// shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/keys.h"
#include "tests/reliability/reliability_app.h"

namespace {

struct TStormCase {
    const char* Name;
    std::function<void(THeadlessDriver&)> Open;  // brings it up
    bool (*showing)(TSaverApp&);                 // before the storm
    bool (*during)(TSaverApp&);                  // after each resize
    std::vector<TKeyCode> Close;                 // the keys that close it
};

bool MainScreen(TSaverApp& app) {
    return !SaverShowing(app) && !MenuShowing(app) && !DialogShowing(app);
}

const TStormCase stormCases[] = {
    {"MainScreen", [](THeadlessDriver&) {}, MainScreen, MainScreen, {}},
    {"OpenMenu", [](THeadlessDriver& d) { d.Key(kbAltF); }, MenuShowing, MainScreen, {}},
    {"Dialog",
     [](THeadlessDriver& d) {
         d.Key(kbAltF);
         d.Type("s");
     },
     DialogShowing,
     DialogShowing,
     {kbEsc}},
    {"Saver", [](THeadlessDriver& d) { d.Advance(6010); }, SaverShowing, SaverShowing, {kbEnter}},
};

const TPoint lastSizes[] = {{80, 25}, {1, 1}, {300, 100}, {37, 11}};

constexpr int resizes = 1000;

// Sizes spread over the whole range, the corners included, the same on every run.
TPoint StormSize(int i, uint32_t& seed) {
    static constexpr TPoint corners[] = {{1, 1}, {300, 100}, {1, 100}, {300, 1}, {2, 2}};
    if (i % 50 < 5) return corners[i % 50];
    seed = seed * 1664525u + 1013904223u;
    return {static_cast<int>(seed >> 8) % 300 + 1, static_cast<int>(seed >> 20) % 100 + 1};
}

using TStormParam = std::tuple<int, int>;  // case, last size

class ResizeStormTest : public ::testing::TestWithParam<TStormParam> {};

TEST_P(ResizeStormTest, EndsAsAFreshStart) {
    const TStormCase& c = stormCases[std::get<0>(GetParam())];
    const TPoint last = lastSizes[std::get<1>(GetParam())];
    std::string after;
    TTimeOfDay now;
    int followed = 0;
    {
        THarness h;
        auto app = std::make_unique<TSaverApp>(h.Driver);
        c.Open(h.Driver);
        h.Driver.Then([&] { ASSERT_TRUE(c.showing(*app)); });
        uint32_t seed = 12345;
        for (int i = 0; i < resizes; ++i) {
            const TPoint size = i + 1 == resizes ? last : StormSize(i, seed);
            h.Driver.ResizeTo(size.X, size.Y);
            h.Driver.Then([&, size, i] {
                SCOPED_TRACE("resize " + std::to_string(i) + " to " + std::to_string(size.X) +
                             " x " + std::to_string(size.Y));
                ASSERT_EQ(h.Driver.Screen().Size(), size);
                ASSERT_EQ(app->Size, size);
                ASSERT_TRUE(c.during(*app));
                // The saver keeps covering the whole screen.
                if (SaverShowing(*app)) {
                    ASSERT_EQ(app->First()->Size, size);
                }
                ++followed;
            });
        }
        for (TKeyCode key : c.Close) h.Driver.Key(key);
        h.Driver.Then([&] {
            ASSERT_TRUE(MainScreen(*app));
            now = h.Services.GetTime();
            after = ScreenDump(h.Driver);
        });
        app->Run();
        EXPECT_TRUE(h.Driver.ScriptDone());
    }
    EXPECT_EQ(followed, resizes);
    // Only one application may exist at a time, so the fresh start comes after the storm.
    EXPECT_EQ(DumpDifferences(after, FreshScreen(last, now)), "");
}

INSTANTIATE_TEST_SUITE_P(
    , ResizeStormTest,
    ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(stormCases))),
                       ::testing::Range(0, static_cast<int>(std::size(lastSizes)))),
    [](const ::testing::TestParamInfo<TStormParam>& param) {
        const TPoint last = lastSizes[std::get<1>(param.param)];
        return std::string(stormCases[std::get<0>(param.param)].Name) + "_To" +
               std::to_string(last.X) + "x" + std::to_string(last.Y);
    });

}  // namespace
