// TPopUpTimeDialog: the dialog "Screensaver Pop up time", in which the user sets after how
// many idle seconds the screensaver comes up.
#pragma once

#include <cstdint>

#include "platform/controls/dialog.h"
#include "platform/controls/input_line.h"

class TPopUpTimeDialog : public TDialog {
  public:
    static constexpr uint16_t minSeconds = 10, maxSeconds = 900;
    static constexpr int maxInput = 10;

    explicit TPopUpTimeDialog(uint16_t seconds);

    // Stores the number in the input line when it is a whole number from 10 to 900; leaves
    // seconds alone otherwise.
    void GetSeconds(uint16_t& seconds) const;

    TInputLine* SecondsInput = nullptr;
};
