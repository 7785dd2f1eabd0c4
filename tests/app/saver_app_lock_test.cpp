// The program as a lock, with a fake authenticator: the saver at once, the box at a key or
// mouse event, only the right password ending it, a pause of at least a second after each
// refusal with the system's message after it, the box going after a while without input, and
// no key, click, paste, resize or stop getting past it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "auth/testing/fake_authenticator.h"
#include "displays/heap_display.h"
#include "saver/lock_dialog.h"
#include "tests/app/saver_app_fixture.h"
#include "tests/support/test_name.h"
#include "tests/support/text_keys.h"

namespace {

// The literals "right pw\r" and "right pwx" in the cases below, and "right" followed by " pw" in
// the resize test, repeat this text, so it cannot change alone.
constexpr char rightPassword[] = "right pw";

// One scripted run. The helpers queue input on the driver and nothing happens until RunLock plays
// the script, so Box, SaverUp, Message and NothingOfTheDesktop tell something about the lock only
// from inside a check queued with At. What such a check writes to must outlive RunLock.
class TLockRun {
  public:
    explicit TLockRun(int width = 80, int height = 25)
        : h(width, height), app(h.Driver), lock("alice", rightPassword) {}

    // With pasted set the characters reach the box marked as a paste, and a line break among them
    // does not send the password.
    void Type(std::string_view text, bool pasted = false) {
        for (const TEvent& event : TextKeys(text, pasted)) h.Driver.Input(event);
    }
    // A key that brings the box up; the saver takes it.
    void Wake() { h.Driver.Key(kbEsc); }
    // Enter goes as a key of its own, never as part of a paste, since the box sends only on an
    // Enter that is not pasted.
    void Send(std::string_view password) {
        Type(password);
        h.Driver.Key(kbEnter);
    }
    // Null whenever something other than the box is in front, the saver included.
    TLockDialog* Box() const { return dynamic_cast<TLockDialog*>(app.First()); }
    bool SaverUp() const { return dynamic_cast<TScreenSaver*>(app.First()) != nullptr; }
    void At(std::function<void()> check) { h.Driver.Then(std::move(check)); }
    std::string Message() const {
        TLockDialog* box = Box();
        return box != nullptr ? box->Message->Text : "(no box)";
    }
    // The whole screen holds nothing of the desktop, the menu bar or the status line.
    bool NothingOfTheDesktop() const {
        const std::string screen = h.Screen();
        return screen.find("░") == std::string::npos && screen.find("File") == std::string::npos &&
               screen.find("Alt-X") == std::string::npos;
    }
    int64_t Now() const { return h.Services.NowUs() / 1000; }

