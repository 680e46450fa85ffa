// The band distortion (shapers, band edges, mix rule, oversampler path) and the tone shaper.

#include "RendererTestSupport.h"

#include <gtest/gtest.h>

#include <complex>

using namespace rendererTestSupport;

namespace
{
// Spectrum value at hz of s[begin .. begin + count).
std::complex<double> dft (const std::vector<float>& s, int begin, int count, double hz, double rate)
{
    std::complex<double> sum;
    for (int i = 0; i < count; ++i)
        sum +=
            (double) s[(size_t) (begin + i)] * std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * hz * i / rate);
    return sum;
}

double dB (double x)
{
    return 20.0 * std::log10 (x);
}

// A click that is one unit impulse: the render is the impulse response of everything after the voice.
std::vector<float> impulseResponse (KickParams p, double rate, int total, KickRenderer* renderer = nullptr)
{
    p.oscOn = false;
    p.clickOn = true;
    p.length = 10.0f;
    std::vector<float> impulse (2048, 0.0f);
    impulse[0] = 1.0f;
    KickRenderer local;
    auto& r = renderer != nullptr ? *renderer : local;
    if (renderer == nullptr)
        r.prepare (rate, 512);
    else
        r.reset();
    r.setClickSample (makeClick (impulse, rate));
    return render (r, p, steadyCurves (100.0f), total, 512, { { 0 } });
}

// The exact raw oscillator of a 6 kHz kick at 48 kHz (1/8 cycle per sample) starting at 1/16.
float rawSample (int i)
{
    const double phase = std::fmod (1.0 / 16.0 + i * 0.125, 1.0);
    return std::sin ((float) phase * 6.2831855f);
}

KickParams sixKiloHertz()
{
    auto p = oscillatorOnly();
    p.oscPhase = 1.0f / 16.0f;
    return p;
}
} // namespace

//==============================================================================
struct ShapeCase
{
    int type;
    float amount, x, expected;
};

static void PrintTo (const ShapeCase& c, std::ostream* os)
{
    *os << "type " << c.type << " amount " << c.amount << " x " << c.x;
}

class Shaper : public ::testing::TestWithParam<ShapeCase>
{};

TEST_P (Shaper, GivesTheWorkedValues)
{
    const auto c = GetParam();
    EXPECT_NEAR (KickRenderer::shapeSample (c.x, c.type, c.amount), c.expected, 2.0e-6f);
}

INSTANTIATE_TEST_SUITE_P (
    WorkedValues, Shaper,
    ::testing::Values (
        // Fold at 0 is the identity within -1..1 and folds back beyond.
        ShapeCase { 4, 0.0f, 0.3f, 0.3f }, ShapeCase { 4, 0.0f, -0.7f, -0.7f }, ShapeCase { 4, 0.0f, 1.0f, 1.0f },
        ShapeCase { 4, 0.0f, 1.5f, 0.5f }, ShapeCase { 4, 0.0f, -1.5f, -0.5f }, ShapeCase { 4, 0.0f, 2.5f, -0.5f },
        ShapeCase { 4, 0.0f, 3.0f, -1.0f }, ShapeCase { 4, 0.0f, -4.5f, -0.5f },
        // Fold at 0.5 has slope 4: the identity only up to 1/4.
        ShapeCase { 4, 0.5f, 0.25f, 1.0f }, ShapeCase { 4, 0.5f, 0.1f, 0.4f }, ShapeCase { 4, 0.5f, 0.5f, 0.0f },
        // Hard at 1 (d = 41) clips everything beyond 1/41 to 1/3.
        ShapeCase { 2, 1.0f, 0.1f, 1.0f / 3.0f }, ShapeCase { 2, 1.0f, -0.5f, -1.0f / 3.0f },
        ShapeCase { 2, 1.0f, 5.0f, 1.0f / 3.0f }, ShapeCase { 2, 1.0f, 1.0f / 82.0f, 41.0f / 82.0f / 3.0f },
        // Hard up to d = 3 passes small signals at unity and clips at 1 / d.
        ShapeCase { 2, 0.0f, 0.4f, 0.4f }, ShapeCase { 2, 0.0f, 1.7f, 1.0f }, ShapeCase { 2, 0.2f, 0.1f, 0.1f },
        ShapeCase { 2, 0.2f, 2.0f, 1.0f / 2.6f },
        // Soft maps 1 to 1 up to d = 4 and divides by tanh(4) beyond.
        ShapeCase { 1, 0.0f, 1.0f, 1.0f }, ShapeCase { 1, 0.0f, -1.0f, -1.0f }, ShapeCase { 1, 0.0f, 0.5f, 0.6067761f },
        ShapeCase { 1, 1.0f, 1.0f, 1.0006712f }, ShapeCase { 1, 1.0f, 0.01f, 0.3887334f },
        // Tube: the positive curve scaled by its value at min(d, 3), the negative half gentler.
        ShapeCase { 3, 0.0f, 1.0f, 1.0f }, ShapeCase { 3, 0.0f, 0.5f, 0.6224593f },
        ShapeCase { 3, 0.0f, -1.0f, -0.7963903f }, ShapeCase { 3, 1.0f, 1.0f, 1.0523957f },
        ShapeCase { 3, 1.0f, -1.0f, -1.0523957f }, ShapeCase { 3, 0.0f, 0.0f, 0.0f },
        // Anything else passes unchanged.
        ShapeCase { 0, 1.0f, 0.77f, 0.77f }, ShapeCase { 5, 1.0f, -3.0f, -3.0f }, ShapeCase { -1, 0.5f, 2.0f, 2.0f }));

