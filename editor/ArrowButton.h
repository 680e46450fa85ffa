#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The undo or redo button of the header: a curved arrow, no text. The two directions are mirror
// images of each other. Message thread only.
class ArrowButton : public juce::Button
{
public:
    // Named "redo" or "undo" to match the direction, which never changes.
    explicit ArrowButton (bool redo);

    const bool isRedo;

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArrowButton)
};
