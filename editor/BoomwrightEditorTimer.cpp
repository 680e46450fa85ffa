// The window's 50 ms timer: it renders a new preview when the processor's change counter has moved,
// keeps the boxes, the root readout and the undo and redo arrows in step with the processor, rescans
// the preset and Clicks folders every 2 s, and runs the developer hooks of the environment once per
// window.

#include "AtomicFileWrite.h"
#include "BoomwrightEditor.h"
#include "DeveloperHooks.h"
#include "MenuCategories.h"
#include "RootNoteText.h"
#include "Tuning.h"

namespace
{
constexpr float fullVelocity = 1.0f;
constexpr int startupHookTick = 1;     // the second tick, about 100 ms after the timer started
constexpr int screenshotHookTick = 20; // about one second after the start
constexpr float screenshotScale = 2.0f;
constexpr int rescanEveryTicks = 40; // about 2 s
} // namespace

void BoomwrightEditor::refreshPreview()
{
    const juce::ScopedLock processorWork (processorRef.getMessageThreadWorkLock());
    lastSeenChangeCount = processorRef.changeCounter.load();
    processorRef.renderKick (previewBuffer, fullVelocity);
    const float seconds = processorRef.getKickParams().length * 0.001f;
    envelopeEditor.setWaveform (previewBuffer, seconds, processorRef.currentSampleRate);
    envelopeEditor.refreshFromProcessor();
}

void BoomwrightEditor::timerCallback()
{
    // The whole tick sees one state of the processor, even while a host restores another.
    const juce::ScopedLock processorWork (processorRef.getMessageThreadWorkLock());
    if (processorRef.changeCounter.load() != lastSeenChangeCount)
    {
        refreshPreview();
        for (auto* knob : knobs)
            knob->refreshValueLabel();
    }

    syncClickBox();
    if (++rescanTicks % rescanEveryTicks == 0)
        rescanFolders();
    refreshRootReadout();
    refreshUndoRedo();
    syncPresetBox();

    if (hookTicks++ == startupHookTick)
        runStartupHooks();
    if (hookTicks == screenshotHookTick)
        runScreenshotHook();
}

void BoomwrightEditor::syncClickBox()
{
    // A menu the user is looking at stays as it is.
    if (clickBox.isPopupActive())
        return;
    const auto name = processorRef.getClickName();
    showOnBox (clickBox, name, findClickId (name));
}

void BoomwrightEditor::syncPresetBox()
{
    if (presetBox.isPopupActive())
        return;
    showOnBox (presetBox, processorRef.presetName, findPresetIndex (processorRef.presetName));
}

void BoomwrightEditor::rescanFolders()
{
    // Compared in the menu's own order, so an unchanged folder never rebuilds the menu.
    if (topLevelNamesFirst (BoomwrightProcessor::getPresetNames()) != presetNames)
        rebuildPresetMenu();
    if (BoomwrightProcessor::getUserClickNames() != userClickNames)
        rebuildClickMenu();
}

void BoomwrightEditor::refreshRootReadout()
{
    const auto curves = processorRef.publishedEnvelopes.getEnvelopeSnapshot();
    const auto text = formatRootReadout (getRestingFrequency (*curves, processorRef.getKickParams()));

    // The user's typing is not overwritten.
    if (! rootValueLabel.isBeingEdited())
        rootValueLabel.setText (text, juce::dontSendNotification);
}

void BoomwrightEditor::refreshUndoRedo()
{
    undoButton.setEnabled (! processorRef.undoStack.empty());
    redoButton.setEnabled (! processorRef.redoStack.empty());
    undoButton.repaint();
    redoButton.repaint();
}

void BoomwrightEditor::runStartupHooks()
{
    developerHooks::runStartupHooks (*this);
}

void BoomwrightEditor::runScreenshotHook()
{
    // THUDMILL_SCREENSHOT: a PNG of the whole window at twice its logical size.
    const auto path = developerHooks::hookValue ("THUDMILL_SCREENSHOT");
    if (path.isEmpty())
        return;

    const auto image = createComponentSnapshot (getLocalBounds(), false, screenshotScale);

    // Encoded first, so that an older file is replaced whole or kept.
    juce::MemoryOutputStream png;
    if (juce::PNGImageFormat().writeImageToStream (image, png))
        writeFileAtomically (juce::File (path), png.getData(), png.getDataSize());
}