TEST (Shaper, ShapesAreOddExceptTubeAndBoundedForFullScaleInput)
{
    for (float amount : { 0.0f, 0.1f, 0.3f, 0.7f, 1.0f })
    {
        for (float x = -1.0f; x <= 1.0f; x += 0.01f)
        {
            for (int type : { 1, 2, 4 })
                ASSERT_NEAR (KickRenderer::shapeSample (-x, type, amount), -KickRenderer::shapeSample (x, type, amount),
                             1.0e-5f)
                    << type << " " << amount << " " << x;
            for (int type : { 1, 2, 3, 4 })
                ASSERT_LE (std::abs (KickRenderer::shapeSample (x, type, amount)), 1.06f)
                    << type << " " << amount << " " << x;
        }
        // Tube saturates its negative half more gently than its positive one.
        EXPECT_LT (std::abs (KickRenderer::shapeSample (-0.05f, 3, amount)),
                   KickRenderer::shapeSample (0.05f, 3, amount));
    }
}

//==============================================================================
struct PathCase
{
    int distType;
    float eqShape;
    float dist; // the constant DIST curve value
    bool exact; // expect the raw voice, untouched by the oversampler
};

static void PrintTo (const PathCase& c, std::ostream* os)
{
    *os << "type " << c.distType << " shape " << c.eqShape << " dist " << c.dist;
}

class DistortionPath : public ::testing::TestWithParam<PathCase>
{};

TEST_P (DistortionPath, BypassesTheOversamplerOnlyWhenBothAreOff)
{
    const auto c = GetParam();
    auto p = sixKiloHertz();
    p.distType = c.distType;
    p.eqShape = c.eqShape;
    auto curves = steadyCurves (6000.0f);
    curves.dist = makeConstantCurve (c.dist);
    const auto out = renderKick (p, curves, 48000.0, 2000);

    int differing = 0;
    for (int i = 0; i < 2000 - 72; ++i)
        if (out[(size_t) (72 + i)] != rawSample (i))
            ++differing;
    if (c.exact)
        EXPECT_EQ (differing, 0);
    else
        EXPECT_GT (differing, 1500);
}

INSTANTIATE_TEST_SUITE_P (Settings, DistortionPath,
                          ::testing::Values (PathCase { 0, 0.0f, 1.0f, true }, PathCase { 0, 0.0005f, 1.0f, true },
                                             PathCase { 0, -0.001f, 1.0f, true }, PathCase { 0, 0.0011f, 1.0f, false },
                                             PathCase { 1, 0.0f, 0.0f, false }, PathCase { 4, 0.0f, 0.0f, false },
                                             PathCase { -2, 0.0f, 1.0f, true }));

