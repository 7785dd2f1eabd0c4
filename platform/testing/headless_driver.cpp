/*
 * Queues scripted steps and plays them when the program waits, so that a test runs in fake time
 * without a terminal. The script calls only append to one queue. Play takes the steps off its
 * front, entered from Wait directly or from ServeWait through the pacer's sleep. The events it
 * reaches go into the event stream, where GetEvent finds them, and Advance steps move the fake
 * clock. While playing_ is set, an action that waits does not start a second Play inside the
 * first.
 */
#include "platform/testing/headless_driver.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/core/cp437.h"
#include "platform/core/keys.h"
#include "platform/drivers/input_decoder.h"

THeadlessDriver::THeadlessDriver(TFakeServices& services, int width, int height, int videoMode,
                                 bool mouse)
    : services_(services), screen_(width, height), videoMode_(videoMode), mouse_(mouse) {
    outerWaitServer_ = SetWaitServer(this);
}

THeadlessDriver::~THeadlessDriver() {
    // Each driver puts back the server it found, so drivers that overlap must end in the reverse
    // order of their creation.
    SetWaitServer(outerWaitServer_);
}

void THeadlessDriver::Flush() {
    ++flushes_;
    // As the screen writer takes a frame: what changed is shown, and forgotten.
    screen_.ConsumeChanges();
    // Size and cursor are kept apart because Shows tests them beside the count of changed cells.
    shownValid_ = true;
    shownSize_ = screen_.Size();
    shownCursor_ = screen_.CursorPos;
    shownCursorVisible_ = screen_.CursorVisible;
    shownCursorBlock_ = screen_.CursorBlock;
}

void THeadlessDriver::Repaint() {
    ++repaints_;
    // The screen's change marks stay as they are; the flag alone makes Shows false until the next
    // Flush.
    shownValid_ = false;
}

bool THeadlessDriver::Shows() const {
    if (!shownValid_ || shownSize_ != screen_.Size() || screen_.ChangedCount() != 0) return false;
    if (screen_.CursorVisible != shownCursorVisible_) return false;
    // A hidden cursor's position and shape do not count, so moving it unseen is no reason for a
    // new frame.
    return !screen_.CursorVisible ||
           (screen_.CursorPos == shownCursor_ && screen_.CursorBlock == shownCursorBlock_);
}

void THeadlessDriver::ServeWait(uint32_t us) {
    if (playing_) {
        // Time passed here, by an action that waits, is not counted in the budget of the Play that
        // runs the action.
        services_.AdvanceUs(us);
        return;
    }
    // What the pacer sees of this driver: the fake clock, the screen against the last flush,
    // and a sleep that plays the script, where the terminal driver sleeps on its input.
    class TPaced final : public TFramePacer::THost {
      public:
        explicit TPaced(THeadlessDriver& driver) : driver_(driver) {}
        int64_t NowUs() override { return driver_.services_.NowUs(); }
        bool Damaged() override { return !driver_.Shows(); }
        bool EventsWaiting() override { return driver_.stream_.Waiting(); }
        bool InputEnded() override { return driver_.stream_.Ended(); }
        bool ResizePending() override { return driver_.ResizePending(); }
        bool SleepOnInput(int64_t us) override {
            const int64_t played = driver_.Play(us);
            // Cut short by what the script brought: input, a resize, a continue, its end.
            return played < us || driver_.stream_.Waiting() || driver_.stream_.Ended() ||
                   driver_.NoticePending();
        }
        void Flush() override { driver_.Flush(); }

      private:
        THeadlessDriver& driver_;
    } paced(*this);
    pacer_.Serve(us, paced);
}

bool THeadlessDriver::GetEvent(TEvent& event, uint16_t mask) {
    return stream_.Take(event, mask);
}

void THeadlessDriver::Wait(int64_t timeoutMs) {
    ++waits_;
    Flush();
    // What has already arrived must be handled first, so no step is played and no time passes.
    if (playing_ || stream_.Ended() || NoticePending() || stream_.Waiting()) return;
    // A timeout of 20 ms becomes a budget of 20000 us. With 0, steps that take no time are still
    // played, up to the first Advance.
    Play(timeoutMs < 0 ? -1 : timeoutMs * 1000);
}

void THeadlessDriver::Key(TKeyCode code, uint16_t shift) {
    Input(TEvent::Key(code, shift));
}

void THeadlessDriver::Type(std::string_view text) {
    // The cast keeps characters from 128 up from turning negative where char is signed.
    for (char ch : text) Key(KeyOfChar(static_cast<uint8_t>(ch)));
}

void THeadlessDriver::Bytes(std::string_view bytes, TInputText text) {
    TInputDecoder decoder(text);
    decoder.Feed(bytes, 0);
    // The decoder runs on a time of its own that starts at 0, so a sequence left open is settled
    // here and does not depend on the script's clock.
    decoder.Expire(TInputDecoder::openIdleMs);
    std::vector<TEvent> events;
    TEvent event;
    while (decoder.Take(event)) events.push_back(event);
    InputAtOnce(std::move(events));
}

void THeadlessDriver::Mouse(uint16_t what, TPoint where, uint8_t buttons, bool dbl) {
    Input(TEvent::MouseAt(what, where, buttons, dbl));
}

void THeadlessDriver::Input(const TEvent& event) {
    InputAtOnce({event});
}

