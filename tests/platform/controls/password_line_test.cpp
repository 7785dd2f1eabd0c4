// The password field in a dialog: what it keeps of typed and pasted text in either encoding,
// its editing keys, its bound, that it shows nothing of what it holds, and that what it let
// go of is gone from its memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/controls/password_line.h"
#include "tests/platform/controls/controls_test_app.h"
#include "tests/support/test_name.h"
#include "tests/support/text_keys.h"

namespace {

// One scripted step: a key, a typed text or a pasted text.
struct TStep {
    // Any value but kbNoKey makes Play send this key and ignore Text and Pasted.
    TKeyCode Key = kbNoKey;
    std::string Text;
    bool Pasted = false;
};
TStep K(TKeyCode key) {
    return {key, "", false};
}
TStep T(std::string text) {
    return {kbNoKey, std::move(text), false};
}
TStep P(std::string text) {
    return {kbNoKey, std::move(text), true};
}

// A dialog holding the field alone, run in the controls' test program until Enter, which
// the field leaves to the dialog.
class TPasswordFixture {
  public:
    TPasswordFixture()
        : App(H.Driver), Dialog(std::make_unique<TDialog>(TRect(0, 0, 30, 5), "Key")) {
        // Centring puts the 30 x 5 dialog at column (80 - 30) / 2 = 25 and row 1 + (23 - 5) / 2 =
        // 10. The field at (2, 2) in it is therefore at column 27 of row 12, which the screen test
        // relies on.
        Dialog->Options |= ofCenterX | ofCenterY;
        Dialog->Insert(Field = new TPasswordLine(TRect(2, 2, 28, 3)));
    }
    // Only adds to the driver's script; nothing reaches the field before Run. It can be called
    // several times, with pauses and looks scripted in between.
    void Play(const std::vector<TStep>& steps) {
        for (const TStep& step : steps) {
            if (step.Key != kbNoKey)
                H.Driver.Key(step.Key);
            else
                for (const TEvent& event : TextKeys(step.Text, step.Pasted)) H.Driver.Input(event);
        }
    }
    // Runs the dialog; check runs while it is still open, after the script so far.
    void Run(const std::function<void()>& check) {
        H.Driver.Advance(100);
        H.Driver.Then(check);
        // Scripted after the check, so the field is read while the dialog is open and the dialog
        // then closes.
        H.Driver.Key(kbEsc);
        // The dialog stays owned by the unique_ptr, so Field can still be reached after the modal
        // loop has ended.
        App.Modal = [this] { App.ExecView(Dialog.get()); };
        App.PutEvent(TEvent::Command(evCommand, cmRunModal));
        App.Run();
    }

