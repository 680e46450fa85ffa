// Figures of the window's timer and menus: an ordinary 50 ms tick when nothing changed (boxes, root
// readout, arrows; aim well under 1 ms), the tick that rescans the preset and Clicks folders every
// 2 s, and a rebuild of both menus, with range(0) presets and as many user clicks on disk.

#include "BoomwrightEditor.h"
#include "BoomwrightProcessor.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
// count presets, a quarter of them in folders, and count small WAV clicks in a few folders.
void fillFolders (BoomwrightProcessor& processor, int count)
{
    auto presets = BoomwrightProcessor::getUserPresetFolder();
    auto clicks = BoomwrightProcessor::getUserClicksFolder();
    presets.deleteRecursively();
    presets.createDirectory();
    clicks.createDirectory();

    auto xml = processor.createStateXml();
    const auto presetText = xml->toString();

    juce::MemoryBlock wav;
    {
        juce::AudioBuffer<float> silence (1, 64);
        silence.clear();
        std::unique_ptr<juce::AudioFormatWriter> writer (
            juce::WavAudioFormat().createWriterFor (new juce::MemoryOutputStream (wav, false), 44100.0, 1, 16, {}, 0));
        writer->writeFromAudioSampleBuffer (silence, 0, 64);
    }

    for (int i = 0; i < count; ++i)
    {
        const juce::String folder = i % 4 == 0 ? "Set " + juce::String (i % 16) + "/" : juce::String();
        const auto preset = presets.getChildFile (folder + "Preset " + juce::String (i) + ".bwpreset");
        preset.getParentDirectory().createDirectory();
        preset.replaceWithText (presetText);

        const auto click = clicks.getChildFile ("Kit " + juce::String (i % 8) + "/Click " + juce::String (i) + ".wav");
        click.getParentDirectory().createDirectory();
        click.replaceWithData (wav.getData(), wav.getSize());
    }
}

struct WindowWithFolders
{
    explicit WindowWithFolders (int count)
    {
        processor.prepareToPlay (48000.0, 512);
        fillFolders (processor, count);
        editor = std::make_unique<BoomwrightEditor> (processor);
        // The developer hooks are past.
        editor->hookTicks = 1000;
    }

    ~WindowWithFolders()
    {
        editor.reset();
        BoomwrightProcessor::getUserPresetFolder().deleteRecursively();
    }

    const juce::ScopedJuceInitialiser_GUI gui;
    BoomwrightProcessor processor;
    std::unique_ptr<BoomwrightEditor> editor;
};

void BM_TimerTickWithoutChanges (benchmark::State& state)
{
    WindowWithFolders window ((int) state.range (0));
    for (auto _ : state)
    {
        window.editor->rescanTicks = 0; // not a rescan tick
        window.editor->timerCallback();
    }
}
BENCHMARK (BM_TimerTickWithoutChanges)->ArgName ("files")->Arg (10)->Arg (1000)->Unit (benchmark::kMicrosecond);

void BM_TimerTickRescanningUnchangedFolders (benchmark::State& state)
{
    WindowWithFolders window ((int) state.range (0));
    for (auto _ : state)
    {
        window.editor->rescanTicks = 39; // the next tick rescans
        window.editor->timerCallback();
    }
}
BENCHMARK (BM_TimerTickRescanningUnchangedFolders)
    ->ArgName ("files")
    ->Arg (10)
    ->Arg (100)
    ->Arg (1000)
    ->Unit (benchmark::kMillisecond);

void BM_RebuildBothMenus (benchmark::State& state)
{
    WindowWithFolders window ((int) state.range (0));
    for (auto _ : state)
    {
        window.editor->rebuildPresetMenu();
        window.editor->rebuildClickMenu();
    }
}
BENCHMARK (BM_RebuildBothMenus)->ArgName ("files")->Arg (10)->Arg (1000)->Unit (benchmark::kMillisecond);
} // namespace
