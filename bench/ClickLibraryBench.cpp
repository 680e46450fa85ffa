// What every state save and restore with a user click costs: encoding the click as Base64 FLAC
// and decoding it again. The longest click the system embeds is 4 s; 96 kHz is the heaviest common rate.

#include "BenchClicks.h"
#include "EmbeddedClick.h"

#include <benchmark/benchmark.h>

namespace
{
using benchClicks::makeFourSecondClick;

void BM_EncodeEmbeddedClick4s96k (benchmark::State& state)
{
    const auto click = makeFourSecondClick();
    size_t characters = 0;
    for (auto _ : state)
    {
        double scale = 0.0;
        const auto text = encodeEmbeddedClick (*click, scale);
        characters = text.getNumBytesAsUTF8();
        benchmark::DoNotOptimize (text);
    }
    state.counters["characters"] = (double) characters;
}
BENCHMARK (BM_EncodeEmbeddedClick4s96k)->Unit (benchmark::kMillisecond);

void BM_DecodeEmbeddedClick4s96k (benchmark::State& state)
{
    double scale = 0.0;
    const auto text = encodeEmbeddedClick (*makeFourSecondClick(), scale);
    for (auto _ : state)
    {
        auto click = decodeEmbeddedClick (text, scale, "Bench click");
        benchmark::DoNotOptimize (click);
    }
}
BENCHMARK (BM_DecodeEmbeddedClick4s96k)->Unit (benchmark::kMillisecond);
} // namespace
