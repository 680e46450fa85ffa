// What the window's buttons, boxes, root readout and Length readout do when the user works them.
// Each handler calls the processor and refreshes at most what it names; the timer brings the rest.

#include "BoomwrightEditor.h"
#include "MenuItemIds.h"
#include "RootNoteText.h"

#include <cmath>

namespace
{
constexpr float fullVelocity = 1.0f;

const char* const kickFilePatterns = "*.wav;*.aif;*.aiff;*.flac";
const char* const clickFilePatterns = "*.wav;*.aif;*.aiff;*.flac;*.mp3";
} // namespace

void BoomwrightEditor::onPlayClicked()
{
    processorRef.queueGuiNote (fullVelocity);
    // So that the space bar plays the next kick.
    grabKeyboardFocus();
}

void BoomwrightEditor::onInitClicked()
{
    processorRef.resetToInit();
    envelopeEditor.refreshFromProcessor();
    rebuildPresetMenu();
}

void BoomwrightEditor::onUndoClicked()
{
    processorRef.undo();
    envelopeEditor.refreshFromProcessor();
}

void BoomwrightEditor::onRedoClicked()
{
    processorRef.redo();
    envelopeEditor.refreshFromProcessor();
}

void BoomwrightEditor::onPresetChosen()
{
    const int id = presetBox.getSelectedId();
    if (id == menuItemIds::showFolder)
    {
        BoomwrightProcessor::getUserPresetFolder().revealToUser();
        // Back on the current preset rather than the command.
        rebuildPresetMenu();
        return;
    }

    if (id <= 0 || id > presetNames.size())
        return;

    processorRef.loadPreset (presetNames[id - menuItemIds::firstPreset]);
    refreshCurvesAndKnobs();
}

void BoomwrightEditor::onSaveClicked()
{
    showSavePanel();
}

void BoomwrightEditor::onPrevPresetClicked()
{
    stepPreset (-1);
}

void BoomwrightEditor::onNextPresetClicked()
{
    stepPreset (+1);
}

void BoomwrightEditor::onPrevClickClicked()
{
    stepClick (-1);
}

void BoomwrightEditor::onNextClickClicked()
{
    stepClick (+1);
}

void BoomwrightEditor::onImportClicked()
{
    launchFileChooser ("Import kick sample", kickFilePatterns, &BoomwrightEditor::onImportFileChosen);
}

void BoomwrightEditor::onTabClicked (int index)
{
    selectTab (index);
}

void BoomwrightEditor::onRootTextChanged()
{
    // The committed text, not what an open editor holds.
    if (const auto note = parseRootText (rootValueLabel.getText (false)))
        processorRef.tuneToNote (*note);
}

void BoomwrightEditor::onSnapRootClicked()
{
    processorRef.snapToNearestNote();
}

void BoomwrightEditor::onLengthSliderChanged()
{
    // Truncated toward zero (599.9 reads 599 ms), after rounding away the float error of the skewed
    // range's round trip, which gives 199.99998 for a Length of 200.
    const double value = std::round (lengthSlider.getValue() * 1000.0) / 1000.0;
    lengthValueLabel.setText (juce::String ((juce::int64) value) + " ms", juce::dontSendNotification);
}

void BoomwrightEditor::onClickChosen()
{
    const int id = clickBox.getSelectedId();
    const auto factoryNames = BoomwrightProcessor::getFactoryClickNames();

    if (id == menuItemIds::builtInClick)
    {
        processorRef.clearImportedTop();
    }
    else if (id == menuItemIds::showFolder)
    {
        BoomwrightProcessor::getUserClicksFolder().revealToUser();
        rebuildClickMenu();
    }
    else if (id == menuItemIds::loadClickFile)
    {
        launchFileChooser ("Load click sample", clickFilePatterns, &BoomwrightEditor::onClickFileChosen);
    }
    else if (id >= menuItemIds::firstFactoryClick && id - menuItemIds::firstFactoryClick < factoryNames.size())
    {
        processorRef.loadFactoryClick (factoryNames[id - menuItemIds::firstFactoryClick]);
    }
    else if (id >= menuItemIds::firstUserClick && id - menuItemIds::firstUserClick < userClickNames.size())
    {
        processorRef.loadUserClick (userClickNames[id - menuItemIds::firstUserClick]);
    }
}

void BoomwrightEditor::refreshCurvesAndKnobs()
{
    envelopeEditor.refreshFromProcessor();
    for (auto* knob : knobs)
        knob->refreshValueLabel();
}