void THeadlessDriver::InputAtOnce(std::vector<TEvent> events) {
    TStep step{};
    step.Kind = TStep::TKind::Input;
    step.Events = std::move(events);
    script_.push_back(std::move(step));
}

void THeadlessDriver::Click(TPoint where, uint8_t buttons) {
    Mouse(evMouseDown, where, buttons);
    Mouse(evMouseUp, where, buttons);
}

void THeadlessDriver::ResizeTo(int width, int height) {
    TStep step{};
    step.Kind = TStep::TKind::Resize;
    step.Size = {width, height};
    script_.push_back(std::move(step));
}

void THeadlessDriver::Resume() {
    TStep step{};
    step.Kind = TStep::TKind::Resume;
    script_.push_back(std::move(step));
}

void THeadlessDriver::Advance(int64_t ms) {
    // A negative step would hand a negative span to the clock.
    if (ms <= 0) return;
    TStep step{};
    step.Kind = TStep::TKind::Advance;
    step.Us = ms * 1000;
    script_.push_back(std::move(step));
}

void THeadlessDriver::Then(std::function<void()> action) {
    TStep step{};
    step.Kind = TStep::TKind::Action;
    step.Action = std::move(action);
    script_.push_back(std::move(step));
}

void THeadlessDriver::CloseInput() {
    TStep step{};
    step.Kind = TStep::TKind::Close;
    script_.push_back(std::move(step));
}

int64_t THeadlessDriver::Play(int64_t budgetUs) {
    playing_ = true;
    int64_t used = 0;
    bool stop = false;
    while (!stop && !script_.empty()) {
        // This refers into the queue, so a case may pop the step only after its last use of it.
        TStep& step = script_.front();
        switch (step.Kind) {
            case TStep::TKind::Input:
                for (const TEvent& event : step.Events) {
                    // Without a mouse there is nothing to report, whatever the script says.
                    if ((event.What & evMouse) == 0 || mouse_) stream_.Push(event, NowMs());
                }
                script_.pop_front();
                // Play ends here even when nothing was pushed, as for a mouse event without a
                // mouse; the wait then returns with no new event.
                stop = true;
                break;
            case TStep::TKind::Resize:
                // The screen has its new size before the resize is noted, so whoever acts on the
                // notice finds it.
                screen_.Resize(step.Size.X, step.Size.Y);
                NoteResize();
                script_.pop_front();
                stop = true;
                break;
            case TStep::TKind::Resume:
                NoteResumed();
                script_.pop_front();
                stop = true;
                break;
            case TStep::TKind::Advance: {
                // A step longer than the budget is split: 50 ms against a budget of 20 passes 20
                // and stays at the front with 30 for the next call.
                if (budgetUs >= 0 && used >= budgetUs) {
                    stop = true;
                    break;
                }
                // A repeat counts as input and ends the play, with the rest of the step left in
                // the queue.
                if (stream_.AddDueRepeat(NowMs())) {
                    stop = true;
                    break;
                }
                int64_t take = budgetUs < 0 ? step.Us : std::min(step.Us, budgetUs - used);
                // Time stops at the next repeat of a held button.
                const int64_t repeatMs = stream_.Deadline();
                // With the clock at 1000 ms, a repeat at 1100 and a step of 500, take is 100 ms;
                // the loop then asks for a due repeat with 400 ms left.
                if (repeatMs >= 0) take = std::min(take, repeatMs * 1000 - services_.NowUs());
                services_.AdvanceUs(take);
                used += take;
                step.Us -= take;
                if (step.Us == 0) script_.pop_front();
                break;
            }
            case TStep::TKind::Action: {
                // Taken off first, so that the action may add to the script.
                std::function<void()> action = std::move(step.Action);
                script_.pop_front();
                // The loop goes on afterwards: with Advance(10), an action and Advance(10), one
                // wait of 20 ms runs the action at 10 ms.
                action();
                break;
            }
            case TStep::TKind::Close:
                stream_.End();
                script_.pop_front();
                stop = true;
                break;
        }
    }
    // The script ends at the time of its last step: a wait that reaches past it ends the input.
    if (!stop && script_.empty() && (budgetUs < 0 || used < budgetUs)) stream_.End();
    playing_ = false;
    return used;
}

std::string THeadlessDriver::RowText(int y) const {
    return TextAt(0, y, screen_.Width());
}

std::string THeadlessDriver::RowAttrs(int y) const {
    std::string out;
    for (int x = 0; x < screen_.Width(); ++x) {
        char hex[3];
        // Two digits and the closing null fill the buffer, and the cell at x starts at index 2 * x
        // of the result.
        std::snprintf(hex, sizeof hex, "%02X", screen_.At(x, y).Attr);
        out += hex;
    }
    return out;
}

std::vector<std::string> THeadlessDriver::Text() const {
    std::vector<std::string> rows;
    for (int y = 0; y < screen_.Height(); ++y) rows.push_back(RowText(y));
    return rows;
}

std::string THeadlessDriver::TextAt(int x, int y, int count) const {
    std::string out;
    // Cells outside the row's width are left out: x = -2 with count 5 gives columns 0 to 2.
    int end = std::min(x + count, screen_.Width());
    char bytes[4];
    for (int i = std::max(x, 0); i < end; ++i)
        out.append(bytes, EncodeUtf8(Cp437ToUnicode(screen_.At(i, y).Char), bytes));
    return out;
}
