#include "ParameterLayout.h"

#include <cmath>
#include <memory>

juce::NormalisableRange<float> makeGeometricCentreRange (float start, float end)
{
    juce::NormalisableRange<float> range (start, end, 0.0f);
    range.setSkewForCentre (std::sqrt (start * end));
    return range;
}

int decimalsForUnit (const juce::String& unitLabel)
{
    if (unitLabel == "Hz" || unitLabel == "ms")
        return 0;
    if (unitLabel == "dB" || unitLabel == "st")
        return 1;
    return 2;
}

std::function<juce::String (float, int)> formatParameterValue (int decimals)
{
    // The threshold is compared in double: a float just inside it, widened, would otherwise
    // still print as "-0.00".
    const double zeroBelow = 0.5 * std::pow (10.0, -decimals);

    return [decimals, zeroBelow] (float value, int /*maximumLength*/)
    {
        double v = (double) value;
        if (std::abs (v) < zeroBelow)
            v = 0.0;

        if (decimals == 0)
            return juce::String (juce::roundToInt (v));

        return juce::String (v, decimals, false);
    };
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    auto addFloatParameter = [&layout] (const char* id, const char* name, juce::NormalisableRange<float> range,
                                        float defaultValue, const char* unitLabel)
    {
        const juce::String label (unitLabel);
        auto attributes = juce::AudioParameterFloatAttributes().withLabel (label).withStringFromValueFunction (
            formatParameterValue (decimalsForUnit (label)));
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, name, range, defaultValue,
                                                                 attributes));
    };

    auto addBoolParameter = [&layout] (const char* id, const char* name, bool defaultValue) {
        layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 1 }, name, defaultValue));
    };

    auto linear = [] (float start, float end, float interval = 0.0f)
    { return juce::NormalisableRange<float> (start, end, interval); };

    juce::NormalisableRange<float> lengthRange (50.0f, 3000.0f, 0.0f);
    lengthRange.setSkewForCentre (500.0f);

    addFloatParameter ("length", "Length", lengthRange, 600.0f, "ms");
    addFloatParameter ("pitchOffset", "Pitch Offset", linear (-24.0f, 24.0f, 0.01f), 0.0f, "st");
    addBoolParameter ("keytrack", "Keytrack", false);
    addFloatParameter ("velocity", "Velocity Amt", linear (0.0f, 1.0f), 0.5f, "");
    addBoolParameter ("oscOn", "Osc On", true);
    addFloatParameter ("oscHarm", "Harmonics", linear (0.0f, 1.0f), 0.0f, "");
    addFloatParameter ("oscH2", "Harmonic 2", linear (0.0f, 1.0f), 1.0f, "");
    addFloatParameter ("oscH3", "Harmonic 3", linear (0.0f, 1.0f), 0.0f, "");
    addFloatParameter ("oscH4", "Harmonic 4", linear (0.0f, 1.0f), 0.0f, "");
    addFloatParameter ("oscDrive", "Osc Drive", linear (0.0f, 1.0f), 0.0f, "");
    addFloatParameter ("oscGain", "Osc Gain", linear (-48.0f, 12.0f, 0.1f), 0.0f, "dB");
    addFloatParameter ("oscPhase", "Osc Phase", linear (0.0f, 1.0f), 0.0f, "");
    addBoolParameter ("clickOn", "Click On", true);
    addFloatParameter ("clickGain", "Click Gain", linear (-48.0f, 12.0f, 0.1f), 0.0f, "dB");
    addFloatParameter ("clickPitch", "Click Pitch", linear (-24.0f, 24.0f, 0.01f), 0.0f, "st");
    addFloatParameter ("clickStart", "Click Start", linear (0.0f, 0.99f), 0.0f, "");
    addFloatParameter ("clickLength", "Click Length", linear (0.01f, 1.0f), 1.0f, "");
    addFloatParameter ("clickHP", "Click HP", makeGeometricCentreRange (20.0f, 20000.0f), 20.0f, "Hz");
    addFloatParameter ("clickLP", "Click LP", makeGeometricCentreRange (20.0f, 20000.0f), 20000.0f, "Hz");
    layout.add (
        std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "distType", 1 }, "Dist Type",
                                                      juce::StringArray { "Off", "Soft", "Hard", "Tube", "Fold" }, 0));
    addFloatParameter ("distAmt", "Dist Amount", linear (0.0f, 1.0f), 0.3f, "");
    addFloatParameter ("distMix", "Dist Mix", linear (0.0f, 1.0f), 1.0f, "");
    addFloatParameter ("distGain", "Dist Gain", linear (-24.0f, 12.0f, 0.1f), 0.0f, "dB");
    addFloatParameter ("distHP", "Dist HP", makeGeometricCentreRange (20.0f, 5000.0f), 20.0f, "Hz");
    addFloatParameter ("distLP", "Dist LP", makeGeometricCentreRange (100.0f, 20000.0f), 20000.0f, "Hz");
    addFloatParameter ("outGain", "Output", linear (-48.0f, 12.0f, 0.1f), -2.0f, "dB");
    addFloatParameter ("eqShape", "Shape", linear (-10.0f, 10.0f, 0.1f), 0.0f, "");

    return layout;
}
