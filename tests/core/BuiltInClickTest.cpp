// The synthesised built-in click: its form, its determinism and its sound, alone and played back.

#include "RendererTestSupport.h"

#include <gtest/gtest.h>

using namespace rendererTestSupport;

namespace
{
std::vector<float> samplesOf (const ClickSample& click)
{
    const float* p = click.buffer.getReadPointer (0);
    return std::vector<float> (p, p + click.buffer.getNumSamples());
}

double rms (const std::vector<float>& s, int begin, int end)
{
    double sum = 0.0;
    for (int i = begin; i < end; ++i)
        sum += (double) s[(size_t) i] * s[(size_t) i];
    return std::sqrt (sum / (end - begin));
}
} // namespace

TEST (BuiltInClick, IsForty44kMillisecondsOfOneChannelNamedBuiltInClick)
{
    const auto click = makeBuiltInClick();
    ASSERT_NE (click, nullptr);
    EXPECT_EQ (click->buffer.getNumChannels(), 1);
    EXPECT_EQ (click->buffer.getNumSamples(), 1764);
    EXPECT_EQ (click->sampleRate, 44100.0);
    EXPECT_EQ (click->name, juce::String ("Built-in click"));
}

TEST (BuiltInClick, IsTheSameOnEveryCallAndANewObjectEachTime)
{
    const auto a = makeBuiltInClick();
    const auto b = makeBuiltInClick();
    EXPECT_NE (a.get(), b.get());
    EXPECT_EQ (samplesOf (*a), samplesOf (*b));
}

TEST (BuiltInClick, StartsWithOneChirpStepAndTheFirstDrawOfSeed7)
{
    // Sample 0: the phase has already advanced by 2500 / 44100, and the noise is at full level.
    juce::Random random (7);
    const float u = random.nextFloat();
    const float tone = (float) std::sin (juce::MathConstants<double>::twoPi * 2500.0 / 44100.0);
    const float expected = (0.35f * (2.0f * u - 1.0f) + tone) * 0.9f;
    EXPECT_NEAR (makeBuiltInClick()->buffer.getSample (0, 0), expected, 1.0e-6f);
}

TEST (BuiltInClick, IsAChirpFallingToward700HzThatDecays)
{
    const auto s = samplesOf (*makeBuiltInClick());
    float maxMagnitude = 0.0f;
    for (float v : s)
        maxMagnitude = std::max (maxMagnitude, std::abs (v));
    EXPECT_LE (maxMagnitude, 0.9f * 1.35f);
    EXPECT_GT (maxMagnitude, 0.7f);

    // The tone dominates from a few ms on: its pitch falls from well above 1 kHz to about 700 Hz.
    const double early = measureFrequency (s, 66, 176, 44100.0);   // 1.5 .. 4 ms
    const double late = measureFrequency (s, 1100, 1764, 44100.0); // 25 .. 40 ms
    EXPECT_GT (early, 1200.0);
    EXPECT_NEAR (late, 700.0, 15.0);

    // Decaying: tens of dB between the first and the last 5 ms.
    EXPECT_GT (rms (s, 0, 220) / rms (s, 1544, 1764), 100.0);
}

TEST (BuiltInClick, KeepsItsPitchAndDurationAtOtherRates)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        auto p = clickOnly();
        p.length = 10.0f;
        p.clickLP = 20000.0f;
        const int total = (int) (rate * 0.1);
        const auto out = renderKick (p, steadyCurves (100.0f), rate, total, makeBuiltInClick());
        const int L = (int) std::round (rate * 0.0015);
        int last = 0;
        for (int i = 0; i < total; ++i)
            if (out[(size_t) i] != 0.0f)
                last = i;
        // 44100 / rate click samples per output sample: 40 ms at any rate.
        EXPECT_NEAR ((last - L + 1) / rate, 0.04, 1.5 / rate) << rate;
        EXPECT_NEAR (measureFrequency (out, L + (int) (0.025 * rate), L + (int) (0.04 * rate), rate), 700.0, 15.0)
            << rate;
    }
}
