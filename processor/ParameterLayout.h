#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

// The 27 automatable parameters, in the order the host lists them.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

// A continuous range whose control has the geometric mean of start and end at its middle.
juce::NormalisableRange<float> makeGeometricCentreRange (float start, float end);

// Decimals of a float parameter's value text, chosen by its unit label.
int decimalsForUnit (const juce::String& unitLabel);

// The value-to-text function of a float parameter with the given number of decimals.
std::function<juce::String (float, int)> formatParameterValue (int decimals);
