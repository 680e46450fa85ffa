// One kick rendered on the message thread (the editor's preview after every change, the export)
// and its WAV export. The editor's timer ticks every 50 ms: these figures are to be read beside it.

#include "BenchSignals.h"
#include "BoomwrightProcessor.h"
#include "ParameterIDs.h"
#include "SelfTests.h"
#include "SpecialFolders.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
// The longest kick: 3 s plus 50 ms.
void prepareLongKick (BoomwrightProcessor& processor, double rate, bool everythingOn)
{
    benchSignals::setPlain (processor, ParameterIDs::length, 3000.0f);
    if (everythingOn)
        benchSignals::switchEverythingOn (processor);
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

// The whole state self-test as the developer hook runs it: four processors, the import, seven
// renders, two state blocks and a preset written and read.
void BM_RunStateSelfTest_3sKick (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI messageManager;
    // The whole 3 s is analysed, so the imported top (and the state block around it) is as large as it gets.
    const auto kick = benchSignals::writeWav (benchSignals::makeLongKick (48000.0, 3.0), 48000.0,
                                              getTempFolder().getChildFile ("thudmill-selftest-bench.wav"));
    for (auto _ : state)
    {
        const auto report = runStateSelfTest (kick);
        if (! report.endsWith ("STATE TEST OK\n"))
            state.SkipWithError (report.toRawUTF8());
    }
    kick.deleteFile();
}
BENCHMARK (BM_RunStateSelfTest_3sKick)->Unit (benchmark::kMillisecond);
} // namespace
