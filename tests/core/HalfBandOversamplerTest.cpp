// The renderer's own 2x oversampler against the framework's, bit for bit.

#include "HalfBandOversampler.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// Compares bit patterns, so a NaN matches an identical NaN and -0 differs from +0, unlike ==.
bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof a) == 0;
}

// Loud, quiet (the states snap to zero at the end of a call) and silent stretches.
float testSignal (juce::Random& random, int stretch, int i)
{
    // Stretches cycle loud 1.5, loud 1.5, tiny 1e-9, silent. Adding level at i == 0 puts a step at
    // the start of each block.
    const float level = stretch % 4 == 3 ? 0.0f : (stretch % 4 == 2 ? 1.0e-9f : 1.5f);
    return level * (2.0f * random.nextFloat() - 1.0f) + (i == 0 ? level : 0.0f);
}
} // namespace

TEST (HalfBandOversampler, MatchesTheFrameworksOversamplerBitForBit)
{
    constexpr int maxBlock = 512;
    // One channel, factor 2^1, half-band polyphase IIR, maximum quality, no integer latency.
    juce::dsp::Oversampling<float> reference (1, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true,
                                              false);
    reference.initProcessing (maxBlock);
    HalfBandOversampler ours;

    juce::Random random (7);
    std::vector<float> input (maxBlock), ourUp (2 * maxBlock), ourDown (maxBlock);
    juce::AudioBuffer<float> referenceBuffer (1, maxBlock);

    for (int stretch = 0; stretch < 200; ++stretch)
    {
        // Every 37th stretch resets both together, so resets must match as well.
        if (stretch % 37 == 36)
        {
            reference.reset();
            ours.reset();
        }

        // Block lengths from 1 to 512, so odd and single-sample blocks are covered.
        const int n = 1 + random.nextInt (maxBlock);
        for (int i = 0; i < n; ++i)
            input[(size_t) i] = testSignal (random, stretch, i);
        referenceBuffer.copyFrom (0, 0, input.data(), n);

        juce::dsp::AudioBlock<float> block (referenceBuffer);
        auto part = block.getSubBlock (0, (size_t) n);
        auto up = reference.processSamplesUp (part);
        ours.processSamplesUp (input.data(), ourUp.data(), n);

        ASSERT_EQ ((int) up.getNumSamples(), 2 * n);
        float* referenceUp = up.getChannelPointer (0);
        for (int j = 0; j < 2 * n; ++j)
            ASSERT_TRUE (sameBits (referenceUp[j], ourUp[(size_t) j])) << "stretch " << stretch << " up " << j;

        // Something nonlinear in between, as the distortion does.
        for (int j = 0; j < 2 * n; ++j)
        {
            // The same tanh on both sides keeps their up-sampled data equal bit for bit before
            // downsampling.
            referenceUp[j] = std::tanh (3.0f * referenceUp[j]);
            ourUp[(size_t) j] = std::tanh (3.0f * ourUp[(size_t) j]);
        }

        // Downsamples in place back into referenceBuffer through part.
        reference.processSamplesDown (part);
        ours.processSamplesDown (ourUp.data(), ourDown.data(), n);
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE (sameBits (referenceBuffer.getSample (0, i), ourDown[(size_t) i]))
                << "stretch " << stretch << " down " << i;
    }
}

TEST (HalfBandOversampler, ANaNInTheStateIsClearedAtTheEndOfTheCallAsInTheFramework)
{
    juce::dsp::Oversampling<float> reference (1, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true,
                                              false);
    reference.initProcessing (64);
    HalfBandOversampler ours;

    std::vector<float> input (64, 0.25f), ourUp (128), ourDown (64);
    // The NaN appears only in the first of the three calls; it is replaced after that call.
    input[10] = std::numeric_limits<float>::quiet_NaN();
    juce::AudioBuffer<float> referenceBuffer (1, 64);

    for (int call = 0; call < 3; ++call)
    {
        referenceBuffer.copyFrom (0, 0, input.data(), 64);
        juce::dsp::AudioBlock<float> block (referenceBuffer);
        juce::ignoreUnused (reference.processSamplesUp (block));
        ours.processSamplesUp (input.data(), ourUp.data(), 64);
        reference.processSamplesDown (block);
        ours.processSamplesDown (ourUp.data(), ourDown.data(), 64);

        for (int i = 0; i < 64; ++i)
            ASSERT_TRUE (sameBits (referenceBuffer.getSample (0, i), ourDown[(size_t) i])) << call << " " << i;
        input[10] = 0.25f;
    }
    // After two clean calls following the NaN, the last output sample must be finite.
    EXPECT_TRUE (std::isfinite (ourDown[63])) << "the NaN has left the filters";
}
