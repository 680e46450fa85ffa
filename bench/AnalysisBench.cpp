// Kick-sample analysis of a dropped file, as import runs it on the message thread.
#include "KickAnalysis.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
// 3.2 s at 48 kHz: a sweep from 300 Hz towards 50 Hz, a slow decay that stays above 0.1 % of the
// peak past 3 s (so the whole 3 s stretch is analysed and tracked) and a 3 ms noise click.
juce::AudioBuffer<float> makeLongKick (double rate)
{
    const int n = (int) (3.2 * rate);
    juce::AudioBuffer<float> buffer (1, n);
    juce::Random noise (1);
    for (int i = 0; i < n; ++i)
    {
        const double t = i / rate;
        const double phase = 50.0 * t + 250.0 * 0.035 * (1.0 - std::exp (-t / 0.035));
        double v = 0.8 * std::exp (-t / 0.6) * std::sin (2.0 * juce::MathConstants<double>::pi * phase);
        if (t < 0.003)
            v += 0.3 * (2.0 * noise.nextDouble() - 1.0) * (1.0 - t / 0.003);
        buffer.setSample (0, i, (float) v);
    }
    return buffer;
}

void BM_AnalyseKick3s48k (benchmark::State& state)
{
    const double rate = 48000.0;
    const auto kick = makeLongKick (rate);
    AnalysisOptions options;
    options.splitHz = 600.0f;
    options.clickMode = (int) state.range (0);
    options.maxSeconds = 3.0f;

    for (auto _ : state)
    {
        auto result = analyseKickSample (kick, rate, options);
        benchmark::DoNotOptimize (result);
        if (! result.ok)
            state.SkipWithError ("analysis failed");
    }
}
} // namespace

// Click modes 0 (residual, what import uses), 1 (high-passed) and 2 (none).
BENCHMARK (BM_AnalyseKick3s48k)->Arg (0)->Arg (1)->Arg (2)->Unit (benchmark::kMillisecond);
