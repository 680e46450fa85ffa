// What the window's buttons, boxes and file drops do. So far only the tabs and the Length readout
// act; the other handlers are connected and do nothing yet.

#include "BoomwrightEditor.h"

void BoomwrightEditor::onPlayClicked() {}

void BoomwrightEditor::onInitClicked() {}

void BoomwrightEditor::onUndoClicked() {}

void BoomwrightEditor::onRedoClicked() {}

void BoomwrightEditor::onPresetChosen() {}

void BoomwrightEditor::onSaveClicked() {}

void BoomwrightEditor::onPrevPresetClicked() {}

void BoomwrightEditor::onNextPresetClicked() {}

void BoomwrightEditor::onPrevClickClicked() {}

void BoomwrightEditor::onNextClickClicked() {}

void BoomwrightEditor::onImportClicked() {}

void BoomwrightEditor::onTabClicked (int index)
{
    selectTab (index);
}

void BoomwrightEditor::onRootTextChanged() {}

void BoomwrightEditor::onSnapRootClicked() {}

void BoomwrightEditor::onLengthSliderChanged()
{
    // Truncated toward zero: 599.9 reads 599 ms.
    lengthValueLabel.setText (juce::String ((juce::int64) lengthSlider.getValue()) + " ms", juce::dontSendNotification);
}

void BoomwrightEditor::onClickChosen() {}

void BoomwrightEditor::rebuildPresetMenu() {}

void BoomwrightEditor::rebuildClickMenu() {}

bool BoomwrightEditor::isInterestedInFileDrag (const juce::StringArray&)
{
    return false;
}

void BoomwrightEditor::filesDropped (const juce::StringArray&, int, int) {}
