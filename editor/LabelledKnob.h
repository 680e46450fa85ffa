#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// One rotary knob of the window with its value text above its caption, bound to one parameter.
// A plain record: the three components are children of the parent given at construction, not of
// one another. Message thread only.
struct LabelledKnob
{
    // Adds the slider, the value label and the caption to parent, in this order, and attaches the
    // slider to the parameter. An ID the tree does not know leaves the knob unbound and its value
    // text empty.
    LabelledKnob (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterID,
                  const juce::String& caption, juce::Component& parent);

    // The parameter's own value text of the slider's value, with its unit after a blank.
    void refreshValueLabel();

    // The slider's value change.
    void onKnobValueChange();

    // Caption 14 px at the bottom, value text 16 px above it, and the knob a square centred in
    // what is left above.
    void layout (juce::Rectangle<int> area);

    juce::Slider slider;
    juce::Label valueLabel;
    juce::Label nameLabel;
    juce::RangedAudioParameter* parameter = nullptr;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE (LabelledKnob)
};
