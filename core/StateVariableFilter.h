#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

// The framework's topology-preserving state-variable filter (juce::dsp::StateVariableTPTFilter
// for one channel, resonance 1/sqrt(2)), with the same arithmetic in the same order, held in a
// small value type with an inline sample step: a renderer loop copies it into a local, so that
// its two states stay in registers instead of being reloaded after every store to a buffer.
class StateVariableFilter
{
public:
    enum class Type
    {
        lowPass,
        highPass
    };

    StateVariableFilter() noexcept { update(); }

    void prepare (double newSampleRate) noexcept
    {
        sampleRate = newSampleRate;
        reset();
        update();
    }

    void setType (Type newType) noexcept { type = newType; }

    void setCutoffFrequency (float newCutoffHz) noexcept
    {
        cutoffFrequency = newCutoffHz;
        update();
    }

    void reset() noexcept
    {
        s1 = 0.0f;
        s2 = 0.0f;
    }

    float processSample (float input) noexcept
    {
        const float yHP = h * (input - s1 * gPlusR2 - s2);

        const float yBP = yHP * g + s1;
        s1 = yHP * g + yBP;

        const float yLP = yBP * g + s2;
        s2 = yBP * g + yLP;

        return type == Type::highPass ? yHP : yLP;
    }

private:
    // Mixed float and double steps exactly as the framework takes them.
    void update() noexcept
    {
        g = static_cast<float> (std::tan (juce::MathConstants<double>::pi * cutoffFrequency / sampleRate));
        R2 = static_cast<float> (1.0 / resonance);
        h = static_cast<float> (1.0 / (1.0 + R2 * g + g * g));
        gPlusR2 = g + R2; // the same float sum the framework forms at every sample
    }

    float g = 0.0f, h = 0.0f, R2 = 0.0f, gPlusR2 = 0.0f;
    float s1 = 0.0f, s2 = 0.0f;
    double sampleRate = 44100.0;
    Type type = Type::lowPass;
    float cutoffFrequency = 1000.0f;
    float resonance = static_cast<float> (1.0 / std::sqrt (2.0));
};