    // The order matters: members are built from the top down, and app takes the driver out of h.
    THarness h;
    TSaverApp app;
    TFakeAuthenticator lock;
};

TEST(SaverAppLockTest, TheSaverFirstThenTheBoxNamingTheUser) {
    TLockRun run;
    // All start as false, so a check the script never reaches fails the test too.
    bool saverFirst = false, boxAfterKey = false, clean = false;
    std::string title, label, field;
    // Three seconds without input, in which the saver must stay in front by itself.
    run.h.Driver.Advance(3000);
    run.At([&] { saverFirst = run.SaverUp() && run.NothingOfTheDesktop(); });
    run.Wake();
    run.h.Driver.Advance(100);
    run.At([&] {
        boxAfterKey = run.Box() != nullptr;
        clean = run.NothingOfTheDesktop();
        // The box is 44 x 8, centred: (18, 8) to (62, 16).
        title = run.h.Driver.TextAt(18, 8, 44);
        // The box starts at (18, 8) and the label's text at its column 3, row 2, hence (21, 10).
        // "Password for alice:" is 19 characters, and the 20th must be blank.
        label = run.h.Driver.TextAt(21, 10, 20);
        // The field spans columns 3 to 40 of the box on its row 3: 38 cells from (21, 11), all
        // blank as nothing has been typed yet.
        field = run.h.Driver.TextAt(21, 11, 38);
    });
    run.Send(rightPassword);
    EXPECT_TRUE(run.app.RunLock(run.lock));
    EXPECT_TRUE(saverFirst);
    EXPECT_TRUE(boxAfterKey);
    EXPECT_TRUE(clean);
    EXPECT_NE(title.find(" Locked "), std::string::npos) << title;
    EXPECT_EQ(label, "Password for alice: ");
    EXPECT_EQ(field, std::string(38, ' '));
    EXPECT_EQ(run.lock.Tried, (std::vector<std::string>{rightPassword}));
    // It returned at the answer: nothing was left of the script.
    EXPECT_TRUE(run.h.Driver.ScriptDone());
    // Neither the saver nor the box may be left in front once the lock has returned.
    EXPECT_EQ(run.app.First(), static_cast<TView*>(run.app.HeapDisplay));
    EXPECT_TRUE(run.app.CanSuspend);
}

TEST(SaverAppLockTest, AUtf8PasswordWithSpacesIsSentAsTyped) {
    TLockRun run;
    // Blanks next to sequences of two and three bytes. The password must arrive byte for byte,
    // without the conversion to code page 437 that text shown in the box goes through.
    const std::string password = "gr\xC3\xBC\xC3\x9F dich \xE2\x98\x83 \xE4\xB8\xAD";
    TFakeAuthenticator lock("alice", password);
    run.Wake();
    run.Send(password);
    EXPECT_TRUE(run.app.RunLock(lock));
    EXPECT_EQ(lock.Tried, (std::vector<std::string>{password}));
}

// Input that must not end the lock, given with the box open; the right password then still
// works and is the only thing checked besides what the case sends itself.
struct TAttackCase {
    const char* Name;
    std::function<void(TLockRun&)> Input;
    // What the authenticator must have been asked by the case's own input, in order; empty when
    // that input may not cause a check.
    std::vector<std::string> Tried;  // before the right password
};

// The repeating alphabet makes a shorter result the beginning of any longer one, so Big(capacity)
// is just what a field that keeps the first characters holds after a longer paste.
std::string Big(std::size_t n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i) text += static_cast<char>('a' + i % 26);
    return text;
}

