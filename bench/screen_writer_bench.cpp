// What a frame costs the terminal writer: composing it from the cell buffer and handing it to
// the system in one write, for a whole frame, a frame that changes every cell, one that
// changes one cell, a frame of the saver, and one with no change, from the usual screen size
// to 1000 x 300.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/core/attributes.h"
#include "platform/core/screen.h"
#include "platform/terminal/screen_writer.h"
#include "platform/terminal/terminal_info.h"

namespace {

constexpr uint8_t lightShade = 0xB0, middleDot = 0xFA;

// A picture like the main screen: a bar on top, the desktop pattern, a bar at the bottom;
// written a row at a time, as views write.
void PaintMain(TScreen& screen) {
    const int w = screen.Width(), h = screen.Height();
    std::vector<TScreenCell> row(static_cast<std::size_t>(w));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool bar = y == 0 || y == h - 1;
            const uint8_t ch =
                bar ? static_cast<uint8_t>("File Alt-X Exit 0123456789"[x % 26]) : lightShade;
            row[static_cast<std::size_t>(x)] = {ch, bar ? uint8_t{0x70} : uint8_t{0x71}};
        }
        screen.Put(0, y, row.data(), w);
    }
}

// The screensaver's picture: black, with a dot in some cells.
void PaintSaver(TScreen& screen) {
    const int w = screen.Width();
    std::vector<TScreenCell> row(static_cast<std::size_t>(w));
    for (int y = 0; y < screen.Height(); ++y) {
        for (int x = 0; x < w; ++x) {
            const bool dot = (x * 7 + y * 13) % 41 == 0;
            row[static_cast<std::size_t>(x)] = {
                dot ? middleDot : uint8_t{' '},
                static_cast<uint8_t>(dot ? 0x07 + (x + y) % 9 : 0x07)};
        }
        screen.Put(0, y, row.data(), w);
    }
}

// Where the driver's frames go: a file descriptor, written once a frame.
class TSink {
  public:
    TSink() : fd_(open("/dev/null", O_WRONLY)) {}
    ~TSink() { close(fd_); }
    void Write(const std::string& bytes) {
        benchmark::DoNotOptimize(write(fd_, bytes.data(), bytes.size()));
    }

  private:
    int fd_;
};

struct TFixture {
    TFixture(int width, int height)
        : Screen(width, height),
          Writer(TTerminalInfo::BuiltIn("xterm-256color"), true, smCO80, width, height) {}

    // The first frame, which the measured ones change.
    void Prime() {
        Flush();
        Bytes = 0;
    }

    void Flush() {
        Out.clear();
        Writer.Frame(Screen, Out);
        Sink.Write(Out);
        Bytes += static_cast<int64_t>(Out.size());
    }

    TScreen Screen;
    TScreenWriter Writer;
    TSink Sink;
    std::string Out;
    int64_t Bytes = 0;
};

void Report(benchmark::State& state, const TFixture& f) {
    state.SetBytesProcessed(f.Bytes);
    state.counters["bytes/frame"] =
        benchmark::Counter(static_cast<double>(f.Bytes) / static_cast<double>(state.iterations()));
}

// After a resize or when asked: every cell sent afresh.
void BM_WholeFrame(benchmark::State& state) {
    TFixture f(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    PaintMain(f.Screen);
    for (auto _ : state) {
        f.Writer.Invalidate();
        f.Flush();
    }
    Report(state, f);
}

// The saver going away and the main screen coming back, and the other way round.
void BM_EveryCellChanged(benchmark::State& state) {
    TFixture f(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    PaintMain(f.Screen);
    f.Prime();
    bool main = true;
    for (auto _ : state) {
        main = !main;
        if (main) {
            PaintMain(f.Screen);
        } else {
            PaintSaver(f.Screen);
        }
        f.Flush();
    }
    Report(state, f);
}

// A tick of the clock, or a dot of the saver.
void BM_OneCellChanged(benchmark::State& state) {
    TFixture f(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    PaintMain(f.Screen);
    f.Prime();
    const int x = f.Screen.Width() - 2;
    uint8_t digit = '0';
    for (auto _ : state) {
        digit = digit == '9' ? '0' : static_cast<uint8_t>(digit + 1);
        TScreenCell cell{digit, 0x70};
        f.Screen.Put(x, 0, &cell, 1);
        f.Flush();
    }
    Report(state, f);
}

// A frame of the saver: one cell blanked, and a dot now and then, far apart on the screen. Its
// cost must not grow with the screen.
void BM_SaverFrame(benchmark::State& state) {
    TFixture f(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    PaintSaver(f.Screen);
    f.Prime();
    const int w = f.Screen.Width(), h = f.Screen.Height();
    uint32_t seed = 1;
    auto next = [&seed](int below) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(below));
    };
    std::size_t compared = 0;
    for (auto _ : state) {
        const TScreenCell blank{' ', 0x07};
        f.Screen.Put(next(w), next(h), &blank, 1);
        if (next(30) == 0) {
            const TScreenCell dot{middleDot, static_cast<uint8_t>(0x07 + next(9))};
            f.Screen.Put(next(w), next(h), &dot, 1);
        }
        f.Flush();
        compared += f.Writer.Compared();
    }
    Report(state, f);
    state.counters["compared/frame"] =
        benchmark::Counter(static_cast<double>(compared) / static_cast<double>(state.iterations()));
}

// An idle pass that drew nothing: what the wait before sleeping costs.
void BM_NothingChanged(benchmark::State& state) {
    TFixture f(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    PaintMain(f.Screen);
    f.Prime();
    for (auto _ : state) {
        f.Out.clear();
        f.Writer.Frame(f.Screen, f.Out);
        benchmark::DoNotOptimize(f.Out.data());
    }
    Report(state, f);
}

}  // namespace

namespace {
// From the usual screen to one of 1000 x 300.
void Sizes(benchmark::internal::Benchmark* bench) {
    for (const auto& [w, h] : {std::pair{80, 25}, {200, 60}, {400, 120}, {1000, 300}}) {
        bench->Args({w, h});
    }
}
}  // namespace

BENCHMARK(BM_WholeFrame)->Apply(Sizes);
BENCHMARK(BM_EveryCellChanged)->Apply(Sizes);
BENCHMARK(BM_OneCellChanged)->Apply(Sizes);
BENCHMARK(BM_SaverFrame)->Apply(Sizes);
BENCHMARK(BM_NothingChanged)->Apply(Sizes);
