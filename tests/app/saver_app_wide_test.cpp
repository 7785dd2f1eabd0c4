// Screens wider than any fixed line of cells: every column is drawn, at start and after a
// resize, with the displays at the right-hand ends of the rows.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "app/saver_app.h"
#include "tests/support/harness.h"

namespace {

// The count is in copies, not bytes: "░" takes three bytes in UTF-8, so a row of w cells is a
// string of 3 * w bytes.
std::string Repeat(const std::string& text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

struct TWideCase {
    int Width;
    bool Resized;  // starts at 80 x 25 and is resized to the width
};

void PrintTo(const TWideCase& c, std::ostream* os) {
    *os << c.Width << (c.Resized ? " after a resize" : " at start");
}

class SaverAppWideTest : public ::testing::TestWithParam<TWideCase> {};

TEST_P(SaverAppWideTest, DrawsEveryColumn) {
    const TWideCase& c = GetParam();
    constexpr int height = 6;
    const int w = c.Width;
    THarness h(c.Resized ? 80 : w, c.Resized ? 25 : height);
    h.Services.SetTimeOfDay(9, 41, 7);
    h.Services.SetFreeHeap(654321);
    auto app = std::make_unique<TSaverApp>(h.Driver);
    // The application has been built at 80 x 25 by now, so its views must grow to the new width
    // instead of starting with it.
    if (c.Resized) h.Driver.ResizeTo(w, height);
    h.Driver.Advance(10);
    h.Check([&] {
        ASSERT_EQ(h.Driver.Screen().Width(), w);
        // The 15 is the 6 cells of "  File" plus the 9 of the clock with its closing blank; at
        // 1025 columns the gap is 1010 blanks.
        EXPECT_EQ(h.Row(0),
                  "  File" + std::string(static_cast<std::size_t>(w - 15), ' ') + "09:41:07 ");
        for (int y = 1; y < height - 1; ++y) {
            SCOPED_TRACE(y);
            EXPECT_EQ(h.Row(y), Repeat("░", w));
            EXPECT_EQ(h.Attrs(y), Repeat("71", w));
        }
        // The 42 is 11 cells for the exit hint plus 31 for the heap label, its nine-cell figure
        // and a closing blank.
        EXPECT_EQ(h.Row(height - 1), " Alt-X Exit" +
                                         std::string(static_cast<std::size_t>(w - 42), ' ') +
                                         "Available Heap block:   654321 ");
        // Attributes are two hex digits a cell, so skipping 12 characters passes the six cells of
        // "  File".
        EXPECT_EQ(h.Attrs(0).substr(12), Repeat("70", w - 6));
        EXPECT_EQ(h.Attrs(height - 1).substr(22), Repeat("70", w - 11));
    });
    app->Run();
    // A check that never ran would fail nothing, so the count proves that it did.
    EXPECT_EQ(h.ChecksRun(), 1);
}

INSTANTIATE_TEST_SUITE_P(, SaverAppWideTest,
                         ::testing::Values(TWideCase{1025, false}, TWideCase{4000, false},
                                           TWideCase{65535, false}, TWideCase{1025, true},
                                           TWideCase{4000, true}, TWideCase{65535, true}),
                         [](const auto& param) {
                             // Both modes use the same widths, so the suffix keeps the test names
                             // unique.
                             return std::to_string(param.param.Width) +
                                    (param.param.Resized ? "_AfterAResize" : "_AtStart");
                         });

}  // namespace
