/*
 * Builds one rotary knob with a value text and a caption, all added as children of a parent passed
 * in, and keeps the value text in step with the slider. The slider's onValueChange goes through
 * onKnobValueChange to refreshValueLabel, which formats the value through the parameter's own text
 * conversion. The owner then calls layout to place the three pieces in one area.
 */
#include "LabelledKnob.h"

#include "EditorColours.h"
#include "EditorFonts.h"

#include <algorithm>

namespace
{
constexpr int captionHeight = 14;
constexpr int valueHeight = 16;
} // namespace

LabelledKnob::LabelledKnob (juce::AudioProcessorValueTreeState& tree, const juce::String& parameterID,
                            const juce::String& caption, juce::Component& parent) :
    parameter (tree.getParameter (parameterID))
{
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    // The value is shown by valueLabel, so the slider draws no text box of its own.
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider.setPopupDisplayEnabled (false, false, nullptr, 2000);
    slider.onValueChange = [this] { onKnobValueChange(); };

    valueLabel.setJustificationType (juce::Justification::centred);
    valueLabel.setFont (makeUiFont (12.0f, juce::Font::plain));
    valueLabel.setColour (juce::Label::textColourId, juce::Colour (editorColours::lightText));

    nameLabel.setText (caption, juce::dontSendNotification);
    nameLabel.setJustificationType (juce::Justification::centred);
    nameLabel.setFont (makeCaptionFont());
    nameLabel.setColour (juce::Label::textColourId, juce::Colour (editorColours::dimText));

    parent.addAndMakeVisible (slider);
    parent.addAndMakeVisible (valueLabel);
    parent.addAndMakeVisible (nameLabel);

    attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (tree, parameterID, slider);

    // Fills the text once for the value the attachment has already put into the slider.
    if (parameter != nullptr)
        refreshValueLabel();
}

void LabelledKnob::refreshValueLabel()
{
    if (parameter == nullptr)
        return;

    const auto& range = parameter->getNormalisableRange();
    // getText takes a normalised value, so the slider's value is first snapped to a legal value
    // and then mapped into 0..1.
    const float normalised = range.convertTo0to1 (range.snapToLegalValue ((float) slider.getValue()));
    auto text = parameter->getText (normalised, 0);
    const auto unit = parameter->getLabel();
    // A parameter with no unit gets no trailing blank.
    if (unit.isNotEmpty())
        text << " " << unit;
    valueLabel.setText (text, juce::dontSendNotification);
}

void LabelledKnob::onKnobValueChange()
{
    refreshValueLabel();
}

void LabelledKnob::layout (juce::Rectangle<int> area)
{
    // Each height is clamped to what the area still holds: the caption first, then the value text,
    // and the knob gets whatever is left. A 100 px area gives the caption at 86, the value text at
    // 70 and a 70 px knob column.
    const int nameHeight = std::min (area.getHeight(), captionHeight);
    const int nameTop = area.getBottom() - nameHeight;
    const int valueLabelHeight = std::min (area.getHeight() - nameHeight, valueHeight);
    const int valueTop = nameTop - valueLabelHeight;
    const int knobHeight = valueTop - area.getY();
    const int width = area.getWidth();

    nameLabel.setBounds (area.getX(), nameTop, width, nameHeight);
    valueLabel.setBounds (area.getX(), valueTop, width, valueLabelHeight);

    // The knob is a square whose side is the smaller of the remaining height and the width,
    // centred both ways.
    const int side = std::min (knobHeight, width);
    slider.setBounds (area.getX() + (width - side) / 2, area.getY() + (knobHeight - side) / 2, side, side);
}