// Each Input only adds to the script, at a point where the box is open and its field empty. It
// must leave the field empty again, or the right password sent afterwards would be appended to the
// rest.
const TAttackCase attackCases[] = {
    {"Ctrl-C", [](TLockRun& r) { r.h.Driver.Key(kbCtrlC); }, {}},
    {"Ctrl-Z", [](TLockRun& r) { r.h.Driver.Key(kbCtrlZ); }, {}},
    {"Ctrl-backslash", [](TLockRun& r) { r.h.Driver.Key(0x2B1C); }, {}},
    {"Ctrl-D", [](TLockRun& r) { r.h.Driver.Key(kbCtrlD); }, {}},
    {"Alt-X", [](TLockRun& r) { r.h.Driver.Key(kbAltX); }, {}},
    {"Esc", [](TLockRun& r) { r.h.Driver.Key(kbEsc); }, {}},
    {"F10 then Enter", [](TLockRun& r) { r.h.Driver.Key(kbF10); }, {}},
    {"Alt-F4 and Ctrl-F4",
     [](TLockRun& r) {
         r.h.Driver.Key(kbAltF4);
         r.h.Driver.Key(kbCtrlF4);
     },
     {}},
    {"a click on the frame's corner",
     [](TLockRun& r) {
         // Column 2 of the box's top row, on a frame whose window has all its Flags off.
         r.h.Driver.Click({20, 8});
     },
     {}},
    {"a click outside the box",
     [](TLockRun& r) {
         r.h.Driver.Click({2, 2});
     },
     {}},
    {"a drag of the frame",
     [](TLockRun& r) {
         r.h.Driver.Mouse(evMouseDown, {30, 8});
         r.h.Driver.Mouse(evMouseMove, {5, 3});
         r.h.Driver.Mouse(evMouseUp, {5, 3});
     },
     {}},
    {"a press whose release never comes",
     [](TLockRun& r) {
         // Inside the field, on its row 11. The keys that follow must still get through although
         // the button is never let go.
         r.h.Driver.Mouse(evMouseDown, {40, 11});
     },
     {}},
    {"the wheel",
     [](TLockRun& r) {
         TEvent turn = TEvent::MouseAt(evMouseMove, {40, 11}, 0);
         turn.Mouse.Wheel = 1;
         r.h.Driver.Input(turn);
     },
     {}},
    {"commands that end dialogs",
     [](TLockRun& r) {
         // Put from within the run, so that the commands meet the open box. Its Valid accepts only
         // cmUnlocked and cmLockBoxTimeout, and those only once they have really come about.
         r.At([&r] {
             for (uint16_t command : {cmOK, cmCancel, cmClose, cmQuit, cmYes, cmNo})
                 r.app.PutEvent(TEvent::Command(evCommand, command));
         });
         r.h.Driver.Advance(50);
     },
     {}},
    {"a stop and continue", [](TLockRun& r) { r.h.Driver.Resume(); }, {}},
    {"resizes",
     [](TLockRun& r) {
         // Smaller than the box, far larger, then back to the size the other cases use.
         r.h.Driver.ResizeTo(1, 1);
         r.h.Driver.ResizeTo(300, 100);
         r.h.Driver.ResizeTo(80, 25);
     },
     {}},
    {"a pasted password with its line break sends nothing",
     [](TLockRun& r) {
         r.Type("right pw\r", true);
         // The paste stays in the field unsent. Without Ctrl-U the next try would be "right
         // pwright pw".
         r.h.Driver.Key(kbCtrlU);
     },
     {}},
    {"terminal strings pasted into the field",
     [](TLockRun& r) {
         // The control characters are dropped and the printable rest is kept, so the Enter after
         // the paste sends "[6n]52;c;?[?1049l[201~".
         r.Type("\x1B[6n\x1B]52;c;?\x07\x1B[?1049l\x1B[201~", true);
         r.h.Driver.Key(kbEnter);
     },
     {"[6n]52;c;?[?1049l[201~"}},
    {"a paste longer than the field",
     [](TLockRun& r) {
         r.Type(Big(100'000), true);
         r.h.Driver.Key(kbEnter);
     },
     {Big(TPasswordLine::capacity)}},
    {"the right password with one letter more",
     [](TLockRun& r) { r.Send("right pwx"); },
     {"right pwx"}},
    {"an empty password", [](TLockRun& r) { r.h.Driver.Key(kbEnter); }, {""}},
    {"a wrong password", [](TLockRun& r) { r.Send("wrong"); }, {"wrong"}},
};

class SaverAppLockAttackTest : public testing::TestWithParam<TAttackCase> {};

// Opens the box, plays the case's input, looks at the screen, and then unlocks with the right
// password. The list of tries is compared whole, so an extra, missing or altered try fails as well
// as a lock that ended early.
TEST_P(SaverAppLockAttackTest, Holds) {
    const TAttackCase& c = GetParam();
    SCOPED_TRACE(c.Name);
    TLockRun run;
    run.Wake();
    run.h.Driver.Advance(100);
    c.Input(run);
    // Past any pause a refusal brings.
    run.h.Driver.Advance(1500);
    bool locked = false, clean = false;
    // No count can be -1, so the comparison with 0 also shows that the check ran.
    int suspends = -1;
    run.At([&] {
        locked = run.Box() != nullptr || run.SaverUp();
        clean = run.NothingOfTheDesktop();
        suspends = run.h.Driver.Suspends();
    });
    // The box may have gone (a resize to 1 x 1 keeps it, the timeout does not come): a key
    // brings it back either way, and is not typed.
    run.Wake();
    run.h.Driver.Advance(100);
    run.Send(rightPassword);
    EXPECT_TRUE(run.app.RunLock(run.lock));
    EXPECT_TRUE(locked);
    EXPECT_TRUE(clean);
    EXPECT_EQ(suspends, 0);
    std::vector<std::string> tried = c.Tried;
    tried.emplace_back(rightPassword);
    EXPECT_EQ(run.lock.Tried, tried);
}

// The names become test names, so each case needs a Name that stays distinct after TestName has
// turned it into one.
INSTANTIATE_TEST_SUITE_P(, SaverAppLockAttackTest, testing::ValuesIn(attackCases),
                         [](const testing::TestParamInfo<TAttackCase>& param) {
                             return TestName(param.param.Name);
                         });

// The check comes about 1 ms after Enter and the pause runs for 1000 ms from it. The looks at 20,
// 980 and 1020 ms therefore fall just after the check, just before the end of the pause and just
// after it.
TEST(SaverAppLockTest, ARefusalShowsAfterASecondAndEmpties) {
    TLockRun run;
    std::string justAfter, before, after;
    int64_t checkedAt = 0;
    run.lock.OnCheck = [&] { checkedAt = run.Now(); };
    run.Wake();
    run.Send("wrong");
    run.h.Driver.Advance(20);
    run.At([&] { justAfter = run.Message(); });
    // Typed during the pause: dropped.
    run.Type("lost");
    run.h.Driver.Advance(960);
    run.At([&] { before = run.Message(); });
    run.h.Driver.Advance(40);
    run.At([&] { after = run.Message(); });
    run.Send(rightPassword);
    EXPECT_TRUE(run.app.RunLock(run.lock));
    EXPECT_EQ(justAfter, "Checking...");
    EXPECT_EQ(before, "Checking...");
    EXPECT_EQ(after, "Wrong password.");
    EXPECT_EQ(run.lock.Tried, (std::vector<std::string>{"wrong", rightPassword}));
}

TEST(SaverAppLockTest, FloodedTriesComeASecondApartAtLeast) {
    SCOPED_TRACE("wrong passwords sent every 50 ms for six seconds: five tries take four seconds");
    TLockRun run;
    std::vector<int64_t> checks;
    run.lock.OnCheck = [&] { checks.push_back(run.Now()); };
    run.Wake();
    // 120 rounds of 50 ms make six seconds. After a check near 0 ms the pause ends near 1001, and
    // the next whole word comes at 1050, so checks fall about 1050 ms apart: six in the flood and
    // a seventh for the right password.
    for (int i = 0; i < 120; ++i) {
        run.Send("guess");
        run.h.Driver.Advance(50);
    }
    // Longer than a pause, so that the right password is not dropped with the flood's last words.
    run.h.Driver.Advance(1100);
    run.Send(rightPassword);
    EXPECT_TRUE(run.app.RunLock(run.lock));
    ASSERT_GE(checks.size(), 6u);
    EXPECT_LE(checks.size(), 8u);
    for (std::size_t i = 1; i < checks.size(); ++i) EXPECT_GE(checks[i] - checks[i - 1], 1000);
    // Five checks have four pauses between them.
    EXPECT_GE(checks[4] - checks[0], 4000);
}

TEST(SaverAppLockTest, TheSystemsDelayAndMessagesAreKept) {
    // Answer is what the fake returns for the wrong password, its delay in microseconds: 2'500'000
    // gives 2500 ms, while 300'000 gives 300 ms and is raised to 1000. In the UTF-8 case the
    // three-byte dash becomes one '?' and the escape character a blank.
    const struct {
        const char* Name;
        TAuthResult Answer;
        int64_t PauseMs;
        std::string Message;
        // What the authenticator says of the way out, where it could not tell beforehand.
        std::string Elsewhere;
    } cases[] = {
        {"a longer delay asked for",
         {TAuthResult::TKind::Refused, {}, 2'500'000},
         2500,
         "Wrong password.",
         ""},
        {"a shorter one is a second still",
         {TAuthResult::TKind::Refused, {}, 300'000},
         1000,
         "Wrong password.",
         ""},
        {"the system's message in UTF-8 and with controls",
         {TAuthResult::TKind::Refused, {"Konto gesperrt \xE2\x80\x93 3\x1B[2J"}, 0},
         1000,
         "Wrong password. Konto gesperrt ? 3 [2J",
         ""},
        {"an error",
         {TAuthResult::TKind::Error, {"Authentication service cannot retrieve"}, 0},
         1000,
         "The password could not be checked: Authentication service cannot retrieve",
         ""},
        {"a right password on an account that may not be used says why",
         {TAuthResult::TKind::AccountRefused, {"User account has expired"}, 0},
         1000,
         "The account is refused: User account has expired",
         ""},
        {"a refusal where no one knew whether a password can open it says the way out",
         {TAuthResult::TKind::Refused, {"pam says"}, 0},
         1000,
         "Wrong password. Elsewhere: kill 42 ends the lock. pam says",
         "Elsewhere: kill 42 ends the lock."},
        {"the way out is never said for an error",
         {TAuthResult::TKind::Error, {"down"}, 0},
         1000,
         "The password could not be checked: down",
         "Elsewhere: kill 42 ends the lock."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TLockRun run;
        run.lock.Answer = c.Answer;
        run.lock.Elsewhere = c.Elsewhere;
        std::string before, after;
        run.Wake();
        run.Send("wrong");
        // Looks 20 ms before the expected end of the pause and, after 40 ms more, 20 ms past it,
        // which pins its length from both sides.
        run.h.Driver.Advance(c.PauseMs - 20);
        run.At([&] { before = run.Message(); });
        run.h.Driver.Advance(40);
        run.At([&] { after = run.Message(); });
        run.Send(rightPassword);
        EXPECT_TRUE(run.app.RunLock(run.lock));
        EXPECT_EQ(before, "Checking...");
        EXPECT_EQ(after, c.Message);
    }
}

TEST(SaverAppLockTest, TheBoxGoesAfter30sForgettingTheField) {
    TLockRun run;
    bool boxBefore = false, saverAfter = false, dotsAfter = false;
    run.Wake();
    run.Type("half typ");
    // The 30 seconds count from the last key, so the box must still be there at 29,900 ms and gone
    // at 30,100.
    run.h.Driver.Advance(29'900);
    run.At([&] { boxBefore = run.Box() != nullptr; });
    run.h.Driver.Advance(200);
    run.At([&] { saverAfter = run.SaverUp(); });
    // At 2 ms a pass this is about 1500 passes, and with one dot in 30 passes about 50 dots,
    // enough to find one.
    run.h.Driver.Advance(3000);
    run.At([&] {
        dotsAfter = run.h.Screen().find("·") != std::string::npos && run.NothingOfTheDesktop();
    });
    run.Wake();
    run.Send(rightPassword);
    EXPECT_TRUE(run.app.RunLock(run.lock));
    EXPECT_TRUE(boxBefore);
    EXPECT_TRUE(saverAfter);
    EXPECT_TRUE(dotsAfter);
    // A field that had kept its text would have sent "half typ" in front of the password.
    EXPECT_EQ(run.lock.Tried, (std::vector<std::string>{rightPassword}));
}

TEST(SaverAppLockTest, TheBoxFollowsEveryResize) {
    TLockRun run;
    // A window of more cells than a screen holds is drawn in its top rows, the box centred
    // in them.
    const struct {
        // Drawn is the size the program must take on. 65535 x 61 is 3,997,635 cells and 3000 x
        // 1333 is 3,999,000; one row more would make 4,063,170 and 4,002,000.
        TPoint Window, Drawn;
    } sizes[] = {
        {{1, 1}, {1, 1}},
        {{300, 100}, {300, 100}},
        {{44, 8}, {44, 8}},
        {{10, 3}, {10, 3}},
        {{65535, 65535}, {65535, 61}},
        {{120, 40}, {120, 40}},
        {{3000, 2000}, {3000, 1333}},
        {{65535, 1}, {65535, 1}},
        {{80, 25}, {80, 25}},
    };
    std::vector<std::string> problems;
    run.Wake();
    // Half the password goes in before the resizes and the rest after them, so the single try
    // proves that the field keeps its text throughout.
    run.Type("right");
    for (const auto& [window, size] : sizes) {
        run.h.Driver.ResizeTo(window.X, window.Y);
        run.h.Driver.Advance(50);
        // The size is copied because the check runs later, inside RunLock, when the loop is over.
        // The run and the problems are declared outside the loop and can be referred to.
        run.At([&run, &problems, size = size] {
            TLockDialog* box = run.Box();
            const std::string where = std::to_string(size.X) + "x" + std::to_string(size.Y);
            if (box == nullptr) {
                problems.push_back(where + ": no box");
                return;
            }
            // On 80 x 25 this gives (18, 8). On a screen smaller than the box the origin is
            // negative, and the division rounds towards zero: 1 x 1 gives (-21, -3).
            const TPoint origin = box->Origin;
            if (origin.X != (size.X - TLockDialog::width) / 2 ||
                origin.Y != (size.Y - TLockDialog::height) / 2 ||
                box->Size != (TPoint{TLockDialog::width, TLockDialog::height}))
                problems.push_back(where + ": the box is not centred at its own size");
            if (run.app.Size != size) problems.push_back(where + ": the program is not resized");
            if (!run.NothingOfTheDesktop()) problems.push_back(where + ": the desktop shows");
        });
    }
    run.Send(" pw");
    EXPECT_TRUE(run.app.RunLock(run.lock));
    // Problems are gathered with their sizes, so one run reports every size that went wrong.
    EXPECT_EQ(problems, std::vector<std::string>{});
    EXPECT_EQ(run.lock.Tried, (std::vector<std::string>{rightPassword}));
}

// When the input closes, RunLock has to return, and with false, whatever state the lock is in; a
// password half typed must not count as an answer.
TEST(SaverAppLockTest, TheEndOfTheInputEndsItLocked) {
    const struct {
        const char* Name;
        std::function<void(TLockRun&)> Before;
    } cases[] = {
        {"during the saver", [](TLockRun&) {}},
        {"with the box open", [](TLockRun& r) { r.Wake(); }},
        {"with a password typed",
         [](TLockRun& r) {
             r.Wake();
             r.Type("right p");
         }},
        {"in the pause after a refusal",
         [](TLockRun& r) {
             r.Wake();
             r.Send("wrong");
             r.h.Driver.Advance(100);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TLockRun run;
        c.Before(run);
        run.h.Driver.CloseInput();
        EXPECT_FALSE(run.app.RunLock(run.lock));
        // Only the last case sends a password, and that one just once.
        EXPECT_LE(run.lock.Checks, 1);
    }
}

TEST(SaverAppLockTest, ThePasswordNeverReachesTheScreen) {
    TLockRun run;
    // Capitals that occur in none of the box's own texts, so finding "VIS" could only come from
    // the field.
    const std::string password = "VISIBLE";
    TFakeAuthenticator lock("alice", password);
    std::vector<std::string> screens;
    run.Wake();
    for (char ch : password) {
        run.Type(std::string(1, ch));
        // Gives the letter time to be drawn before the screen is copied.
        run.h.Driver.Advance(10);
        run.At([&] { screens.push_back(run.h.Screen()); });
    }
    run.h.Driver.Key(kbEnter);
    EXPECT_TRUE(run.app.RunLock(lock));
    // One copy for each letter; a check that did not run would otherwise go unnoticed.
    ASSERT_EQ(screens.size(), password.size());
    for (const std::string& screen : screens) {
        EXPECT_EQ(screen.find("VIS"), std::string::npos);
        // Every screen equals the one after the first letter, so the number of letters typed does
        // not show either.
        EXPECT_EQ(screen, screens.front());
    }
}

}  // namespace

namespace {

// The lock's saver is the saver alone's: its dots fall anywhere on a large screen.
TEST(SaverAppLockTest, TheSaverUsesTheWholeScreen) {
    TLockRun run(200, 60);
    int beyond = 0;
    // About 20,000 passes and some 660 dots. 80 x 25 is 2000 of the 12,000 cells, so about five
    // dots in six should fall outside it.
    run.h.Driver.Advance(40000);
    run.At([&] {
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < 200; ++x) {
                const bool dot = run.h.Driver.CharAt(x, y) == TScreenSaver::dotChar;
                // Either coordinate past the small grid is enough, as its cells end at column 79
                // and row 24.
                if (dot && (x >= 80 || y >= 25)) ++beyond;
            }
        }
    });
    run.Wake();
    run.Send(rightPassword);
    EXPECT_TRUE(run.app.RunLock(run.lock));
    EXPECT_GT(beyond, 0);
}

}  // namespace
