/*
 * Builds the layout of the 27 parameters, each registered under version 1 of its ID. Each float
 * parameter turns its value into text with formatParameterValue, using the number of decimals that
 * decimalsForUnit picks from the unit label. The frequency ranges are skewed by
 * makeGeometricCentreRange so that the geometric mean sits at the middle of the control.
 */
#include "ParameterLayout.h"
#include "ParameterIDs.h"

#include <cmath>
#include <memory>

juce::NormalisableRange<float> makeGeometricCentreRange (float start, float end)
{
    juce::NormalisableRange<float> range (start, end, 0.0f);
    // With a range of 20 to 20000, the centre is sqrt(400000), about 632 Hz, so each half of the
    // control covers the same ratio of about 31.6 to 1.
    range.setSkewForCentre (std::sqrt (start * end));
    return range;
}

// Hz and ms show whole numbers, dB and st show one decimal, and every other label shows two.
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
        // A value smaller than half of the last shown digit is snapped to 0 so that it prints
        // without a minus sign. With 2 decimals, zeroBelow is 0.005, so -0.004 prints as 0.00.
        if (std::abs (v) < zeroBelow)
            v = 0.0;

        // With no decimals, the value is rounded to an int, so 632.4 Hz prints as 632 with no
        // decimal point.
        if (decimals == 0)
            return juce::String (juce::roundToInt (v));

        // false turns off scientific notation, so the value prints with exactly decimals places.
        return juce::String (v, decimals, false);
    };
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    // The maximumLength argument of the text function is ignored, so the text is never shortened
    // to fit.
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

    // An interval of 0 gives a continuous range. The dB ranges step by 0.1 and the semitone ranges
    // by 0.01.
    auto linear = [] (float start, float end, float interval = 0.0f)
    { return juce::NormalisableRange<float> (start, end, interval); };

    juce::NormalisableRange<float> lengthRange (50.0f, 3000.0f, 0.0f);
    // Skewed so that 500 ms, rather than the arithmetic middle of 1525 ms, sits at the middle of
    // the control, which gives short lengths more of its travel.
    lengthRange.setSkewForCentre (500.0f);

    addFloatParameter (ParameterIDs::length, "Length", lengthRange, 600.0f, "ms");
    addFloatParameter (ParameterIDs::pitchOffset, "Pitch Offset", linear (-24.0f, 24.0f, 0.01f), 0.0f, "st");
    addBoolParameter (ParameterIDs::keytrack, "Keytrack", false);
    addFloatParameter (ParameterIDs::velocity, "Velocity Amt", linear (0.0f, 1.0f), 0.5f, "");
    addBoolParameter (ParameterIDs::oscOn, "Osc On", true);
    addFloatParameter (ParameterIDs::oscHarm, "Harmonics", linear (0.0f, 1.0f), 0.0f, "");
    addFloatParameter (ParameterIDs::oscH2, "Harmonic 2", linear (0.0f, 1.0f), 1.0f, "");
    addFloatParameter (ParameterIDs::oscH3, "Harmonic 3", linear (0.0f, 1.0f), 0.0f, "");
    addFloatParameter (ParameterIDs::oscH4, "Harmonic 4", linear (0.0f, 1.0f), 0.0f, "");
    addFloatParameter (ParameterIDs::oscDrive, "Osc Drive", linear (0.0f, 1.0f), 0.0f, "");
    addFloatParameter (ParameterIDs::oscGain, "Osc Gain", linear (-48.0f, 12.0f, 0.1f), 0.0f, "dB");
    addFloatParameter (ParameterIDs::oscPhase, "Osc Phase", linear (0.0f, 1.0f), 0.0f, "");
    addBoolParameter (ParameterIDs::clickOn, "Click On", true);
    addFloatParameter (ParameterIDs::clickGain, "Click Gain", linear (-48.0f, 12.0f, 0.1f), 0.0f, "dB");
    addFloatParameter (ParameterIDs::clickPitch, "Click Pitch", linear (-24.0f, 24.0f, 0.01f), 0.0f, "st");
    addFloatParameter (ParameterIDs::clickStart, "Click Start", linear (0.0f, 0.99f), 0.0f, "");
    addFloatParameter (ParameterIDs::clickLength, "Click Length", linear (0.01f, 1.0f), 1.0f, "");
    addFloatParameter (ParameterIDs::clickHP, "Click HP", makeGeometricCentreRange (20.0f, 20000.0f), 20.0f, "Hz");
    addFloatParameter (ParameterIDs::clickLP, "Click LP", makeGeometricCentreRange (20.0f, 20000.0f), 20000.0f, "Hz");
    // A choice parameter with indices 0 to 4. Its default, index 0, is Off.
    layout.add (
        std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { ParameterIDs::distType, 1 }, "Dist Type",
                                                      juce::StringArray { "Off", "Soft", "Hard", "Tube", "Fold" }, 0));
    addFloatParameter (ParameterIDs::distAmt, "Dist Amount", linear (0.0f, 1.0f), 0.3f, "");
    addFloatParameter (ParameterIDs::distMix, "Dist Mix", linear (0.0f, 1.0f), 1.0f, "");
    addFloatParameter (ParameterIDs::distGain, "Dist Gain", linear (-24.0f, 12.0f, 0.1f), 0.0f, "dB");
    // Centred at sqrt(20 * 5000), about 316 Hz.
    addFloatParameter (ParameterIDs::distHP, "Dist HP", makeGeometricCentreRange (20.0f, 5000.0f), 20.0f, "Hz");
    // Centred at sqrt(100 * 20000), about 1414 Hz.
    addFloatParameter (ParameterIDs::distLP, "Dist LP", makeGeometricCentreRange (100.0f, 20000.0f), 20000.0f, "Hz");
    addFloatParameter (ParameterIDs::outGain, "Output", linear (-48.0f, 12.0f, 0.1f), -2.0f, "dB");
    addFloatParameter (ParameterIDs::eqShape, "Shape", linear (-10.0f, 10.0f, 0.1f), 0.0f, "");

    return layout;
}
