// What a host pays on every autosave and project load: the whole state block with a 150-point pitch
// curve and a 4 s 96 kHz user click embedded.

#include "BenchClicks.h"
#include "BoomwrightProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
// Replaces the default three-point pitch curve with 150 points evenly spaced over 0..1. The curve
// falls from 1000 Hz at t = 0 to just above 50 Hz at t = 1 (e^-12.5 is negligible), with a small
// varying curvature.
void makeHeavyState (BoomwrightProcessor& processor)
{
    EnvelopeSet curves;
    curves.pitch.points.clear();
    constexpr int numPoints = 150;
    for (int i = 0; i < numPoints; ++i)
    {
        const float t = (float) i / (float) (numPoints - 1);
        CurvePoint p;
        p.t = t;
        p.v = 50.0f + 950.0f * std::exp (-t / 0.08f);
        p.c = 0.1f * std::sin ((float) i);
        // Points 30, 60, 90 and 120 are locked, so four points also carry the lock and lp
        // properties when the state is written.
        p.lock = i > 0 && i % 30 == 0;
        p.lp = p.lock ? 0.25f : 0.0f;
        curves.pitch.points.push_back (p);
    }
    processor.publishEnvelopes (std::move (curves));
    processor.setClickSample (benchClicks::makeFourSecondClick(), "/nowhere/Bench click.wav");
    processor.presetName = "Bench/Heavy";
}

void BM_GetStateInformationHeavy (benchmark::State& state)
{
    BoomwrightProcessor processor;
    makeHeavyState (processor);

    juce::MemoryBlock block;
    for (auto _ : state)
    {
        processor.getStateInformation (block);
        benchmark::DoNotOptimize (block.getData());
    }
    // Reports the size of the block written by the last iteration.
    state.counters["bytes"] = (double) block.getSize();
}
BENCHMARK (BM_GetStateInformationHeavy)->Unit (benchmark::kMillisecond);

void BM_SetStateInformationHeavy (benchmark::State& state)
{
    // The block is built once by a separate processor, so each timed pass restores a state saved
    // elsewhere into the one processor under test.
    juce::MemoryBlock block;
    {
        BoomwrightProcessor source;
        makeHeavyState (source);
        source.getStateInformation (block);
    }

    BoomwrightProcessor processor;
    for (auto _ : state)
    {
        processor.setStateInformation (block.getData(), (int) block.getSize());
        benchmark::DoNotOptimize (processor.getCurrentClick().get());
    }
}
BENCHMARK (BM_SetStateInformationHeavy)->Unit (benchmark::kMillisecond);
} // namespace
