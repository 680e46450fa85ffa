// Curve evaluation and phase-lock baking figures.
#include "CurveSampler.h"
#include "EnvelopeSet.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
// A falling pitch curve of n points, every point after the first phase-locked: the shape an
// imported kick produces.
EnvelopeCurve makeImportedPitchCurve (int n)
{
    EnvelopeCurve curve;
    curve.linear = 0;
    for (int i = 0; i < n; ++i)
    {
        const float t = (float) i / (float) (n - 1);
        curve.points.push_back ({ t, 45.0f + 400.0f * std::exp (-8.0f * t), i % 3 == 0 ? 0.3f : -0.2f, i > 0,
                                  std::fmod (0.37f * (float) i, 1.0f) });
    }
    return curve;
}

constexpr int sweep = 4096;

template <typename Eval>
void runSweep (benchmark::State& state, Eval&& eval)
{
    for (auto _ : state)
        for (int i = 0; i < sweep; ++i)
            benchmark::DoNotOptimize (eval ((float) i / (float) sweep));
    // Seconds per call: the call rate, inverted.
    state.counters["per_call"] =
        benchmark::Counter (sweep, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ValueAt_DefaultCurves (benchmark::State& state)
{
    const EnvelopeSet set;
    runSweep (state,
              [&] (float x) {
                  return set.pitch.valueAt (x) + set.amp.valueAt (x) + set.clickAmp.valueAt (x) + set.harm.valueAt (x);
              });
    state.SetLabel ("pitch+amp+clickAmp+harm per call");
}

void BM_ValueAt_DefaultPitch (benchmark::State& state)
{
    const auto pitch = makeDefaultPitchCurve();
    runSweep (state, [&] (float x) { return pitch.valueAt (x); });
}

void BM_ValueAt_150PointPitch (benchmark::State& state)
{
    const auto pitch = makeImportedPitchCurve (150);
    runSweep (state, [&] (float x) { return pitch.valueAt (x); });
}

void BM_SamplerValueAt_150PointPitch (benchmark::State& state)
{
    const auto pitch = makeImportedPitchCurve (150);
    CurveSampler sampler;
    sampler.begin (pitch);
    runSweep (state, [&] (float x) { return sampler.valueAt (x); });
}

void BM_BakePhaseLockPlan_3s_96k_150Locked (benchmark::State& state)
{
    const auto pitch = makeImportedPitchCurve (151); // 150 locked points after the first
    PhaseLockPlan plan;
    plan.reserve (200);
    for (auto _ : state)
    {
        pitch.computePhaseLockSegments (3.0f, 96000.0, plan);
        benchmark::DoNotOptimize (plan.data());
    }
}

// A restored state may hold far more locked points than an import makes; the cost must stay
// linear in their number.
void BM_BakePhaseLockPlan_3s_96k_ManyLocked (benchmark::State& state)
{
    const auto pitch = makeImportedPitchCurve ((int) state.range (0) + 1);
    PhaseLockPlan plan;
    for (auto _ : state)
    {
        pitch.computePhaseLockSegments (3.0f, 96000.0, plan);
        benchmark::DoNotOptimize (plan.data());
    }
}
} // namespace

BENCHMARK (BM_ValueAt_DefaultCurves);
BENCHMARK (BM_ValueAt_DefaultPitch);
BENCHMARK (BM_ValueAt_150PointPitch);
BENCHMARK (BM_SamplerValueAt_150PointPitch);
BENCHMARK (BM_BakePhaseLockPlan_3s_96k_150Locked)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_BakePhaseLockPlan_3s_96k_ManyLocked)->Arg (10000)->Arg (100000)->Unit (benchmark::kMillisecond);
