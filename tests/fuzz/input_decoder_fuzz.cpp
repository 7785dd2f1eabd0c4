// The input decoder fed arbitrary bytes in arbitrary pieces with arbitrary pauses between
// them. Besides the sanitizers' checks: every event is well formed, a due deadline settles
// everything waiting, and where no pause reaches the timeout, how the bytes were cut up
// changes nothing.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/drivers/input_decoder.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

// Beyond this an unfinished sequence is dropped as noise, which depends on where it was cut.
constexpr std::size_t wholeLimit = 512;

struct TPiece {
    std::string Bytes;
    int64_t PauseMs;
};

void CheckEvent(const TEvent& event) {
    // The decoder makes key, press, release and motion events only.
    FUZZ_CHECK(event.What == evKeyDown || event.What == evMouseDown || event.What == evMouseUp ||
               event.What == evMouseMove);
    switch (event.What) {
        case evKeyDown:
            FUZZ_CHECK(event.KeyDown.KeyCode != kbNoKey);
            break;
        case evMouseDown:
            FUZZ_CHECK(event.Mouse.Wheel == 0 && event.Mouse.Buttons != 0);
            [[fallthrough]];
        case evMouseUp:
        case evMouseMove:
            FUZZ_CHECK(event.Mouse.Where.X >= 0 && event.Mouse.Where.Y >= 0);
            FUZZ_CHECK((event.Mouse.Buttons & ~(mbLeftButton | mbRightButton | mbMiddleButton)) ==
                       0);
            FUZZ_CHECK(event.What != evMouseUp || event.Mouse.Buttons != 0);
            break;
        default:
            break;
    }
}

std::vector<TEvent> Drain(TInputDecoder& decoder) {
    std::vector<TEvent> events;
    TEvent event;
    while (decoder.Take(event)) {
        CheckEvent(event);
        events.push_back(event);
    }
    return events;
}

// Building the key trie costs more than most inputs; each run starts from a copy.
TInputDecoder Fresh(TInputText text, const std::vector<TKeySequence>& own) {
    static const TInputDecoder prototypes[3] = {TInputDecoder(TInputText::Utf8),
                                                TInputDecoder(TInputText::Latin1),
                                                TInputDecoder(TInputText::Utf8OrLatin1)};
    TInputDecoder decoder = prototypes[static_cast<int>(text)];
    decoder.AddKeys(own);
    return decoder;
}

bool Same(const std::vector<TEvent>& a, const std::vector<TEvent>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const TEvent &x = a[i], &y = b[i];
        if (x.What != y.What) return false;
        if (x.What == evKeyDown) {
            if (x.KeyDown.KeyCode != y.KeyDown.KeyCode ||
                x.KeyDown.ControlKeyState != y.KeyDown.ControlKeyState ||
                x.KeyDown.Pasted != y.KeyDown.Pasted)
                return false;
        } else if (x.Mouse.Where != y.Mouse.Where || x.Mouse.Buttons != y.Mouse.Buttons ||
                   x.Mouse.Double != y.Mouse.Double || x.Mouse.Wheel != y.Mouse.Wheel ||
                   x.Mouse.ControlKeyState != y.Mouse.ControlKeyState) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    TFuzzInput in(data, size);
    const uint8_t flags = in.Byte();
    // UTF-8, Latin-1, or either where the locale names no character set.
    const TInputText text = (flags & 1) != 0   ? TInputText::Utf8
                            : (flags & 8) != 0 ? TInputText::Utf8OrLatin1
                                               : TInputText::Latin1;
    // A terminal's own key strings come from its terminfo entry, which can hold anything.
    std::vector<TKeySequence> own;
    for (int i = (flags >> 1) & 3; i > 0; --i) {
        TKeySequence key;
        key.Bytes = "\x1b" + std::string(in.Slice(in.Range(1, 6)));
        // Terminfo names keys only; none of them is "no key".
        key.Code = static_cast<TKeyCode>(in.Word() | 0x0100);
        own.push_back(key);
    }

    std::vector<TPiece> pieces;
    while (!in.Empty()) {
        const uint8_t head = in.Byte();
        int64_t pause = 0;
        switch (head >> 6) {
            case 0:
                break;
            case 1:
                pause = in.Range(1, TInputDecoder::escTimeoutMs - 1);
                break;
            case 2:
                pause = TInputDecoder::escTimeoutMs;
                break;
            default:
                pause = int64_t{4} * in.Range(0, 255);
                break;
        }
        pieces.push_back({std::string(in.Slice(head & 0x3F)), pause});
    }

    // As the bytes would come: each piece after its pause.
    TInputDecoder timed = Fresh(text, own);
    int64_t now = 1000;
    for (const TPiece& piece : pieces) {
        now += piece.PauseMs;
        const int64_t deadline = timed.Deadline();
        timed.Expire(now);
        if (deadline >= 0 && now >= deadline) FUZZ_CHECK(timed.Deadline() < 0);
        Drain(timed);
        timed.Feed(piece.Bytes, now);
        const int64_t next = timed.Deadline();
        // Whatever waits is younger than its timeout: anything older was settled above.
        FUZZ_CHECK(next < 0 || (next > now && next <= now + TInputDecoder::openIdleMs));
        Drain(timed);
    }
    timed.Expire(now + 1'000'000);
    Drain(timed);

    // The same bytes without pauses, all at once and cut as above.
    std::string all;
    for (const TPiece& piece : pieces) all += piece.Bytes;
    if (all.size() >= wholeLimit) return 0;
    TInputDecoder whole = Fresh(text, own), cut = Fresh(text, own);
    whole.Feed(all, 0);
    std::vector<TEvent> wholeEvents = Drain(whole);
    std::vector<TEvent> cutEvents;
    for (const TPiece& piece : pieces) {
        cut.Feed(piece.Bytes, 0);
        for (const TEvent& event : Drain(cut)) cutEvents.push_back(event);
    }
    whole.Expire(1'000'000);
    cut.Expire(1'000'000);
    for (const TEvent& event : Drain(whole)) wholeEvents.push_back(event);
    for (const TEvent& event : Drain(cut)) cutEvents.push_back(event);
    FUZZ_CHECK(Same(wholeEvents, cutEvents));
    return 0;
}
