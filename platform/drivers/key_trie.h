// The key sequences built into a trie, so that the decoder can tell at each byte whether the
// input is a known key, the beginning of one, or neither.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/drivers/key_table.h"

class TKeyTrie {
  public:
    enum class TAdd { Added, Replaced, Refused };
    // Adds a sequence; one that is already there with another meaning takes the new meaning
    // (Replaced). A sequence that would be the beginning of another, or that another begins,
    // is Refused, because the decoder could never tell them apart.
    TAdd Add(const TKeySequence& sequence);

    enum class TMatch { None, Partial, Full };
    struct TResult {
        TMatch Match = TMatch::None;
        std::size_t Length = 0;  // bytes of a full match
        TKeyCode Code = kbNoKey;
        uint16_t Shift = 0;
    };
    // Matches the start of bytes: Full when a whole sequence begins it, Partial when bytes is
    // the beginning of a sequence, None otherwise.
    TResult Match(std::string_view bytes) const;

  private:
    struct TNode {
        std::vector<std::pair<uint8_t, uint32_t>> Next;
        bool Leaf = false;
        TKeyCode Code = kbNoKey;
        uint16_t Shift = 0;
    };
    int Child(uint32_t node, uint8_t byte) const;

    std::vector<TNode> nodes_{TNode{}};
};
