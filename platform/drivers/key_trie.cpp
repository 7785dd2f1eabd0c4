/*
 * Stores key sequences as a tree of bytes kept in one vector, with node 0 as the root and links
 * held as indexes. Add follows the path already there and grows new nodes from its end, and Match
 * follows the same links over the input. Both count on a leaf having no children, which Add's
 * refusals ensure.
 */
#include "platform/drivers/key_trie.h"

int TKeyTrie::Child(uint32_t node, uint8_t byte) const {
    for (const auto& [b, child] : nodes_[node].Next) {
        if (b == byte) return static_cast<int>(child);
    }
    return -1;
}

TKeyTrie::TAdd TKeyTrie::Add(const TKeySequence& sequence) {
    if (sequence.Bytes.empty()) return TAdd::Refused;
    // Walk first, so that a refused sequence leaves the trie as it was.
    uint32_t node = 0;
    std::size_t i = 0;
    for (; i < sequence.Bytes.size(); ++i) {
        if (nodes_[node].Leaf) return TAdd::Refused;
        const int child = Child(node, static_cast<uint8_t>(sequence.Bytes[i]));
        if (child < 0) break;
        node = static_cast<uint32_t>(child);
    }
    if (i == sequence.Bytes.size()) {
        // With ESC [ A stored, ESC [ ends here on an inner node and is refused, while ESC [ A
        // reaches its leaf.
        if (!nodes_[node].Leaf) return TAdd::Refused;
        nodes_[node].Code = sequence.Code;
        nodes_[node].Shift = sequence.Shift;
        return TAdd::Replaced;
    }
    for (; i < sequence.Bytes.size(); ++i) {
        const auto child = static_cast<uint32_t>(nodes_.size());
        // The link names the index that the next emplace_back fills; that call may move the nodes,
        // so no reference to one is kept across it.
        nodes_[node].Next.emplace_back(static_cast<uint8_t>(sequence.Bytes[i]), child);
        nodes_.emplace_back();
        node = child;
    }
    nodes_[node].Leaf = true;
    nodes_[node].Code = sequence.Code;
    nodes_[node].Shift = sequence.Shift;
    return TAdd::Added;
}

TKeyTrie::TResult TKeyTrie::Match(std::string_view bytes) const {
    uint32_t node = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int child = Child(node, static_cast<uint8_t>(bytes[i]));
        if (child < 0) return {};
        node = static_cast<uint32_t>(child);
        if (nodes_[node].Leaf) {
            return {TMatch::Full, i + 1, nodes_[node].Code, nodes_[node].Shift};
        }
    }
    return {bytes.empty() ? TMatch::None : TMatch::Partial, 0, kbNoKey, 0};
}
