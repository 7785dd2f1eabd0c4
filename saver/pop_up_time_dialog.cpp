/*
 * Builds the dialog's controls around one input line, filled with the caller's seconds, and later
 * reads that line back as a number, which it accepts only between minSeconds and maxSeconds.
 */
#include "saver/pop_up_time_dialog.h"

#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/controls/static_text.h"
#include "platform/runtime/number_text.h"

TPopUpTimeDialog::TPopUpTimeDialog(uint16_t seconds)
    : TDialog(TRect(0, 0, 35, 9), "Screensaver Pop up time") {
    Options |= ofCenterX | ofCenterY;

    SecondsInput = new TInputLine(TRect(3, 3, 8, 4), maxInput);
    // The start value is not checked: 5, below minSeconds, is shown as it is, and reading it back
    // unchanged then stores nothing.
    SecondsInput->SetText(IntToStr(seconds));
    Insert(SecondsInput);
    Insert(new TLabel(TRect(3, 2, 16, 3), "~P~op up after", SecondsInput));
    Insert(new TStaticText(TRect(10, 3, 23, 4), "seconds"));
    Insert(new TButton(TRect(5, 6, 15, 8), "~O~k", cmOK, bfNormal));
    // Cancel is the default so that Enter in the input line never changes the time by
    // accident.
    Insert(new TButton(TRect(20, 6, 30, 8), "~C~ancel", cmCancel, bfDefault));
    Insert(new TButton(TRect(20, 3, 30, 5), "~H~elp", cmHelp, bfNormal));
}

void TPopUpTimeDialog::GetSeconds(uint16_t& seconds) const {
    const std::string_view text =
        std::string_view(SecondsInput->Data).substr(0, static_cast<std::size_t>(maxInput));
    int32_t value = 0;
    // The range is tested before the cast, as 65546 would otherwise wrap to 10 in uint16_t.
    if (StrToInt(text, value) && value >= minSeconds && value <= maxSeconds)
        seconds = static_cast<uint16_t>(value);
}
