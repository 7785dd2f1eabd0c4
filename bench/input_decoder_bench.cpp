// What decoding the terminal's input costs: a long stream of typing, Alt and Ctrl keys,
// function and cursor keys in their several forms, UTF-8 text, mouse reports and a paste,
// fed in pieces the size of terminal reads.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/core/event.h"
#include "platform/drivers/input_decoder.h"

namespace {

std::string MixedStream(std::size_t size) {
    static constexpr std::string_view pieces[] = {
        "hello, world",
        "\x1bx",
        "\x1b[A",
        "\x1b[B",
        "\x1bOP",
        "\x1b[21~",
        "\x1b[1;5C",
        "\x1b[3~",
        "\r",
        "\t",
        "\x7f",
        "\x01",
        "caf\xc3\xa9 ",
        "\x1b[<0;10;5M",
        "\x1b[<0;10;5m",
        "\x1b[<35;120;40M",
        "\x1b[<64;3;3M",
        "\x1b[M !!",
        "\x1b[200~pasted text\r\x1b[201~",
        "\x1b[[A",
        "\x1b[2^",
        "\x1bOa",
        "\x1b[99;99z",
    };
    std::string stream;
    for (std::size_t i = 0; stream.size() < size; ++i) {
        stream += pieces[i % std::size(pieces)];
    }
    return stream;
}

void BM_DecodeMixedStream(benchmark::State& state) {
    const std::string stream = MixedStream(1 << 16);
    const auto chunk = static_cast<std::size_t>(state.range(0));
    int64_t events = 0;
    int64_t now = 0;
    for (auto _ : state) {
        TInputDecoder decoder;
        for (std::size_t at = 0; at < stream.size(); at += chunk) {
            decoder.Feed(std::string_view(stream).substr(at, chunk), ++now);
            TEvent event;
            while (decoder.Take(event)) {
                ++events;
                benchmark::DoNotOptimize(event);
            }
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(stream.size()));
    state.counters["events"] =
        benchmark::Counter(static_cast<double>(events), benchmark::Counter::kIsRate);
}

}  // namespace

// A read's worth at a time, and the worst case of one byte at a time.
BENCHMARK(BM_DecodeMixedStream)->Arg(4096)->Arg(1);
