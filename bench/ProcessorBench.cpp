// Processor figures: construction time (a host opening a project with many instances) and the
// audio callback's real-time factor with the whole signal chain working.

#include "BoomwrightProcessor.h"
#include "ParameterIDs.h"

#include <benchmark/benchmark.h>

namespace
{
void setPlain (BoomwrightProcessor& processor, const char* id, float value)
{
    auto* p = processor.parameterTree.getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (value));
}

void BM_ProcessorConstruction (benchmark::State& state)
{
    for (auto _ : state)
    {
        BoomwrightProcessor processor;
        benchmark::DoNotOptimize (&processor);
    }
}
BENCHMARK (BM_ProcessorConstruction)->Unit (benchmark::kMillisecond);

// 48 kHz; harmonics, drive, click filters, Hard distortion and Shape +5 all on; a new kick every
// half second so the voice always sounds. The "rtf" counter is seconds of audio per second.
void BM_ProcessBlockFullChain (benchmark::State& state)
{
    const int blockSize = (int) state.range (0);
    const double rate = 48000.0;

    BoomwrightProcessor processor;
    EnvelopeSet curves;
    curves.harm = makeConstantCurve (1.0f);
    processor.publishEnvelopes (std::move (curves));
    setPlain (processor, ParameterIDs::oscH3, 0.5f);
    setPlain (processor, ParameterIDs::oscH4, 0.25f);
    setPlain (processor, ParameterIDs::oscDrive, 0.5f);
    setPlain (processor, ParameterIDs::clickHP, 300.0f);
    setPlain (processor, ParameterIDs::clickLP, 6000.0f);
    setPlain (processor, ParameterIDs::distType, 2.0f);
    setPlain (processor, ParameterIDs::distAmt, 0.6f);
    setPlain (processor, ParameterIDs::distHP, 60.0f);
    setPlain (processor, ParameterIDs::distLP, 8000.0f);
    setPlain (processor, ParameterIDs::eqShape, 5.0f);
    processor.prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer note, none;
    note.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 120), 0);
    const int blocksPerKick = std::max (1, (int) (0.5 * rate) / blockSize);

    int block = 0;
    for (auto _ : state)
    {
        processor.processBlock (buffer, block % blocksPerKick == 0 ? note : none);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        ++block;
    }

    state.counters["rtf"] =
        benchmark::Counter ((double) state.iterations() * blockSize / rate, benchmark::Counter::kIsRate);
}
BENCHMARK (BM_ProcessBlockFullChain)->Arg (64)->Arg (512)->Unit (benchmark::kMicrosecond);
} // namespace
