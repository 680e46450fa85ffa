// One kick rendered on the message thread (the editor's preview after every change, the export)
// and its WAV export. The editor's timer ticks every 50 ms: these figures are to be read beside it.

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

// The longest kick: 3 s plus 50 ms.
void prepareLongKick (BoomwrightProcessor& processor, double rate, bool everythingOn)
{
    setPlain (processor, ParameterIDs::length, 3000.0f);
    if (everythingOn)
    {
        setPlain (processor, ParameterIDs::oscH3, 0.5f);
        setPlain (processor, ParameterIDs::oscDrive, 0.5f);
        setPlain (processor, ParameterIDs::clickHP, 300.0f);
        setPlain (processor, ParameterIDs::clickLP, 6000.0f);
        setPlain (processor, ParameterIDs::distType, 2.0f);
        setPlain (processor, ParameterIDs::distAmt, 0.6f);
        setPlain (processor, ParameterIDs::eqShape, 5.0f);
        EnvelopeSet curves;
        curves.harm = makeConstantCurve (1.0f);
        processor.publishEnvelopes (std::move (curves));
    }
    processor.prepareToPlay (rate, 512);
    processor.handleUpdateNowIfNeeded();
}

void BM_RenderKick_3s_96k (benchmark::State& state)
{
    BoomwrightProcessor processor;
    prepareLongKick (processor, 96000.0, state.range (0) != 0);
    juce::AudioBuffer<float> kick;
    for (auto _ : state)
    {
        processor.renderKick (kick, 1.0f);
        benchmark::DoNotOptimize (kick.getReadPointer (0));
    }
    state.SetLabel (state.range (0) != 0 ? "everything on" : "defaults");
}
BENCHMARK (BM_RenderKick_3s_96k)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

void BM_ExportKickToTempWav_48k (benchmark::State& state)
{
    BoomwrightProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    processor.handleUpdateNowIfNeeded();
    for (auto _ : state)
        benchmark::DoNotOptimize (processor.exportKickToTempWav (1.0f));
    state.SetLabel ("default 600 ms kick");
}
BENCHMARK (BM_ExportKickToTempWav_48k)->Unit (benchmark::kMillisecond);
} // namespace
