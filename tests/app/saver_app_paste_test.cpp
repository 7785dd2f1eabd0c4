// A paste is text: outside a text field it is never a command, whatever letters or line
// breaks it holds. So is a typed character with the eighth bit set, which is never read as Alt
// with the low seven bits (eight-bit Meta): a Norwegian's o slash is no Alt-X.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/controls/button.h"
#include "platform/menus/menu_bar.h"
#include "platform/menus/menu_box.h"
#include "tests/app/saver_app_fixture.h"
#include "tests/support/test_name.h"

namespace {

enum class TFront { Desktop, MenuBox, Bar, Dialog };

struct TPasteCase {
    const char* Name;
    // Where the paste arrives.
    TFront Before;
    int Tabs;  // in the dialog, Tabs from Help (focused at the start): 1 the field, 2 Ok
    std::string Text;
    // What the dialog's focused view and seconds field hold after it.
    const char* Focused;
    const char* Field;
    bool Typed = false;  // the text is typed rather than pasted
};

const TPasteCase pasteCases[] = {
    {"desktop x", TFront::Desktop, 0, "x", "", ""},
    {"desktop line break", TFront::Desktop, 0, "\r\n", "", ""},
    {"menu x", TFront::MenuBox, 0, "x", "", ""},
    {"menu capital X", TFront::MenuBox, 0, "X", "", ""},
    {"menu line break", TFront::MenuBox, 0, "\r", "", ""},
    {"menu line feed", TFront::MenuBox, 0, "\n", "", ""},
    {"menu s", TFront::MenuBox, 0, "s", "", ""},
    {"menu s then line break", TFront::MenuBox, 0, "s\r", "", ""},
    {"bar f", TFront::Bar, 0, "f", "", ""},
    {"bar line break", TFront::Bar, 0, "\r", "", ""},
    {"bar f then line break then x", TFront::Bar, 0, "f\rx", "", ""},
    {"help button p", TFront::Dialog, 0, "p", "~H~elp", "5"},
    {"ok button o", TFront::Dialog, 2, "o", "~O~k", "5"},
    {"ok button c", TFront::Dialog, 2, "c", "~O~k", "5"},
    {"ok button line break", TFront::Dialog, 2, "\r", "~O~k", "5"},
    {"ok button space", TFront::Dialog, 2, " ", "~O~k", "5"},
    {"ok button Cyrillic", TFront::Dialog, 2, "\xd1\x8f", "~O~k", "5"},
    {"field takes 30 and drops the line break", TFront::Dialog, 1, "30\r", "", "30"},
    {"field takes o and c as text", TFront::Dialog, 1, "oc", "", "oc"},
    {"field drops what it cannot show", TFront::Dialog, 1,
     "3\xe2\x82\xac"
     "0",
     "", "30"},
    // What eight-bit Meta sends for Alt-X, Alt-F, Alt-S, Alt-O and Alt-C, typed: o slash, ae,
    // o acute, i diaeresis, a tilde.
    {"desktop typed o slash", TFront::Desktop, 0, "\xc3\xb8", "", "", true},
    {"desktop typed ae", TFront::Desktop, 0, "\xc3\xa6", "", "", true},
    {"menu typed o slash", TFront::MenuBox, 0, "\xc3\xb8", "", "", true},
    {"menu typed o acute", TFront::MenuBox, 0, "\xc3\xb3", "", "", true},
    {"bar typed ae", TFront::Bar, 0, "\xc3\xa6", "", "", true},
    {"ok button typed i diaeresis", TFront::Dialog, 2, "\xc3\xaf", "~O~k", "5", true},
    {"ok button typed a tilde", TFront::Dialog, 2, "\xc3\xa3", "~O~k", "5", true},
};

class SaverAppPasteTest : public TSaverAppTest, public testing::WithParamInterface<TPasteCase> {
  protected:
    TFront Front() const {
        if (dynamic_cast<TMenuBox*>(app->First()) != nullptr) return TFront::MenuBox;
        if (OpenDialog() != nullptr) return TFront::Dialog;
        if (MenuBar->CurrentIndex >= 0) return TFront::Bar;
        return TFront::Desktop;
    }
};

TEST_P(SaverAppPasteTest, NoCommand) {
    const TPasteCase& c = GetParam();
    switch (c.Before) {
        case TFront::Desktop:
            break;
        case TFront::MenuBox:
            h.Driver.Key(kbAltF);
            break;
        case TFront::Bar:
            h.Driver.Key(kbF10);
            break;
        case TFront::Dialog:
            ChooseScreensaver();
            for (int i = 0; i < c.Tabs; ++i) h.Driver.Key(kbTab);
            break;
    }
    h.Driver.Advance(100);
    bool frontBefore = false;
    At([&] { frontBefore = Front() == c.Before; });
    h.Driver.Bytes(c.Typed ? c.Text : "\x1b[200~" + c.Text + "\x1b[201~");
    // Longer than a button shows its press, whose wait plays the script on.
    h.Driver.Advance(1000);
    h.Driver.Advance(1000);
    bool reached = false;
    TFront front = TFront::Desktop;
    std::string focused, field;
    At([&] {
        reached = true;
        front = Front();
        if (TPopUpTimeDialog* dialog = OpenDialog()) {
            if (const auto* button = dynamic_cast<TButton*>(dialog->Current)) {
                focused = button->Title;
            }
            field = dialog->SecondsInput->Data;
        }
    });
    const uint16_t popUpAfter = app->PopUpAfter;
    app->Run();
    EXPECT_TRUE(frontBefore);
    ASSERT_TRUE(reached) << "the paste ended the program";
    EXPECT_EQ(front, c.Before) << "the paste opened or closed something";
    EXPECT_EQ(focused, c.Focused);
    EXPECT_EQ(field, c.Field);
    EXPECT_EQ(app->PopUpAfter, popUpAfter);
}

INSTANTIATE_TEST_SUITE_P(, SaverAppPasteTest, testing::ValuesIn(pasteCases),
                         [](const testing::TestParamInfo<TPasteCase>& param) {
                             return TestName(param.param.Name);
                         });

// The same keys typed do act: the paste cases above are no stronger than the program is deaf.
TEST(SaverAppTypedTest, TheSameKeysTypedAreCommands) {
    THarness run;
    TSaverApp saverApp(run.Driver);
    run.Driver.Key(kbAltF);
    run.Driver.Bytes("x");
    bool reached = false;
    run.Driver.Advance(100);
    run.Driver.Then([&] { reached = true; });
    saverApp.Run();
    EXPECT_FALSE(reached) << "a typed x in the open menu is Exit";
}

}  // namespace
