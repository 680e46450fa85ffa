// Import of a dropped kick file, start to end, as the message thread runs it: reading, analysis,
// publishing the curves, the parameters, and embedding the top in the state.

#include "BenchSignals.h"
#include "BoomwrightProcessor.h"
#include "ParameterIDs.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
// Arg 1 adds the asynchronous update that follows on the message thread (the curves published
// again, baked for the new Length).
void BM_ImportKick3s48k (benchmark::State& state)
{
    // The asynchronous update needs a message queue to be scheduled on.
    const juce::ScopedJuceInitialiser_GUI messageManager;
    const auto file = benchSignals::writeWav (benchSignals::makeLongKick (48000.0), 48000.0,
                                              juce::File::getSpecialLocation (juce::File::tempDirectory)
                                                  .getNonexistentChildFile ("thudmill-import-bench", ".wav", false));
    BoomwrightProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    const AnalysisOptions options; // 600 Hz, the residual top, 3 s: what every caller passes

    for (auto _ : state)
    {
        // Each import starts from another Length, as a first import after editing does.
        state.PauseTiming();
        processor.setParameterPlain (ParameterIDs::length, 600.0f);
        processor.handleUpdateNowIfNeeded();
        state.ResumeTiming();

        const auto error = processor.importKick (file, options);
        if (state.range (0) != 0)
            processor.handleUpdateNowIfNeeded();
        if (error.isNotEmpty())
            state.SkipWithError (error.toRawUTF8());
    }
    state.counters["topSamples"] = (double) processor.getCurrentClick()->buffer.getNumSamples();
    file.deleteFile();
}
} // namespace

BENCHMARK (BM_ImportKick3s48k)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
