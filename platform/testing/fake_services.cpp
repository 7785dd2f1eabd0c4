/*
 * Derives both clocks from one microsecond counter, the time of day being that counter plus an
 * offset kept within one day. Setting or jumping the time of day changes the offset alone, so
 * monotonic time is unaffected. Random numbers come from the queue first, then from a generator
 * that repeats from run to run.
 */
#include "platform/testing/fake_services.h"

#include "platform/runtime/wait_server.h"

namespace {

constexpr int64_t dayMs = 24LL * 3600 * 1000;

int64_t WrapDay(int64_t ms) {
    // The remainder of a negative number is negative, so a day is added and the remainder taken
    // again: -3000 becomes 86397000, three seconds before midnight.
    return (ms % dayMs + dayMs) % dayMs;
}

}  // namespace

TTimeOfDay TFakeServices::GetTime() {
    const int64_t ms = WrapDay(dayOffsetMs_ + nowUs_ / 1000);
    TTimeOfDay t;
    t.Hour = static_cast<uint16_t>(ms / 3'600'000);
    t.Minute = static_cast<uint16_t>(ms / 60'000 % 60);
    t.Second = static_cast<uint16_t>(ms / 1000 % 60);
    t.Hundredths = static_cast<uint16_t>(ms % 1000 / 10);
    return t;
}

void TFakeServices::Randomize(const TTimeOfDay&) {
    // The fallback sequence stays the same whatever the seed, so a test can know it.
    ++randomizeCalls_;
}

uint32_t TFakeServices::Random(uint32_t below) {
    ++randomCalls_;
    if (recordBounds_) bounds_.push_back(below);
    uint64_t value = 0;
    if (!randoms_.empty()) {
        value = randoms_.front();
        randoms_.pop_front();
    } else {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        value = state_;
    }
    // A bound of 0 or 1 gives 0 without dividing by zero, yet a queued value or a generator step
    // is used up all the same.
    return below <= 1 ? 0 : static_cast<uint32_t>(value % below);
}

void TFakeServices::MicroWait(uint32_t us) {
    if (recordWaits_) waits_.push_back(us);
    if (TWaitServer* server = WaitServer()) {
        server->ServeWait(us);
    } else {
        AdvanceUs(us);
    }
}

void TFakeServices::SetTimeOfDay(int hour, int minute, int second, int hundredths) {
    const int64_t target = ((hour * 60LL + minute) * 60 + second) * 1000 + hundredths * 10LL;
    dayOffsetMs_ = WrapDay(target - nowUs_ / 1000);
}

void TFakeServices::AdvanceUs(int64_t us) {
    // The monotonic clock never goes back.
    if (us > 0) nowUs_ += us;
}

void TFakeServices::JumpTimeOfDay(int64_t ms) {
    dayOffsetMs_ = WrapDay(dayOffsetMs_ + ms);
}
