/*
 * Draws a heap label on an 80 x 25 screen in three video modes and checks its text, padding and
 * attributes.
 */
#include "displays/heap_label.h"

#include <gtest/gtest.h>

#include "tests/displays/display_host.h"
#include "tests/support/harness.h"

namespace {

TEST(HeapLabelTest, DrawsItsTextInColourTwoOfEveryPalette) {
    const struct {
        const char* Name;
        int VideoMode;
        uint8_t Attr;
    } cases[] = {
        {"colour", smCO80, 0x70}, {"black-and-white", smBW80, 0x70}, {"monochrome", smMono, 0x07}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        THarness h(80, 25, c.VideoMode);
        TDisplayHost app(h.Driver);
        app.Insert(new THeapLabel(TRect(5, 10, 35, 11), "Available Heap block:"));
        EXPECT_EQ(h.Driver.TextAt(5, 10, 30), "Available Heap block:         ");
        for (int x = 5; x < 35; ++x) EXPECT_EQ(h.Driver.AttrAt(x, 10), c.Attr) << x;
        // The rectangle's right edge is exclusive: the label fills columns 5 to 34, so column 35
        // must still show what lies behind.
        EXPECT_EQ(h.Driver.TextAt(35, 10, 1), "░");
    }
}

}  // namespace
