#pragma once

#include "ClickSample.h"

#include <cmath>
#include <memory>

namespace benchClicks
{
// The longest click the system embeds (4 s) at the heaviest common rate (96 kHz): a decaying tone
// with noise, as hard for the FLAC encoder as a real recorded kick top.
inline std::shared_ptr<ClickSample> makeFourSecondClick()
{
    constexpr double rate = 96000.0;
    constexpr int numSamples = 4 * 96000;

    auto click = std::make_shared<ClickSample>();
    click->buffer.setSize (1, numSamples);
    click->sampleRate = rate;
    click->name = "Bench click";

    juce::Random random (42);
    float* out = click->buffer.getWritePointer (0);
    for (int i = 0; i < numSamples; ++i)
    {
        const double t = i / rate;
        const double tone = std::sin (juce::MathConstants<double>::twoPi * 180.0 * t) * std::exp (-t / 0.6);
        const double noise = (2.0 * random.nextDouble() - 1.0) * (0.02 + 0.5 * std::exp (-t / 0.02));
        out[i] = (float) (0.6 * tone + 0.3 * noise);
    }
    return click;
}
} // namespace benchClicks
