// The one stream both drivers take their input from: its order, its end, and the repeats of a
// held button in their place.
#include "platform/drivers/event_stream.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/platform/drivers/mouse_events.h"

namespace {

// Takes events until the stream refuses the mask, and writes k for a key and m for anything else.
// The check for evInputEnd is needed to stop the loop, because an ended stream hands out that
// event again on each call.
std::string Kinds(TEventStream& stream, uint16_t mask) {
    std::string kinds;
    TEvent event;
    while (stream.Take(event, mask) && event.What != evInputEnd)
        kinds += event.What == evKeyDown ? 'k' : 'm';
    return kinds;
}

// The first keyboard poll stops at the press, although a second key is queued behind it. The mouse
// poll then takes press and release, which brings that key to the front.
TEST(EventStreamTest, PollsTakeTheFrontOnlyWhenItIsOfTheirKind) {
    TEventStream stream;
    stream.Push(TEvent::Key(kbEnter), 0);
    stream.Push(Press({1, 1}), 0);
    stream.Push(Release({1, 1}), 0);
    stream.Push(TEvent::Key(kbEsc), 0);
    EXPECT_EQ(Kinds(stream, evKeyboard), "k") << "the key behind the click waits for it";
    EXPECT_EQ(Kinds(stream, evMouse), "mm");
    EXPECT_EQ(Kinds(stream, evKeyboard | evMouse), "k");
    EXPECT_FALSE(stream.Waiting());
}

TEST(EventStreamTest, TheEndComesLastAndStays) {
    TEventStream stream;
    stream.Push(Press({1, 1}), 0);
    stream.End();
    // The end event answers either mask, but only once the press queued before it has been taken.
    TEvent event;
    EXPECT_FALSE(stream.Take(event, evKeyboard)) << "the press still comes first";
    ASSERT_TRUE(stream.Take(event, evMouse));
    EXPECT_EQ(event.What, evMouseDown);
    EXPECT_EQ(stream.Deadline(), -1) << "no repeats once the input has ended";
    EXPECT_FALSE(stream.AddDueRepeat(10000));
    for (uint16_t mask : {evKeyboard, evMouse}) {
        ASSERT_TRUE(stream.Take(event, mask));
        EXPECT_EQ(event.What, evInputEnd);
    }
}

// The first repeat is due 400 ms after the press, so 500 gives 900 and 899 is too early. The final
// string reads: first press, a, second press, its repeat, b. The repeat comes before b because it
// was added before b was pushed.
TEST(EventStreamTest, RepeatsTakeTheirPlaceInTheStream) {
    TEventStream stream;
    stream.Push(Press({2, 3}), 0);
    stream.Push(TEvent::Key(KeyOfChar('a')), 10);
    EXPECT_FALSE(stream.AddDueRepeat(400)) << "the key ended the repeats";
    stream.Push(Press({2, 3}), 500);
    EXPECT_EQ(stream.Deadline(), 900);
    EXPECT_FALSE(stream.AddDueRepeat(899));
    EXPECT_TRUE(stream.AddDueRepeat(900));
    stream.Push(TEvent::Key(KeyOfChar('b')), 950);
    EXPECT_EQ(Kinds(stream, evKeyboard | evMouse), "mkmmk");
}

}  // namespace
