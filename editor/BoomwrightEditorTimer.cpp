// The window's 50 ms timer: it renders a new preview when the processor's change counter has moved,
// and runs the developer hooks of the environment once per window.

#include "BoomwrightEditor.h"

namespace
{
constexpr float fullVelocity = 1.0f;
constexpr int startupHookTick = 1;     // the second tick, about 100 ms after the timer started
constexpr int screenshotHookTick = 20; // about one second after the start
constexpr float screenshotScale = 2.0f;
constexpr int screenshotBufferBytes = 16384;

// A hook's trigger: unset and empty both mean no action.
juce::String hookValue (const char* variable)
{
    return juce::SystemStats::getEnvironmentVariable (variable, {});
}
} // namespace

void BoomwrightEditor::refreshPreview()
{
    lastSeenChangeCount = processorRef.changeCounter.load();
    processorRef.renderKick (previewBuffer, fullVelocity);
    const float seconds = processorRef.getKickParams().length * 0.001f;
    envelopeEditor.setWaveform (previewBuffer, seconds, processorRef.currentSampleRate);
    envelopeEditor.refreshFromProcessor();
}

void BoomwrightEditor::timerCallback()
{
    if (processorRef.changeCounter.load() != lastSeenChangeCount)
    {
        refreshPreview();
        for (auto* knob : knobs)
            knob->refreshValueLabel();
    }

    if (hookTicks++ == startupHookTick)
        runStartupHooks();
    if (hookTicks == screenshotHookTick)
        runScreenshotHook();
}

void BoomwrightEditor::runStartupHooks()
{
    developerHooks::runStartupHooks (*this);
}

void BoomwrightEditor::runScreenshotHook()
{
    // THUDMILL_SCREENSHOT: a PNG of the whole window at twice its logical size.
    const auto path = hookValue ("THUDMILL_SCREENSHOT");
    if (path.isEmpty())
        return;

    const auto image = createComponentSnapshot (getLocalBounds(), false, screenshotScale);

    // An output stream appends to an existing file.
    const juce::File file (path);
    if (file.exists())
        file.deleteFile();

    juce::FileOutputStream stream (file, screenshotBufferBytes);
    if (stream.openedOk())
        juce::PNGImageFormat().writeImageToStream (image, stream);
}
