// Kick-sample analysis of a dropped file, as import runs it on the message thread.
#include "BenchSignals.h"
#include "KickAnalysis.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
void BM_AnalyseKick3s48k (benchmark::State& state)
{
    const double rate = 48000.0;
    const auto kick = benchSignals::makeLongKick (rate);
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