TEST (DistortionPath, SwitchingOnRoutesTheSignalThroughTheOversamplerFromTheNextBlock)
{
    auto p = sixKiloHertz();
    auto curves = steadyCurves (6000.0f);
    curves.dist = makeConstantCurve (0.0f);
    KickRenderer r;
    r.prepare (48000.0, 256);
    auto first = render (r, p, curves, 256, 256, { { 0 } });
    p.distType = 2;
    auto second = render (r, p, curves, 512, 256, {});
    first.insert (first.end(), second.begin(), second.end());

    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (first[(size_t) (72 + i)], rawSample (i)) << i;
    EXPECT_GT (std::abs (first[72 + 256] - rawSample (256)), 0.05f);
}

TEST (DistortionPath, EveryNoteOnStartsTheDistortionAndToneFiltersFromRest)
{
    // Band filters, shaper, oversampler and tone all ringing from a loud first kick: after a
    // retrigger the output is exactly that of a fresh renderer, wherever the note-on falls.
    auto p = unityParams();
    p.distType = 3;
    p.distAmt = 0.8f;
    p.distHP = 60.0f;
    p.distLP = 4000.0f;
    p.eqShape = 0.7f;
    const EnvelopeSet curves;
    for (int retrigger : { 1024, 1300, 3000 })
    {
        KickRenderer r;
        r.prepare (44100.0, 256);
        const auto twice = render (r, p, curves, 8000, 256, { { 0 }, { retrigger } });
        KickRenderer fresh;
        fresh.prepare (44100.0, 256);
        const auto once = render (fresh, p, curves, 8000 - retrigger, 256, { { 0 } });
        for (int j = 66; j < 8000 - retrigger; ++j)
            ASSERT_EQ (twice[(size_t) (retrigger + j)], once[(size_t) j])
                << "retrigger " << retrigger << " sample " << j;
    }
}

// Settings under which the band distortion changes nothing: all equal the oversampler alone.
struct TransparentCase
{
    int type;
    float amount, dist, distGain;
};

static void PrintTo (const TransparentCase& c, std::ostream* os)
{
    *os << "type " << c.type << " dist " << c.dist;
}

class DistortionTransparent : public ::testing::TestWithParam<TransparentCase>
{};

TEST_P (DistortionTransparent, LeavesOnlyTheOversamplersOwnFiltering)
{
    const auto c = GetParam();
    auto reference = oscillatorOnly();
    reference.distType = 2;
    auto curves = EnvelopeSet();
    curves.dist = makeConstantCurve (0.0f);
    const auto expected = renderKick (reference, curves, 44100.0, 12000);

    auto p = reference;
    p.distType = c.type;
    p.distAmt = c.amount;
    p.distGain = c.distGain;
    curves.dist = makeConstantCurve (c.dist);
    ASSERT_EQ (renderKick (p, curves, 44100.0, 12000), expected);
}

INSTANTIATE_TEST_SUITE_P (Settings, DistortionTransparent,
                          ::testing::Values (TransparentCase { 1, 1.0f, 0.0f, 0.0f },
                                             TransparentCase { 3, 0.5f, 0.0f, 12.0f },
                                             TransparentCase { 5, 1.0f, 1.0f, 0.0f },
                                             TransparentCase { 99, 0.2f, 0.6f, 0.0f }));

TEST (DistortionPath, TheOversamplerAloneKeepsALowKickNearlyUnchanged)
{
    auto p = oscillatorOnly();
    p.distType = 2;
    auto curves = steadyCurves (100.0f);
    curves.dist = makeConstantCurve (0.0f);
    const auto out = renderKick (p, curves, 48000.0, 10000);
    EXPECT_NEAR (toneAmplitude (out, 4000, 4800, 100.0, 48000.0), 1.0, 1.0e-3);
}

//==============================================================================
// Mix rule: the shaped band g * y replaces the band b in proportion m. With a shaper that passes
// (type 5) or a silenced shaped band, the result is the oversampled signal times a known factor.
struct MixCase
{
    int type;
    float distGain, dist, scale;
};

static void PrintTo (const MixCase& c, std::ostream* os)
{
    *os << "type " << c.type << " gain " << c.distGain << " dist " << c.dist;
}

class DistortionMix : public ::testing::TestWithParam<MixCase>
{};

