// MessageBox: a modal box of 40 x 9 centred on the desktop with a text and buttons.
#pragma once

#include <cstdint>
#include <string_view>

inline constexpr uint16_t mfWarning = 0x0000, mfError = 0x0001, mfInformation = 0x0002,
                          mfConfirmation = 0x0003;
inline constexpr uint16_t mfYesButton = 0x0100, mfNoButton = 0x0200, mfOKButton = 0x0400,
                          mfCancelButton = 0x0800;
inline constexpr uint16_t mfYesNoCancel = mfYesButton | mfNoButton | mfCancelButton,
                          mfOKCancel = mfOKButton | mfCancelButton;

// Shows the box, runs it until a button (or Esc) closes it and returns that command. The text
// is shown as it stands.
uint16_t MessageBox(std::string_view text, uint16_t options);
