/*
 * Builds a dialog from an option word, runs it modally on the desktop and hands back the command
 * that ended it. The low two bits choose the title and the higher flags the buttons.
 */
#include "platform/controls/message_box.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/controls/button.h"
#include "platform/controls/dialog.h"
#include "platform/controls/static_text.h"
#include "platform/views/desktop.h"

namespace {

constexpr int boxWidth = 40, boxHeight = 9;
constexpr int buttonWidth = 10, buttonHeight = 2, buttonGap = 2, buttonRow = 6;
// Ends at row 6, exclusive, just where the buttons begin.
constexpr TRect textBounds{3, 2, boxWidth - 3, boxHeight - 3};

constexpr std::array<const char*, 4> titles = {"Warning", "Error", "Information", "Confirm"};

struct TButtonKind {
    uint16_t Flag;
    const char* Title;
    uint16_t Command;
};
// Table order is the order on screen, and the first flagged entry becomes the default button.
constexpr std::array<TButtonKind, 4> buttonKinds = {{
    {mfYesButton, "~Y~es", cmYes},
    {mfNoButton, "~N~o", cmNo},
    {mfOKButton, "O~K~", cmOK},
    {mfCancelButton, "Cancel", cmCancel},
}};

}  // namespace

uint16_t MessageBox(std::string_view text, uint16_t options) {
    // With no desktop there is nothing to run the box on, so the answer is the same as a cancel.
    if (DeskTop == nullptr) return cmCancel;
    auto box = std::make_unique<TDialog>(TRect(0, 0, boxWidth, boxHeight), titles[options & 0x3]);
    box->Options |= ofCentered;
    box->Insert(new TStaticText(textBounds, std::string(text)));

    std::vector<const TButtonKind*> kinds;
    for (const TButtonKind& kind : buttonKinds)
        if ((options & kind.Flag) != 0) kinds.push_back(&kind);
    const int count = static_cast<int>(kinds.size());
    // Three buttons take 3 * 10 + 2 * 2 = 34 columns, so x starts at (40 - 34) / 2 = 3 and goes on
    // to 15 and 27.
    const int rowWidth = count * buttonWidth + (count > 0 ? (count - 1) * buttonGap : 0);
    int x = (boxWidth - rowWidth) / 2;
    TButton* first = nullptr;
    for (const TButtonKind* kind : kinds) {
        auto* button =
            new TButton(TRect(x, buttonRow, x + buttonWidth, buttonRow + buttonHeight), kind->Title,
                        kind->Command, first == nullptr ? bfDefault : bfNormal);
        box->Insert(button);
        if (first == nullptr) first = button;
        x += buttonWidth + buttonGap;
    }
    if (first != nullptr) box->SetCurrent(first, TSelectMode::Normal);
    return DeskTop->ExecView(box.get());
}
