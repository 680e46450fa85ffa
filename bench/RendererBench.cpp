// Kick renderer throughput: one second of audio in 512-sample blocks (real-time factor = seconds
// of audio per CPU second), and the offline render of one 3.05 s kick.

#include "KickRenderer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
constexpr int blockSize = 512;

KickParams everythingOn()
{
    KickParams p;
    p.oscH2 = 0.8f;
    p.oscH3 = 0.5f;
    p.oscH4 = 0.3f;
    p.oscDrive = 0.6f;
    p.clickHP = 200.0f;
    p.clickLP = 8000.0f;
    p.distType = 2; // Hard
    p.distAmt = 0.7f;
    p.distHP = 60.0f;
    p.distLP = 4000.0f;
    p.eqShape = 0.5f; // Shape +5
    return p;
}

// A 150-point pitch curve with bends and every tenth point locked.
EnvelopeSet everythingCurves (double rate, float lengthMs)
{
    EnvelopeSet set;
    set.pitch.points.clear();
    for (int i = 0; i < 150; ++i)
    {
        CurvePoint pt { i / 149.0f, 45.0f + 1100.0f * std::exp (-7.0f * i / 149.0f), 0.4f };
        pt.lock = (i % 10 == 9);
        pt.lp = 0.25f;
        set.pitch.points.push_back (pt);
    }
    set.pitch.computePhaseLockSegments (lengthMs / 1000.0f, rate, set.phaseLockPlan);
    // HARM and DIST as the processor makes them from the default curves: flat at their knobs.
    set.harm = makeConstantCurve (0.6f);
    set.dist = makeConstantCurve (0.8f);
    return set;
}

// One second in 512-sample blocks, a kick every 500 ms.
void renderSecond (benchmark::State& state)
{
    const double rate = (double) state.range (0);
    const bool everything = state.range (1) != 0;
    const auto params = everything ? everythingOn() : KickParams();
    const auto curves = everything ? everythingCurves (rate, params.length) : EnvelopeSet();

    KickRenderer renderer;
    renderer.prepare (rate, blockSize);
    renderer.setClickSample (makeBuiltInClick());

    // The MIDI of every block of the second, built beforehand.
    const int total = (int) rate;
    std::vector<juce::MidiBuffer> midi ((size_t) ((total + blockSize - 1) / blockSize));
    for (int kick : { 0, total / 2 })
        midi[(size_t) (kick / blockSize)].addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127),
                                                    kick % blockSize);
    juce::AudioBuffer<float> out (2, blockSize);

    for (auto _ : state)
    {
        for (int start = 0, b = 0; start < total; start += blockSize, ++b)
        {
            out.setSize (2, std::min (blockSize, total - start), false, false, true);
            renderer.renderBlock (out, midi[(size_t) b], params, curves);
        }
        benchmark::DoNotOptimize (out.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    state.counters["realtime_x"] = benchmark::Counter ((double) state.iterations(), benchmark::Counter::kIsRate);
}

// The offline render: a freshly reset renderer, one note-on, Length + 50 ms plus the delay line.
void renderOfflineKick (benchmark::State& state)
{
    constexpr double rate = 96000.0;
    const bool everything = state.range (0) != 0;
    auto params = everything ? everythingOn() : KickParams();
    params.length = 3000.0f;
    const auto curves = everything ? everythingCurves (rate, params.length) : EnvelopeSet();

    KickRenderer renderer;
    renderer.prepare (rate, blockSize);
    renderer.setClickSample (makeBuiltInClick());

    const int total = (int) std::round (3.05 * rate) + renderer.getDeclickLength();
    juce::AudioBuffer<float> buffer (1, total);
    juce::MidiBuffer firstChunk;
    firstChunk.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 0);
    const juce::MidiBuffer empty;

    for (auto _ : state)
    {
        renderer.reset();
        buffer.clear();
        for (int pos = 0; pos < total; pos += blockSize)
        {
            float* channel = buffer.getWritePointer (0, pos);
            juce::AudioBuffer<float> view (&channel, 1, std::min (blockSize, total - pos));
            renderer.renderBlock (view, pos == 0 ? firstChunk : empty, params, curves);
        }
        renderer.reset();
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
    }
}
} // namespace

BENCHMARK (renderSecond)
    ->ArgNames ({ "rate", "everything" })
    ->Args ({ 48000, 0 })
    ->Args ({ 48000, 1 })
    ->Args ({ 96000, 0 })
    ->Args ({ 96000, 1 })
    ->Unit (benchmark::kMillisecond);

BENCHMARK (renderOfflineKick)->ArgName ("everything")->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
