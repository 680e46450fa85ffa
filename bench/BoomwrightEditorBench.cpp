// Window figures: opening the window as a host does (construction and the first paint of the whole
// window, aim 100 ms or less), and the preview render that every change of the patch causes.

#include "BoomwrightEditor.h"
#include "BoomwrightProcessor.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
// Paints the whole window once at the given display scale.
juce::Colour paintWhole (BoomwrightEditor& editor, float scale)
{
    juce::Image image (juce::Image::RGB, juce::roundToInt (980.0f * scale), juce::roundToInt (724.0f * scale), true,
                       juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        editor.paintEntireComponent (g, true);
    }
    return image.getPixelAt (10, 10);
}

// range(0): the display scale in percent (100, or 200 for a high-density screen). The process's
// first window also pays for the framework's one-off scan of the installed fonts; that window is
// opened before the timing starts. Closing the window is not timed.
void BM_EditorOpenAndFirstPaint (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    BoomwrightProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    const float scale = (float) state.range (0) / 100.0f;
    {
        BoomwrightEditor first (processor);
        paintWhole (first, scale);
    }

    for (auto _ : state)
    {
        auto editor = std::make_unique<BoomwrightEditor> (processor);
        benchmark::DoNotOptimize (paintWhole (*editor, scale));

        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
}
BENCHMARK (BM_EditorOpenAndFirstPaint)->ArgName ("scalePercent")->Arg (100)->Arg (200)->Unit (benchmark::kMillisecond);

// The default patch (a 600 ms kick) at 48 kHz: render, waveform outline, curves copied again.
void BM_RefreshPreview (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    BoomwrightProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    BoomwrightEditor editor (processor);

    for (auto _ : state)
    {
        editor.refreshPreview();
        benchmark::DoNotOptimize (editor.previewBuffer.getReadPointer (0));
    }
}
BENCHMARK (BM_RefreshPreview)->Unit (benchmark::kMillisecond);
} // namespace
