#include "platform/runtime/system_services.h"

#include <malloc.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <ctime>

#include "platform/runtime/heap.h"
#include "platform/runtime/memory.h"
#include "platform/runtime/wait_server.h"

#if defined(__SANITIZE_ADDRESS__)
#define SAVER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SAVER_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef SAVER_ADDRESS_SANITIZER
// The sanitizer's allocator replaces glibc's, whose figures then stand still.
extern "C" std::size_t __sanitizer_get_heap_size();
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// A permuted congruential generator (PCG32, O'Neill's XSH RR): a 64-bit state stepped by one
// multiply and add, its high bits shifted and rotated into 32 well-mixed ones. A draw is a few
// instructions, where a Mersenne twister refills 624 words every 624 draws; the screensaver
// draws three to five numbers a pass, some hundreds of passes a second.
class TPcg32 {
  public:
    void Seed(uint64_t seed) {
        state_ = 0;
        Next();
        state_ += seed;
        Next();
    }
    uint32_t Next() {
        const uint64_t old = state_;
        state_ = old * multiplier + increment;
        const auto shifted = static_cast<uint32_t>(((old >> 18) ^ old) >> 27);
        const auto rotation = static_cast<unsigned>(old >> 59);
        return shifted >> rotation | shifted << ((0u - rotation) & 31u);
    }

  private:
    static constexpr uint64_t multiplier = 6364136223846793005u;
    static constexpr uint64_t increment = 1442695040888963407u;
    uint64_t state_ = 0x853C49E6748FEA9Bu;
};

// Process-wide like the PC's one random source; the services object itself stays stateless.
TPcg32 generator;

TWaitServer* waitServer = nullptr;

}  // namespace

TTimeOfDay TSystemServices::GetTime() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    TTimeOfDay t;
    t.Hour = static_cast<uint16_t>(local.tm_hour);
    t.Minute = static_cast<uint16_t>(local.tm_min);
    // A leap second reads as 60; the displays know only 0 to 59.
    t.Second = static_cast<uint16_t>(local.tm_sec > 59 ? 59 : local.tm_sec);
    t.Hundredths = static_cast<uint16_t>(now.tv_nsec / 10'000'000);
    return t;
}

int64_t TSystemServices::MonotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

int32_t TSystemServices::FreeHeap() {
#ifdef SAVER_ADDRESS_SANITIZER
    const std::size_t heap = __sanitizer_get_heap_size();
    const std::size_t used = __sanitizer_get_current_allocated_bytes();
    const std::size_t total = heap > used ? heap - used : 0;
#else
    std::size_t total = 0;
    if (RuntimeHeapServesNew()) {
        total = RuntimeHeap().FreeBytes();
    } else {
        // A program that kept the C library's new. fordblks counts every free chunk: the
        // bins, the fastbins and the top chunk; chunks held in the per-thread cache count as
        // used, since the C library does not tell how many it holds.
        const struct mallinfo2 info = mallinfo2();
        total = info.fordblks;
    }
#endif
    return total > static_cast<std::size_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(total);
}

bool TSystemServices::LowMemory() {
    return ReserveMissing();
}

void TSystemServices::Randomize(const TTimeOfDay& seed) {
    const uint32_t value = static_cast<uint32_t>(seed.Hour) << 24 ^
                           static_cast<uint32_t>(seed.Minute) << 16 ^
                           static_cast<uint32_t>(seed.Second) << 8 ^ seed.Hundredths;
    generator.Seed(value);
}

uint32_t TSystemServices::Random(uint32_t below) {
    if (below <= 1) return 0;
    // The high half of a 32-bit draw times the bound, the draws that would favour some values
    // thrown away: even, and without the division of the library's distribution on every draw,
    // which the screensaver makes three times a pass.
    uint64_t product = uint64_t{generator.Next()} * below;
    if (static_cast<uint32_t>(product) < below) {
        const uint32_t threshold = (0u - below) % below;
        while (static_cast<uint32_t>(product) < threshold) {
            product = uint64_t{generator.Next()} * below;
        }
    }
    return static_cast<uint32_t>(product >> 32);
}

void TSystemServices::MicroWait(uint32_t us) {
    if (waitServer != nullptr) {
        waitServer->ServeWait(us);
        return;
    }
    timespec want{static_cast<time_t>(us / 1'000'000), static_cast<long>(us % 1'000'000) * 1000};
    timespec left{};
    while (nanosleep(&want, &left) != 0 && errno == EINTR) want = left;
}

TWaitServer* WaitServer() {
    return waitServer;
}

TWaitServer* SetWaitServer(TWaitServer* server) {
    TWaitServer* before = waitServer;
    waitServer = server;
    return before;
}

// The services in force live with the system's, which they fall back to, so that the seam's
// header needs nothing of the system and no file of the runtime includes one that includes it.
namespace {

TSystemServices& SystemServices() {
    static TSystemServices system;
    return system;
}

TRuntimeServices* current = nullptr;

}  // namespace

TRuntimeServices& Runtime() {
    return current != nullptr ? *current : SystemServices();
}

TRuntimeServices* SetRuntime(TRuntimeServices* services) {
    TRuntimeServices* before = &Runtime();
    current = services;
    return before;
}
