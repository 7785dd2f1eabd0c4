// Idle seconds are changes of the second after the last input, in the phase the clock's second
// had at that input: with a pop-up time of 5 the saver comes at the sixth change after the
// input, wherever in its second the input came, and a pass that something else brings just
// after the fifth change (a resize on the desktop, a key in an open menu, neither of which
// counts as use) does not bring it early.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "platform/menus/menu_box.h"
#include "tests/app/saver_app_fixture.h"
#include "tests/support/test_name.h"

namespace {

struct TPhaseCase {
    const char* Sentence;
    // The time of day's hundredths at the start, so that its seconds change at other moments
    // of the monotonic clock than its whole seconds.
    int StartHundredths;
    // The key that starts the count, this long after the first change of the second.
    int64_t KeyAfterChangeMs;
    // The File menu is opened just after the key, and the pass comes from a key in it.
    bool MenuOpen;
    // The pass that is no use, this long after the fifth change after the key.
    int64_t PassAfterFifthMs;
};

const TPhaseCase phases[] = {
    {"a key just after a change, a resize just after the fifth", 0, 3, false, 5},
    {"a key at the change itself, a resize at the fifth", 0, 0, false, 0},
    {"a key at the change itself, a resize just after the fifth", 0, 0, false, 2},
    {"a key mid-second, a resize late after the fifth", 0, 500, false, 450},
    {"a key just before a change, a resize just after the fifth", 0, 990, false, 5},
    {"a clock out of phase with the monotonic one", 37, 3, false, 5},
    {"a clock a hundredth from its change at the start", 99, 1, false, 1},
    {"a key in the open menu at five seconds and a fifth", 0, 0, true, 200},
    {"a key in the open menu just after the fifth change", 0, 4, true, 6},
    {"a key in the open menu, the clock out of phase", 63, 7, true, 3},
};

// Failures name the case, not its bytes.
void PrintTo(const TPhaseCase& c, std::ostream* out) {
    *out << c.Sentence;
}

class SaverAppPhaseTest : public ::testing::TestWithParam<TPhaseCase> {};

TEST_P(SaverAppPhaseTest, Sixth) {
    const TPhaseCase& c = GetParam();
    SCOPED_TRACE(c.Sentence);
    THarness h;
    h.Services.SetTimeOfDay(12, 0, 0, c.StartHundredths);
    TSaverApp app(h.Driver);
    const auto up = [&app] { return dynamic_cast<TScreenSaver*>(app.First()) != nullptr; };

    const int64_t firstChangeMs = 1000 - int64_t{c.StartHundredths} * 10;
    const int64_t keyMs = firstChangeMs + c.KeyAfterChangeMs;
    const int64_t fifthMs = firstChangeMs + 5000, sixthMs = firstChangeMs + 6000;
    const int64_t passMs = fifthMs + c.PassAfterFifthMs;
    bool menuOpen = !c.MenuOpen, upAfterPass = true, upBeforeSixth = true, upAtSixth = false;

    h.Driver.Advance(keyMs);
    h.Driver.Type("a");  // no view takes it: the count starts again
    constexpr int64_t menuAfterKeyMs = 50;
    if (c.MenuOpen) {
        h.Driver.Advance(menuAfterKeyMs);
        h.Driver.Key(kbAltF);
    }
    h.Driver.Advance(passMs - keyMs - (c.MenuOpen ? menuAfterKeyMs : 0));
    if (c.MenuOpen) {
        h.Driver.Key(kbDown);
    } else {
        h.Driver.ResizeTo(100, 30);
    }
    h.Driver.Advance(1);
    h.Driver.Then([&] {
        upAfterPass = up();
        if (c.MenuOpen) menuOpen = dynamic_cast<TMenuBox*>(app.First()) != nullptr;
    });
    h.Driver.Advance(sixthMs - 1 - (passMs + 1));
    h.Driver.Then([&] { upBeforeSixth = up(); });
    // The time of day tells the phase of its second to a hundredth, so the count's change may
    // come up to a hundredth after the clock's, never before it.
    h.Driver.Advance(1 + 10);
    h.Driver.Then([&] { upAtSixth = up(); });
    app.Run();

    EXPECT_TRUE(menuOpen);
    EXPECT_FALSE(upAfterPass) << "the saver came at the fifth change";
    EXPECT_FALSE(upBeforeSixth) << "the saver came before the sixth change, at " << sixthMs;
    EXPECT_TRUE(upAtSixth) << "the saver did not come within a hundredth of the sixth change, at "
                           << sixthMs;
}

INSTANTIATE_TEST_SUITE_P(, SaverAppPhaseTest, ::testing::ValuesIn(phases),
                         [](const ::testing::TestParamInfo<TPhaseCase>& param) {
                             // What "SaverAppPhaseTest.Sixth/" leaves of a name's 57
                             // characters, and enough to tell the resizes apart.
                             return TestName(param.param.Sentence, 32);
                         });

}  // namespace
