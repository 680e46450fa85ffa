// Processor figures: construction time (a host opening a project with many instances) and the
// audio callback's real-time factor with the whole signal chain working, steady and with Shape
// automated.

#include "BenchSignals.h"
#include "BoomwrightProcessor.h"
#include "ParameterIDs.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
void BM_ProcessorConstruction (benchmark::State& state)
{
    for (auto _ : state)
    {
        BoomwrightProcessor processor;
        benchmark::DoNotOptimize (&processor);
    }
}
BENCHMARK (BM_ProcessorConstruction)->Unit (benchmark::kMillisecond);

// 48 kHz; harmonics, drive, click filters, Hard distortion and Shape +5 all on.
void prepareFullChain (BoomwrightProcessor& processor, double rate, int blockSize)
{
    benchSignals::switchEverythingOn (processor);
    processor.prepareToPlay (rate, blockSize);
}

// The full chain with a new kick every half second so the voice always sounds; with
// automateShape, Shape takes a new value every block, as a host's automation curve sends it.
// The "rtf" counter is seconds of audio per second.
void runFullChain (benchmark::State& state, bool automateShape)
{
    const int blockSize = (int) state.range (0);
    const double rate = 48000.0;

    BoomwrightProcessor processor;
    prepareFullChain (processor, rate, blockSize);
    auto* shape = processor.parameterTree.getParameter (ParameterIDs::eqShape);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer note, none;
    note.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 120), 0);
    const int blocksPerKick = std::max (1, (int) (0.5 * rate) / blockSize);

    int block = 0;
    for (auto _ : state)
    {
        if (automateShape)
            shape->setValueNotifyingHost (0.5f + 0.45f * std::sin (0.01f * (float) block));
        processor.processBlock (buffer, block % blocksPerKick == 0 ? note : none);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        ++block;
    }

    state.counters["rtf"] =
        benchmark::Counter ((double) state.iterations() * blockSize / rate, benchmark::Counter::kIsRate);
}

void BM_ProcessBlockFullChain (benchmark::State& state)
{
    runFullChain (state, false);
}
BENCHMARK (BM_ProcessBlockFullChain)->Arg (64)->Arg (512)->Unit (benchmark::kMicrosecond);

void BM_ProcessBlockShapeAutomation (benchmark::State& state)
{
    runFullChain (state, true);
}
BENCHMARK (BM_ProcessBlockShapeAutomation)->Arg (64)->Arg (512)->Unit (benchmark::kMicrosecond);
} // namespace