TEST_P (DistortionMix, ReplacesTheBandInProportionToTheDistCurve)
{
    const auto c = GetParam();
    auto reference = oscillatorOnly();
    reference.distType = 2;
    auto curves = EnvelopeSet();
    curves.dist = makeConstantCurve (0.0f);
    const auto clean = renderKick (reference, curves, 44100.0, 12000);

    auto p = reference;
    p.distType = c.type;
    p.distGain = c.distGain;
    curves.dist = makeConstantCurve (c.dist);
    const auto out = renderKick (p, curves, 44100.0, 12000);
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_NEAR (out[i], clean[i] * c.scale, 2.0e-6f) << i;
}

INSTANTIATE_TEST_SUITE_P (Cases, DistortionMix,
                          ::testing::Values (MixCase { 2, -100.0f, 0.25f, 0.75f }, MixCase { 2, -100.0f, 1.0f, 0.0f },
                                             MixCase { 1, -1.0e9f, 0.6f, 0.4f }, MixCase { 5, 6.0206f, 0.5f, 1.5f },
                                             MixCase { 5, -6.0206f, 1.0f, 0.5f }));

//==============================================================================
// Band edges: a 100 Hz sine, Hard at full amount. Clipped as a whole it grows a strong 3rd harmonic;
// with the band above or below the sine, only a sliver is shaped.
struct BandCase
{
    float hp, lp;
    bool distorted;
};

static void PrintTo (const BandCase& c, std::ostream* os)
{
    *os << "HP " << c.hp << " LP " << c.lp;
}

class DistortionBand : public ::testing::TestWithParam<BandCase>
{};

static std::vector<float> renderBand (float hp, float lp)
{
    auto p = oscillatorOnly();
    p.length = 1000.0f;
    p.distType = 2;
    p.distAmt = 1.0f;
    p.distHP = hp;
    p.distLP = lp;
    return renderKick (p, steadyCurves (100.0f), 48000.0, 20000);
}

TEST_P (DistortionBand, ShapesOnlyWhatLiesInsideTheBand)
{
    const auto c = GetParam();
    const auto out = renderBand (c.hp, c.lp);
    EXPECT_TRUE (allFinite (out));
    const double third = toneAmplitude (out, 9600, 9600, 300.0, 48000.0);
    if (c.distorted)
        EXPECT_GT (third, 0.1);
    else
        EXPECT_LT (third, 0.01);
}

INSTANTIATE_TEST_SUITE_P (Edges, DistortionBand,
                          ::testing::Values (BandCase { 20.0f, 20000.0f, true }, BandCase { 21.0f, 19900.0f, true },
                                             BandCase { 21.5f, 20000.0f, true }, BandCase { 2000.0f, 20000.0f, false },
                                             BandCase { 20.0f, 10.0f, false }, BandCase { 1.0e6f, 20000.0f, false },
                                             BandCase { 60.0f, 4000.0f, true }));

TEST (DistortionBand, FiltersRunExactlyAboveTheirBypassLimits)
{
    const auto bypassed = renderBand (20.0f, 20000.0f);
    EXPECT_EQ (renderBand (21.0f, 19900.0f), bypassed);
    EXPECT_NE (renderBand (21.5f, 20000.0f), bypassed);
    EXPECT_NE (renderBand (20.0f, 19899.0f), bypassed);
    // Edges below 10 Hz run at 10 Hz.
    EXPECT_EQ (renderBand (20.0f, 5.0f), renderBand (20.0f, 10.0f));
    EXPECT_EQ (renderBand (20.0f, -1.0f), renderBand (20.0f, 10.0f));
    // Edges above 0.9 x the base rate run at 0.9 x the base rate.
    EXPECT_EQ (renderBand (1.0e9f, 20000.0f), renderBand (43200.0f, 20000.0f));
}

//==============================================================================
// The tone shaper, measured: the impulse response with Shape against the same path without it.
struct ToneCase
{
    double rate;
    float eqShape;
    double hz;
    double expectedDb;
    double tolerance;
};

static void PrintTo (const ToneCase& c, std::ostream* os)
{
    *os << "shape " << c.eqShape << " at " << c.hz << " Hz, rate " << c.rate;
}

class ToneShaper : public ::testing::TestWithParam<ToneCase>
{};

