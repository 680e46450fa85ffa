// The renderer's own state-variable filter against the framework's, bit for bit.

#include "StateVariableFilter.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Compares the raw bytes rather than the values, so +0 and -0 count as different and only
// identical NaN patterns count as equal.
bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof a) == 0;
}
} // namespace

TEST (StateVariableFilter, MatchesTheFrameworksFilterBitForBit)
{
    juce::Random random (3);
    for (double rate : { 44100.0, 96000.0, 192000.0 })
    {
        for (bool highPass : { false, true })
        {
            juce::dsp::StateVariableTPTFilter<float> reference;
            reference.prepare ({ rate, 512, 1 });
            reference.setType (highPass ? juce::dsp::StateVariableTPTFilterType::highpass
                                        : juce::dsp::StateVariableTPTFilterType::lowpass);
            StateVariableFilter ours;
            ours.prepare (rate);
            ours.setType (highPass ? StateVariableFilter::Type::highPass : StateVariableFilter::Type::lowPass);

            for (int stretch = 0; stretch < 40; ++stretch)
            {
                // New cut-offs mid-stream, from 10 Hz to just below 0.45 of the rate; now and then a reset.
                const float cutoff = 10.0f * std::pow ((float) (0.045 * rate), random.nextFloat());
                reference.setCutoffFrequency (cutoff);
                ours.setCutoffFrequency (cutoff);
                // Stretches 8, 17, 26 and 35 reset both filters after the new cut-off is set, so
                // the state is cleared while the cut-off is kept.
                if (stretch % 9 == 8)
                {
                    reference.reset();
                    ours.reset();
                }

                for (int i = 0; i < 300; ++i)
                {
                    const float x = 2.0f * random.nextFloat() - 1.0f;
                    const float expected = reference.processSample (0, x);
                    // ASSERT stops at the first mismatch, since every later sample would differ
                    // anyway.
                    ASSERT_TRUE (sameBits (ours.processSample (x), expected))
                        << rate << " Hz, cut-off " << cutoff << ", sample " << i;
                }
            }
        }
    }
}
