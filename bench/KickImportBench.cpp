// Import of a dropped kick file, start to end, as the message thread runs it: reading, analysis,
// publishing the curves, the parameters, and embedding the top in the state.

#include "BoomwrightProcessor.h"
#include "ParameterIDs.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
// 3.2 s at 48 kHz, 24-bit: a sweep from 300 Hz towards 50 Hz with a slow decay that stays above
// 0.1 % of the peak past 3 s, so the whole 3 s stretch is analysed and becomes the top.
juce::File writeLongKick (double rate)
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

    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getNonexistentChildFile ("thudmill-import-bench", ".wav", false);
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, 1, 24, {}, 0));
    if (writer != nullptr)
    {
        stream.release();
        writer->writeFromAudioSampleBuffer (buffer, 0, n);
    }
    return file;
}

// Arg 1 adds the asynchronous update that follows on the message thread (the curves published
// again, baked for the new Length).
void BM_ImportKick3s48k (benchmark::State& state)
{
    // The asynchronous update needs a message queue to be scheduled on.
    const juce::ScopedJuceInitialiser_GUI messageManager;
    const auto file = writeLongKick (48000.0);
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
