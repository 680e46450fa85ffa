// One kick rendered on the message thread (the editor's preview after every change, the export)
// and its WAV export. The editor's timer ticks every 50 ms: these figures are to be read beside it.

#include "BoomwrightProcessor.h"
#include "ParameterIDs.h"
#include "SelfTests.h"
#include "SpecialFolders.h"

#include <benchmark/benchmark.h>

#include <cmath>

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

// A 3 s kick at 48 kHz, 24-bit: a sweep from 300 Hz towards 50 Hz that decays slowly enough for the
// whole 3 s to be analysed, so the imported top (and the state block around it) is as large as it gets.
juce::File writeThreeSecondKick()
{
    constexpr double rate = 48000.0;
    const int n = (int) (3.0 * rate);
    juce::AudioBuffer<float> buffer (1, n);
    for (int i = 0; i < n; ++i)
    {
        const double t = i / rate;
        const double phase = 50.0 * t + 250.0 * 0.035 * (1.0 - std::exp (-t / 0.035));
        buffer.setSample (0, i,
                          (float) (0.8 * std::exp (-t / 0.6) * std::sin (juce::MathConstants<double>::twoPi * phase)));
    }

    const auto file = getTempFolder().getChildFile ("thudmill-selftest-bench.wav");
    file.getParentDirectory().createDirectory();
    file.deleteFile();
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

// The whole state self-test as the developer hook runs it: four processors, the import, seven
// renders, two state blocks and a preset written and read.
void BM_RunStateSelfTest_3sKick (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI messageManager;
    const auto kick = writeThreeSecondKick();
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