TEST_P (ToneShaper, HasTheDesignedResponse)
{
    const auto c = GetParam();
    auto p = unityParams();
    p.distType = 5; // puts the reference through the oversampler without changing it
    const auto reference = impulseResponse (p, c.rate, 8192);
    p.eqShape = c.eqShape;
    const auto shaped = impulseResponse (p, c.rate, 8192);

    const int L = (int) std::round (c.rate * 0.0015);
    const double measured =
        dB (std::abs (dft (shaped, L, 8192 - L, c.hz, c.rate)) / std::abs (dft (reference, L, 8192 - L, c.hz, c.rate)));
    EXPECT_NEAR (measured, c.expectedDb, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P (
    Shapes, ToneShaper,
    ::testing::Values (
        // Shape +10: +18 dB presence peak at 5 kHz, little at the ends.
        ToneCase { 48000.0, 1.0f, 5000.0, 18.0, 0.05 }, ToneCase { 48000.0, 1.0f, 60.0, 0.0, 0.3 },
        ToneCase { 44100.0, 1.0f, 5000.0, 18.0, 0.05 },
        // Shape +5: 18 x 0.5^1.3 dB.
        ToneCase { 48000.0, 0.5f, 5000.0, 7.3103, 0.05 },
        // Shape -10: a treble shelf that is -8 dB at 10 kHz and reaches -16 dB at the top (-15.38 dB
        // at 38 kHz and -16 dB at the doubled Nyquist of the design), the bass untouched.
        ToneCase { 96000.0, -1.0f, 100.0, 0.0, 0.05 }, ToneCase { 96000.0, -1.0f, 10000.0, -8.0, 0.05 },
        ToneCase { 96000.0, -1.0f, 38000.0, -15.381, 0.05 }, ToneCase { 48000.0, -1.0f, 100.0, 0.0, 0.05 },
        ToneCase { 48000.0, -1.0f, 20000.0, -13.744, 0.05 },
        // Shape -5: -16 x 0.5^1.3 dB at the top.
        ToneCase { 96000.0, -0.5f, 38000.0, -6.326, 0.05 },
        // Out of range values are clamped to -1..1.
        ToneCase { 48000.0, 7.0f, 5000.0, 18.0, 0.05 }, ToneCase { 96000.0, -3.0f, 38000.0, -15.381, 0.05 }));

TEST (ToneShaper, MeasuredResponseFollowsTheDesignAtEveryFrequency)
{
    for (float shape : { 1.0f, 0.3f, -0.4f, -1.0f })
    {
        auto p = unityParams();
        p.distType = 5;
        const auto reference = impulseResponse (p, 48000.0, 8192);
        p.eqShape = shape;
        const auto shaped = impulseResponse (p, 48000.0, 8192);

        const float s = shape;
        const auto design =
            s >= 0.0f ? juce::dsp::IIR::Coefficients<float>::makePeakFilter (
                            96000.0, 5000.0f, 0.6f, std::pow (10.0f, 18.0f * std::pow (s, 1.3f) / 20.0f))
                      : KickRenderer::makeShelfCoefficients (96000.0, 10000.0f, -16.0f * std::pow (-s, 1.3f), 0.7f);
        for (double hz : { 50.0, 500.0, 2000.0, 5000.0, 8000.0, 12000.0, 16000.0 })
        {
            const double measured =
                std::abs (dft (shaped, 72, 8000, hz, 48000.0)) / std::abs (dft (reference, 72, 8000, hz, 48000.0));
            EXPECT_NEAR (dB (measured), dB (design->getMagnitudeForFrequency (hz, 96000.0)), 0.05)
                << shape << " at " << hz;
        }
    }
}

TEST (ToneShaper, ShelfDesignMatchesTheSlopeForm)
{
    // Gain at DC 0 dB, at Nyquist the full gain, and the slope form's Q at slope 1 is 1/sqrt(2).
    for (float gain : { -16.0f, -6.0f, 6.0f })
    {
        const auto c = KickRenderer::makeShelfCoefficients (96000.0, 10000.0f, gain, 0.7f);
        EXPECT_NEAR (dB (c->getMagnitudeForFrequency (1.0, 96000.0)), 0.0, 1.0e-3);
        EXPECT_NEAR (dB (c->getMagnitudeForFrequency (48000.0, 96000.0)), gain, 1.0e-3);
    }
    const auto slopeOne = KickRenderer::makeShelfCoefficients (96000.0, 10000.0f, -12.0f, 1.0f);
    const auto qForm = juce::dsp::IIR::Coefficients<float>::makeHighShelf (96000.0, 10000.0f, 1.0f / std::sqrt (2.0f),
                                                                           std::pow (10.0f, -12.0f / 20.0f));
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR (slopeOne->coefficients[i], qForm->coefficients[i], 1.0e-6f);
}

TEST (ToneShaper, BelowTheThresholdItIsOffAndItsLastDesignWaits)
{
    auto p = unityParams();
    p.distType = 5;
    const auto reference = impulseResponse (p, 48000.0, 4096);
    p.eqShape = 0.0005f;
    EXPECT_EQ (impulseResponse (p, 48000.0, 4096), reference);

    // A renderer that designed +10 and then went to 0 brings back the same +10 response.
    KickRenderer r;
    r.prepare (48000.0, 512);
    p.eqShape = 1.0f;
    const auto first = impulseResponse (p, 48000.0, 4096, &r);
    p.eqShape = 0.0f;
    EXPECT_EQ (impulseResponse (p, 48000.0, 4096, &r), reference);
    p.eqShape = 1.0f;
    EXPECT_EQ (impulseResponse (p, 48000.0, 4096, &r), first);
}

TEST (ToneShaper, IsDesignedAfreshForANewRateAndFromTheVeryFirstBlock)
{
    // Shape -10 from the start; then a new rate with the same shape: each time the design
    // belongs to the current rate.
    KickRenderer r;
    auto p = unityParams();
    p.distType = 5;
    p.eqShape = -1.0f;
    for (double rate : { 96000.0, 48000.0, 96000.0 })
    {
        r.prepare (rate, 512);
        const auto shaped = impulseResponse (p, rate, 8192, &r);
        auto flat = p;
        flat.eqShape = 0.0f;
        const auto reference = impulseResponse (flat, rate, 8192);
        const double at = 0.4 * rate;
        const auto expected = KickRenderer::makeShelfCoefficients (2.0 * rate, 10000.0f, -16.0f, 0.7f);
        const int L = (int) std::round (rate * 0.0015);
        const double measured =
            std::abs (dft (shaped, L, 8000, at, rate)) / std::abs (dft (reference, L, 8000, at, rate));
        EXPECT_NEAR (dB (measured), dB (expected->getMagnitudeForFrequency (at, 2.0 * rate)), 0.1) << rate;
    }
}

struct LowRateCase
{
    double rate;
    float eqShape;
};

static void PrintTo (const LowRateCase& c, std::ostream* os)
{
    *os << "shape " << c.eqShape << " at " << c.rate;
}

class ToneShaperLowRates : public ::testing::TestWithParam<LowRateCase>
{};

TEST_P (ToneShaperLowRates, StaysStableWhenItsFrequencyLiesAboveTheRate)
{
    // At 8 kHz the 10 kHz shelf lies above the doubled rate's Nyquist; the design is held below it.
    const auto c = GetParam();
    KickParams p;
    p.eqShape = c.eqShape;
    p.distType = 1;
    KickRenderer r;
    r.prepare (c.rate, 256);
    r.setClickSample (makeBuiltInClick());
    const int total = (int) (c.rate * 2.0);
    const auto out = render (r, p, EnvelopeSet(), total, 256, { { 0 }, { total / 2 } });
    EXPECT_TRUE (allFinite (out));
    EXPECT_LT (peak (out, 0, total), 4.0f);
    EXPECT_GT (peak (out, 0, total), 0.1f);
    // The kick still dies away instead of ringing on.
    EXPECT_LT (peak (out, total - (int) (c.rate * 0.2), total), 1.0e-3f);
}

INSTANTIATE_TEST_SUITE_P (Rates, ToneShaperLowRates,
                          ::testing::Values (LowRateCase { 4000.0, 1.0f }, LowRateCase { 4000.0, -1.0f },
                                             LowRateCase { 8000.0, -1.0f }, LowRateCase { 8000.0, -0.3f },
                                             LowRateCase { 8000.0, 1.0f }, LowRateCase { 10000.0, -1.0f },
                                             LowRateCase { 11025.0, -1.0f }));
