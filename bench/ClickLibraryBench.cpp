// What every state save and restore with a user click costs: encoding the click as Base64 FLAC
// and decoding it again. The longest click the system embeds is 4 s; 96 kHz is the heaviest common rate.

#include "EmbeddedClick.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
std::shared_ptr<ClickSample> makeFourSecondClick()
{
    constexpr double rate = 96000.0;
    constexpr int numSamples = 4 * 96000;

    auto click = std::make_shared<ClickSample>();
    click->buffer.setSize (1, numSamples);
    click->sampleRate = rate;
    click->name = "Bench click";

    // A decaying tone with noise: as hard for the encoder as a real recorded kick top.
    juce::Random random (42);
    float* out = click->buffer.getWritePointer (0);
    for (int i = 0; i < numSamples; ++i)
    {
        const double t = i / rate;
        const double tone = std::sin (juce::MathConstants<double>::twoPi * 180.0 * t) * std::exp (-t / 0.6);
        const double noise = (2.0 * random.nextDouble() - 1.0) * (0.02 + 0.5 * std::exp (-t / 0.02));
        out[i] = (float) (0.6 * tone + 0.3 * noise);
    }
    return click;
}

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
