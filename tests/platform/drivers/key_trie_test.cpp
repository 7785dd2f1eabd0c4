// The trie the decoder matches key sequences with: what it takes, what it refuses, and what a
// match at the start of the input says.
#include "platform/drivers/key_trie.h"

#include <gtest/gtest.h>

#include <string_view>

#include "tests/support/readable_bytes.h"

namespace {

TEST(KeyTrieTest, TakesTheTerminalsOwnMeaningAndRefusesPrefixes) {
    struct TCase {
        TKeySequence Key;
        TKeyTrie::TAdd Result;
        const char* Why;
    };
    // The order matters: every row is added to the same trie and judged against those before it.
    // Once ESC[11~ is in, both its beginning ESC[1 and its extension ESC[11~x are refused, whereas
    // ESC[12~ only branches off at the last digit and is taken.
    const TCase cases[] = {
        {{"\x1b[11~", kbF1, 0}, TKeyTrie::TAdd::Added, "new"},
        {{"\x1b[11~", kbF2, 0}, TKeyTrie::TAdd::Replaced, "the same bytes, another meaning"},
        {{"\x1b[1", kbHome, 0}, TKeyTrie::TAdd::Refused, "begins a sequence there"},
        {{"\x1b[11~x", kbHome, 0}, TKeyTrie::TAdd::Refused, "a sequence there begins it"},
        {{"\x1b[12~", kbF3, kbShift}, TKeyTrie::TAdd::Added, "a sibling of one there"},
    };
    TKeyTrie trie;
    for (const TCase& c : cases) {
        SCOPED_TRACE(Readable(c.Key.Bytes) + ": " + c.Why);
        EXPECT_EQ(trie.Add(c.Key), c.Result);
    }
}

// A match is tied to the first byte and need not use up the input: in ESC[11~abc it takes 5 bytes
// and leaves abc.
TEST(KeyTrieTest, MatchesTheStartOfTheInput) {
    TKeyTrie trie;
    trie.Add({"\x1b[11~", kbF2, 0});
    trie.Add({"\x1b[12~", kbF3, kbShift});
    trie.Add({"\x1bOP", kbF1, 0});
    struct TCase {
        std::string_view Bytes;
        TKeyTrie::TMatch Match;
        std::size_t Length;
        TKeyCode Code;
        uint16_t Shift;
    };
    // Partial means the input ended inside a known sequence, so more bytes could complete it. None
    // means no sequence starts this way: ESC[1x~ leaves the trie after ESC[1, and in the row that
    // starts with a letter the key comes too late. Empty input is None, not Partial.
    const TCase cases[] = {
        {"\x1b[11~abc", TKeyTrie::TMatch::Full, 5, kbF2, 0},
        {"\x1b[12~", TKeyTrie::TMatch::Full, 5, kbF3, kbShift},
        {"\x1bOP\x1bOP", TKeyTrie::TMatch::Full, 3, kbF1, 0},
        {"\x1b[1", TKeyTrie::TMatch::Partial, 0, kbNoKey, 0},
        {"\x1b", TKeyTrie::TMatch::Partial, 0, kbNoKey, 0},
        {"\x1b[2", TKeyTrie::TMatch::None, 0, kbNoKey, 0},
        {"\x1b[1x~", TKeyTrie::TMatch::None, 0, kbNoKey, 0},
        {"a\x1bOP", TKeyTrie::TMatch::None, 0, kbNoKey, 0},
        {"", TKeyTrie::TMatch::None, 0, kbNoKey, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(Readable(c.Bytes));
        const TKeyTrie::TResult result = trie.Match(c.Bytes);
        EXPECT_EQ(result.Match, c.Match);
        // Length, Code and Shift are compared for a full match only; in the other rows they merely
        // fill the columns.
        if (c.Match != TKeyTrie::TMatch::Full) continue;
        EXPECT_EQ(result.Length, c.Length);
        EXPECT_EQ(result.Code, c.Code);
        EXPECT_EQ(result.Shift, c.Shift);
    }
}

}  // namespace
