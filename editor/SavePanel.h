#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The small panel that SAVE opens in a call-out box: a caption, the name field and its own SAVE
// button. It knows nothing of presets; the window sets what its button and Return do. Escape in the
// name field closes the call-out box that holds the panel. Message thread only.
class SavePanel : public juce::Component
{
public:
    static constexpr int panelWidth = 280;
    static constexpr int panelHeight = 96;

    SavePanel();

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::Label captionLabel;
    juce::TextEditor nameEditor;
    juce::TextButton saveButton { "SAVE" };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SavePanel)
};
