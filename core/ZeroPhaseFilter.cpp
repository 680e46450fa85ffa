#include "KickAnalysis.h"

#include <algorithm>
#include <cmath>

namespace
{
// One Butterworth section, computed in double and stored as floats by IIRCoefficients.
juce::IIRCoefficients makeSection (double sampleRate, float cutOffHz, double q, bool highPass)
{
    const double k = std::tan (juce::MathConstants<double>::pi * (double) cutOffHz / sampleRate);

    if (highPass)
    {
        const double g = 1.0 / (1.0 + k / q + k * k);
        return { g, -2.0 * g, g, 1.0, 2.0 * g * (k * k - 1.0), g * (1.0 - k / q + k * k) };
    }

    const double n = 1.0 / k;
    const double g = 1.0 / (1.0 + n / q + n * n);
    return { g, 2.0 * g, g, 1.0, 2.0 * g * (1.0 - n * n), g * (1.0 - n / q + n * n) };
}
} // namespace

void filterZeroPhase (float* samples, int count, double sampleRate, float cutOffHz, bool highPass)
{
    if (samples == nullptr || count <= 0)
        return;

    // The two Q values of a fourth-order Butterworth; the backward pass cancels the phase.
    const juce::IIRCoefficients sections[] = { makeSection (sampleRate, cutOffHz, 0.5412, highPass),
                                               makeSection (sampleRate, cutOffHz, 1.3066, highPass) };

    for (int pass = 0; pass < 2; ++pass)
    {
        for (const auto& coefficients : sections)
        {
            juce::IIRFilter filter;
            filter.setCoefficients (coefficients);
            filter.processSamples (samples, count);
        }
        std::reverse (samples, samples + count);
    }
}
