/*
 * Checks the in-place zero-phase filter filterZeroPhase. It must match, float for float, a
 * reference that runs two biquad sections forwards, reverses the buffer and runs them again. Sine
 * inputs measured by their middle-half peak check the level at the cut-off, the passband, the
 * stopband and DC removal. An impulse checks that the response is symmetric and stays in place,
 * and a null or empty buffer checks that nothing is touched.
 */
#include "KickAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
std::vector<float> sine (double hz, double rate, int count, double phase = 0.0)
{
    std::vector<float> v ((size_t) count);
    for (int i = 0; i < count; ++i)
        v[(size_t) i] = (float) std::sin (2.0 * juce::MathConstants<double>::pi * (hz * i / rate + phase));
    return v;
}

// Peak magnitude over the middle half, away from the edges where the filter starts and ends.
float middlePeak (const std::vector<float>& v)
{
    float m = 0.0f;
    for (size_t i = v.size() / 4; i < v.size() * 3 / 4; ++i)
        m = std::max (m, std::abs (v[i]));
    return m;
}

// The filter written out directly: each section a transposed direct-form II biquad in floats
// with coefficients from the Butterworth formulas in double, forwards, reversed, and again.
std::vector<float> referenceFilter (std::vector<float> x, double rate, float fc, bool highPass)
{
    // The bilinear pre-warp: at 600 Hz and 44100 Hz, k = tan(0.04274) ≈ 0.04277; the low-pass
    // formulas work with n = 1/k.
    const double k = std::tan (juce::MathConstants<double>::pi * fc / rate);
    for (int pass = 0; pass < 2; ++pass)
    {
        // The two section Q values of a fourth-order Butterworth filter.
        for (const double q : { 0.5412, 1.3066 })
        {
            double b0, b1, b2, a1, a2;
            if (highPass)
            {
                const double g = 1.0 / (1.0 + k / q + k * k);
                b0 = g, b1 = -2.0 * g, b2 = g, a1 = 2.0 * g * (k * k - 1.0), a2 = g * (1.0 - k / q + k * k);
            }
            else
            {
                const double n = 1.0 / k, g = 1.0 / (1.0 + n / q + n * n);
                b0 = g, b1 = 2.0 * g, b2 = g, a1 = 2.0 * g * (1.0 - n * n), a2 = g * (1.0 - n / q + n * n);
            }
            // Coefficients are rounded to float before use, so the exact comparison at 851
            // requires filterZeroPhase to round them the same way and to run its arithmetic in
            // float too.
            const float c0 = (float) b0, c1 = (float) b1, c2 = (float) b2, c3 = (float) a1, c4 = (float) a2;
            float s1 = 0.0f, s2 = 0.0f;
            for (auto& v : x)
            {
                const float in = v, out = c0 * in + s1;
                s1 = c1 * in - c3 * out + s2;
                s2 = c2 * in - c4 * out;
                v = out;
            }
        }
        // Reversal after each pass runs the second pass backwards in time and then puts the
        // samples back in their original order.
        std::reverse (x.begin(), x.end());
    }
    return x;
}
} // namespace

TEST (FilterZeroPhase, MatchesTheButterworthSectionsRunBothWays)
{
    juce::Random random (7);
    std::vector<float> x (5000);
    for (auto& v : x)
        v = random.nextFloat() * 2.0f - 1.0f;

    struct Case
    {
        double rate;
        float fc;
        bool highPass;
    };
    for (const auto c : { Case { 44100.0, 600.0f, false }, Case { 48000.0, 60.0f, false },
                          Case { 44100.0, 17640.0f, true }, Case { 96000.0, 600.0f, true } })
    {
        auto y = x;
        filterZeroPhase (y.data(), (int) y.size(), c.rate, c.fc, c.highPass);
        EXPECT_EQ (y, referenceFilter (x, c.rate, c.fc, c.highPass))
            << c.rate << " Hz, fc " << c.fc << (c.highPass ? " HP" : " LP");
    }
}

TEST (FilterZeroPhase, SixDecibelsDownAtTheCutOffBothWays)
{
    for (const bool highPass : { false, true })
        for (const double rate : { 44100.0, 48000.0 })
        {
            auto v = sine (600.0, rate, 48000);
            filterZeroPhase (v.data(), (int) v.size(), rate, 600.0f, highPass);
            // Each Butterworth pass is 3 dB down at the cut-off, so two passes give -6 dB, an
            // amplitude of about 0.5.
            EXPECT_NEAR (middlePeak (v), 0.5f, 0.005f) << (highPass ? "HP " : "LP ") << rate;
        }
}

TEST (FilterZeroPhase, PassesTheBandUnshiftedAndStopsTheRest)
{
    const double rate = 44100.0;
    // Two octaves below the cut-off: unchanged in level and in time (zero phase).
    auto low = sine (150.0, rate, 44100, 0.1);
    const auto original = low;
    filterZeroPhase (low.data(), (int) low.size(), rate, 600.0f, false);
    // Only the middle half, samples 11025 to 33074 of 44100, is compared, away from the edge
    // transients.
    for (size_t i = 11025; i < 33075; ++i)
        ASSERT_NEAR (low[i], original[i], 2.0e-3f) << "sample " << i;

    // Two octaves above: 4th order squared is about -96 dB.
    auto high = sine (2400.0, rate, 44100);
    filterZeroPhase (high.data(), (int) high.size(), rate, 600.0f, false);
    // 3.0e-5 is about -90 dB, the bound the test sets for a tone two octaves above the cut-off.
    EXPECT_LT (middlePeak (high), 3.0e-5f);

    // The high-pass removes DC entirely and keeps a tone two octaves up.
    std::vector<float> dc (20000, 0.7f);
    filterZeroPhase (dc.data(), (int) dc.size(), rate, 600.0f, true);
    EXPECT_LT (middlePeak (dc), 1.0e-4f);
    auto top = sine (2400.0, rate, 44100);
    filterZeroPhase (top.data(), (int) top.size(), rate, 600.0f, true);
    EXPECT_NEAR (middlePeak (top), 1.0f, 2.0e-3f);
}

TEST (FilterZeroPhase, ImpulseResponseIsSymmetricAndInPlace)
{
    std::vector<float> v (4001, 0.0f);
    v[2000] = 1.0f;
    filterZeroPhase (v.data(), (int) v.size(), 44100.0, 600.0f, false);
    // A peak still at index 2000 shows that the second reversal restored the order with no shift.
    const auto peakAt = std::max_element (v.begin(), v.end()) - v.begin();
    EXPECT_EQ (peakAt, 2000); // the samples are back in their order
    for (int k = 1; k < 1500; ++k)
        ASSERT_NEAR (v[(size_t) (2000 + k)], v[(size_t) (2000 - k)], 1.0e-6f) << "lag " << k;
}

TEST (FilterZeroPhase, EmptyInputIsLeftAlone)
{
    // Neither a null pointer with a count nor a zero count may touch memory; the value 1 must stay
    // unchanged.
    filterZeroPhase (nullptr, 100, 44100.0, 600.0f, false);
    float one = 1.0f;
    filterZeroPhase (&one, 0, 44100.0, 600.0f, true);
    EXPECT_EQ (one, 1.0f);
}
