// TPasswordLine: a one-line field for a secret. It shows nothing of what it holds, not even
// how much, and keeps the text as the terminal sent it (UTF-8 or the locale's bytes) in a
// buffer of its own that is wiped on every clear and when the field goes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/views/view.h"

class TPasswordLine : public TView {
  public:
    // More than any password; a longer paste keeps its first characters that fit whole and
    // drops the rest, and the field keeps working.
    static constexpr std::size_t capacity = 512;

    explicit TPasswordLine(const TRect& bounds);
    ~TPasswordLine() override;
    TPasswordLine(const TPasswordLine&) = delete;
    TPasswordLine& operator=(const TPasswordLine&) = delete;

    // The field's colour and nothing else, the cursor always at its start.
    void Draw() override;
    const TPalette* GetPalette() const override;
    // Characters (typed or pasted) are added, Backspace takes the last one back and Ctrl-U
    // clears the field; a pasted line break or other control is dropped, so that a paste
    // never sends the field. Other keys are left to the owner.
    void HandleEvent(TEvent& event) override;

    // What has been typed; valid until the next edit or Wipe.
    std::string_view Secret() const { return {text_.data(), length_}; }
    bool Empty() const { return length_ == 0; }
    // Clears the field, overwriting every byte it held.
    void Wipe();

  private:
    bool Add(std::string_view character);
    void RemoveLast();

    std::array<char, capacity> text_{};
    // The length of each character in text_, so that Backspace takes back exactly one
    // whatever the encoding.
    std::array<uint8_t, capacity> lengths_{};
    std::size_t length_ = 0;
    std::size_t count_ = 0;
};
