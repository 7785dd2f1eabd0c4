// Command codes and the set of enabled commands (only 0 to 255 can be disabled).
#pragma once

#include <bitset>
#include <cstdint>
#include <initializer_list>

// Gives views shared command numbers and a bit set that records which commands are enabled. Codes
// above 255 have no bit and always count as enabled.
inline constexpr uint16_t cmValid = 0, cmQuit = 1, cmMenu = 3, cmClose = 4, cmNext = 7, cmPrev = 8,
                          cmHelp = 9, cmOK = 10, cmCancel = 11, cmYes = 12, cmNo = 13,
                          cmDefault = 14;
// Broadcasts between views.
inline constexpr uint16_t cmReceivedFocus = 50, cmReleasedFocus = 51, cmCommandSetChanged = 52,
                          cmSelectWindowNum = 55, cmGrabDefault = 61, cmReleaseDefault = 62;

class TCommandSet {
  public:
    // A default set has every command enabled, while one built from a list starts empty and holds
    // just the listed codes.
    TCommandSet() { bits_.set(); }
    TCommandSet(std::initializer_list<uint16_t> cmds) {
        for (uint16_t c : cmds) EnableCmd(c);
    }
    bool Has(uint16_t cmd) const { return cmd > 255 || bits_.test(cmd); }
    void EnableCmd(uint16_t cmd) {
        if (cmd <= 255) bits_.set(cmd);
    }
    void DisableCmd(uint16_t cmd) {
        if (cmd <= 255) bits_.reset(cmd);
    }
    void EnableCmd(const TCommandSet& s) { bits_ |= s.bits_; }
    void DisableCmd(const TCommandSet& s) { bits_ &= ~s.bits_; }
    // Looks at the stored bits alone: a set built from {300} is empty, yet Has(300) is true.
    bool IsEmpty() const { return bits_.none(); }
    friend bool operator==(const TCommandSet&, const TCommandSet&) = default;

  private:
    std::bitset<256> bits_;
};