    // The order of the members matters: App uses the driver in H, and Dialog is destroyed before
    // both of them.
    THarness H;
    TControlsTestApp App;
    std::unique_ptr<TDialog> Dialog;
    // A plain pointer for the tests to look through; it is good only as long as Dialog lives.
    TPasswordLine* Field = nullptr;
};

struct TEditCase {
    const char* Name;
    std::vector<TStep> Steps;
    // The exact bytes expected in the field, whatever encoding they are in.
    std::string Secret;
};

// Longer than the 512 bytes the field holds, so a paste of it fills the field.
const std::string longPaste(600, 'x');
const std::string euro = "\xE2\x82\xAC";

// With the three byte euro sign, 171 copies make 513 bytes, one too many. The field keeps 170
// copies, 510 bytes, and the two bytes left over take "ab".
std::string Times(const std::string& text, std::size_t n) {
    std::string all;
    for (std::size_t i = 0; i < n; ++i) all += text;
    return all;
}

// clang-format off
const TEditCase editCases[] = {
    {"ASCII is kept as typed", {T("Secret 42!")}, "Secret 42!"},
    {"UTF-8 with spaces is kept byte for byte", {T("p\xC3\xA4ss w\xC3\xB6rd \xE2\x98\x83")},
     "p\xC3\xA4ss w\xC3\xB6rd \xE2\x98\x83"},
    {"a character code page 437 lacks is kept", {T("\xE4\xB8\xAD\xF0\x9F\x94\x91")},
     "\xE4\xB8\xAD\xF0\x9F\x94\x91"},
    {"a single byte locale's bytes are kept", {T("caf\xE9")}, "caf\xE9"},
    {"Backspace takes back a whole character", {T("a\xC3\xA9"), K(kbBack)}, "a"},
    {"Backspace takes back one byte of a single byte locale", {T("a\xE9\xE9"), K(kbBack)},
     "a\xE9"},
    {"Backspace on an empty field does nothing", {K(kbBack), T("b")}, "b"},
    {"Ctrl-U clears the field", {T("abc"), K(kbCtrlU), T("d")}, "d"},
    {"moving and function keys type nothing",
     {T("a"), K(kbLeft), K(kbHome), K(kbDel), K(kbF10), K(kbAltX), K(kbTab), K(kbCtrlC), T("b")},
     "ab"},
    {"a key code without text types nothing", {K(KeyOfChar('q')), T("z")}, "z"},
    {"a paste goes in", {P("from the clipboard")}, "from the clipboard"},
    {"pasted line breaks and tabs are dropped", {P("ab\r\n\tc\x1B")}, "abc"},
    {"a paste longer than the field keeps what fits", {P(longPaste)}, std::string(512, 'x')},
    {"a full field still edits", {P(longPaste), K(kbBack), T("y")}, std::string(511, 'x') + "y"},
    {"a character that no longer fits whole is dropped", {P(Times(euro, 171)), T("ab")},
     Times(euro, 170) + "ab"},
};
// clang-format on

class PasswordLineEditTest : public testing::TestWithParam<TEditCase> {};

TEST_P(PasswordLineEditTest, Keeps) {
    const TEditCase& c = GetParam();
    SCOPED_TRACE(c.Name);
    TPasswordFixture f;
    f.Play(c.Steps);
    std::string secret;
    // Copies the bytes into a string of the test's own, since they are compared only after the
    // dialog has closed.
    f.Run([&] { secret = std::string(f.Field->Secret()); });
    EXPECT_EQ(secret, c.Secret);
}

// The case names go through TestName because googletest accepts only letters, digits and
// underscores in a test name.
INSTANTIATE_TEST_SUITE_P(, PasswordLineEditTest, testing::ValuesIn(editCases),
                         [](const testing::TestParamInfo<TEditCase>& param) {
                             return TestName(param.param.Name);
                         });

// Takes the whole screen three times, empty, after one letter and with the field full, and demands
// that the later two match the first in characters, colours and cursor.
TEST(PasswordLineTest, ShowsNothingOfWhatItHolds) {
    SCOPED_TRACE("the screen and the cursor are the same empty, after one letter and after many");
    TPasswordFixture f;
    struct TShown {
        std::string Text, Attrs, Field;
        TPoint Cursor;
        bool Visible = false;
    };
    std::vector<TShown> shown;
    // Adds one record for each time it runs. It is scripted three times, so the order of the
    // records is the order of the script.
    auto look = [&] {
        TShown s;
        s.Field = f.H.Driver.TextAt(27, 12, 26);
        for (int y = 0; y < 25; ++y) {
            s.Text += f.H.Row(y) + "\n";
            s.Attrs += f.H.Attrs(y) + "\n";
        }
        s.Cursor = f.H.Driver.Screen().CursorPos;
        s.Visible = f.H.Driver.Screen().CursorVisible;
        shown.push_back(s);
    };
    // The first look comes after a pause and before any typing, so the dialog is drawn and the
    // field is still empty.
    f.H.Driver.Advance(100);
    f.H.Driver.Then(look);
    f.Play({T("a")});
    f.H.Driver.Advance(100);
    f.H.Driver.Then(look);
    // Together longer than 512 bytes, so the last look sees a field that is full.
    f.Play({T("correct horse battery staple"), P(longPaste)});
    f.Run(look);
    // Stops the test if a look did not run, because the lines below index into the records.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_TRUE(shown[0].Visible);
    // The field is at row 12, from column 27: the cursor stands where text would start.
    EXPECT_EQ(shown[0].Cursor, (TPoint{28, 12}));
    // Blanks over the full width of 26 cells, which rules out even a mark for each character.
    EXPECT_EQ(shown[0].Field, std::string(26, ' '));
    for (std::size_t i = 1; i < shown.size(); ++i) {
        EXPECT_EQ(shown[i].Text, shown[0].Text);
        EXPECT_EQ(shown[i].Attrs, shown[0].Attrs);
        EXPECT_EQ(shown[i].Cursor, shown[0].Cursor);
        EXPECT_EQ(shown[i].Visible, shown[0].Visible);
    }
}

// True when the bytes of the object's storage hold text anywhere.
bool Holds(const unsigned char* storage, std::size_t size, std::string_view text) {
    // The view is given its size because the storage holds zero bytes, at which a search through a
    // C string would end.
    const std::string_view bytes(reinterpret_cast<const char*>(storage), size);
    return bytes.find(text) != std::string_view::npos;
}

// Builds the field in a buffer of the test's own, so that its raw bytes can be searched after the
// secret was let go of, and even after the destructor has run.
TEST(PasswordLineTest, WhatItLetsGoOfLeavesNoTrace) {
    const struct {
        const char* Name;
        std::function<void(TPasswordLine&)> LetGo;
    } cases[] = {
        {"Wipe", [](TPasswordLine& field) { field.Wipe(); }},
        {"Ctrl-U",
         [](TPasswordLine& field) {
             // A named event is needed because HandleEvent takes it by a reference it may write
             // to.
             TEvent key = TEvent::Key(kbCtrlU);
             field.HandleEvent(key);
         }},
        {"Backspace to the start",
         [](TPasswordLine& field) {
             // More than the 11 characters of the secret, so the last presses fall on an empty
             // field.
             for (int i = 0; i < 20; ++i) {
                 TEvent key = TEvent::Key(kbBack);
                 field.HandleEvent(key);
             }
         }},
        {"the end of the field", [](TPasswordLine& field) { field.~TPasswordLine(); }},
    };
    // 13 bytes for 11 characters; the two byte letters make Backspace remove more than one byte at
    // a time.
    const std::string secret = "hunter2-\xC3\xA9t\xC3\xA9";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        alignas(TPasswordLine) unsigned char storage[sizeof(TPasswordLine)];
        // Placement new, so nothing frees the object by itself: its destructor has to be called by
        // hand, exactly once.
        auto* field = new (storage) TPasswordLine(TRect(0, 0, 20, 1));
        // There is no dialog here to give the field the focus, so it is marked as selected
        // directly before it is sent keys.
        field->SetState(sfSelected, true);
        for (TEvent key : TextKeys(secret)) field->HandleEvent(key);
        ASSERT_EQ(field->Secret(), secret);
        // Shows that the secret lies inside the object and that the search finds it. Without this
        // the checks below would pass even if the text were kept elsewhere.
        ASSERT_TRUE(Holds(storage, sizeof storage, secret));
        c.LetGo(*field);
        // Not even a part of it: each half is looked for.
        EXPECT_FALSE(Holds(storage, sizeof storage, secret.substr(0, 6)));
        // The cut after 6 bytes gives "hunter" and the rest from "2-" on, so a wipe that stops
        // halfway is noticed.
        EXPECT_FALSE(Holds(storage, sizeof storage, secret.substr(6)));
        // In that case the destructor has already run, so the object may be neither asked nor
        // destroyed again.
        if (std::string_view(c.Name) != "the end of the field") {
            EXPECT_TRUE(field->Empty());
            field->~TPasswordLine();
        }
    }
}

}  // namespace
