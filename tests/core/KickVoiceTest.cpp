// The voice: oscillator pitch, phase, harmonics and drive, the click layer and its noise burst,
// velocity and length.

#include "RendererTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace rendererTestSupport;

namespace
{
constexpr float nanValue = std::numeric_limits<float>::quiet_NaN();

// Renders total samples from a fresh renderer in 512-sample blocks, with one note-on at position
// 0. With a null click the click layer plays the noise burst, as
// WithoutASampleEveryKickPlaysTheSame30msNoiseBurst shows.
std::vector<float> renderNote (const KickParams& p, const EnvelopeSet& curves, double rate, int total, int note,
                               int velocity = 127, std::shared_ptr<ClickSample> click = nullptr)
{
    KickRenderer r;
    r.prepare (rate, 512);
    r.setClickSample (std::move (click));
    return render (r, p, curves, total, 512, { { 0, note, velocity } });
}

// The component at Nyquist: every other sample flips sign.
double nyquistAmplitude (const std::vector<float>& s, int begin, int count)
{
    // Correlates with +1, −1, +1, … and divides by count, so a component a·(−1)^n yields a.
    double sum = 0.0;
    for (int i = 0; i < count; ++i)
        sum += s[(size_t) (begin + i)] * ((begin + i) % 2 == 0 ? 1.0 : -1.0);
    return std::abs (sum) / count;
}
} // namespace

//==============================================================================
struct PitchCase
{
    bool keytrack;
    int note;
    float pitchOffset;
    // The frequency the measurement must hit, within 1e-4 relative.
    double expectedHz;
};

static void PrintTo (const PitchCase& c, std::ostream* os)
{
    *os << "keytrack " << c.keytrack << " note " << c.note << " offset " << c.pitchOffset;
}

class VoicePitch : public ::testing::TestWithParam<PitchCase>
{};

TEST_P (VoicePitch, PlaysTheCurvesPitchMovedByKeytrackAndOffset)
{
    const auto c = GetParam();
    auto p = oscillatorOnly();
    p.keytrack = c.keytrack;
    p.pitchOffset = c.pitchOffset;
    p.length = 2000.0f;
    // A 2000 ms kick at 48 kHz over one second of output, so the tone holds steady across the
    // measurement from sample 100.
    const auto out = renderNote (p, steadyCurves (100.0f), 48000.0, 48000, c.note);
    EXPECT_NEAR (measureFrequency (out, 100, 48000, 48000.0), c.expectedHz, c.expectedHz * 1.0e-4);
}

// With keytrack, the curve's 100 Hz moves by note − 36 plus the offset in semitones: 48 → 200 Hz,
// and 43 → 100·2^(7/12) ≈ 149.8 Hz. Without keytrack only the offset counts, so note 60 with +12
// gives 200 Hz.
INSTANTIATE_TEST_SUITE_P (Notes, VoicePitch,
                          ::testing::Values (PitchCase { true, 36, 0.0f, 100.0 }, PitchCase { true, 48, 0.0f, 200.0 },
                                             PitchCase { true, 24, 0.0f, 50.0 },
                                             PitchCase { true, 43, 0.0f, 100.0 * std::pow (2.0, 7.0 / 12.0) },
                                             PitchCase { false, 48, 0.0f, 100.0 }, PitchCase { false, 24, 0.0f, 100.0 },
                                             PitchCase { false, 60, 12.0f, 200.0 },
                                             PitchCase { true, 48, -12.0f, 100.0 },
                                             PitchCase { true, 36, -5.0f, 100.0 * std::pow (2.0, -5.0 / 12.0) }));

struct ClampCase
{
    double rate;
    float curveHz;
    float pitchOffset;
    double expectedHz;
};

static void PrintTo (const ClampCase& c, std::ostream* os)
{
    *os << c.curveHz << " Hz at " << c.rate;
}

class VoicePitchLimits : public ::testing::TestWithParam<ClampCase>
{};

TEST_P (VoicePitchLimits, FrequencyIsHeldBetween1HzAnd045TimesTheRate)
{
    const auto c = GetParam();
    auto p = oscillatorOnly();
    p.length = 5000.0f;
    p.pitchOffset = c.pitchOffset;
    // 3.5 s of output, inside the 5000 ms kick.
    const int total = (int) (c.rate * 3.5);
    const auto out = renderNote (p, steadyCurves (c.curveHz), c.rate, total, 36);
    EXPECT_NEAR (measureFrequency (out, 66, total, c.rate), c.expectedHz, c.expectedHz * 2.0e-4);
}

INSTANTIATE_TEST_SUITE_P (
    Limits, VoicePitchLimits,
    ::testing::Values (ClampCase { 44100.0, 30000.0f, 0.0f, 19845.0 }, ClampCase { 44100.0, 19845.0f, 0.0f, 19845.0 },
                       ClampCase { 8000.0, 3000.0f, 12.0f, 3600.0 }, ClampCase { 8000.0, 0.5f, 0.0f, 1.0 },
                       ClampCase { 8000.0, 100.0f, -120.0f, 1.0 }, ClampCase { 8000.0, 200.0f, nanValue, 3600.0 }));

TEST (Voice, StartsAtTheOscillatorPhaseOfTheNoteOn)
{
    const auto curves = steadyCurves (6000.0f); // 1/8 cycle per sample at 48 kHz: exact phases
    for (float start : { 0.0f, 0.125f, 0.25f, 0.5f, 0.75f, 0.9f })
    {
        auto p = oscillatorOnly();
        p.oscPhase = start;
        const auto out = renderNote (p, curves, 48000.0, 200, 36);
        // At 1/8 cycle per sample the phases stay exact in double. Each output must equal sinf of
        // the float phase bit for bit, starting at index 72, the lag at 48 kHz.
        for (int i = 0; i < 16; ++i)
        {
            const double phase = std::fmod ((double) start + i * 0.125, 1.0);
            ASSERT_EQ (out[(size_t) (72 + i)], std::sin ((float) phase * 6.2831855f)) << start << " sample " << i;
        }
    }
}

//==============================================================================
struct HarmonicCase
{
    float fundamental;
    float h2, h3, h4;
    // Constant HARM curve value that scales all three harmonics.
    float harm;
    double expected[4]; // amplitudes at 1x..4x the fundamental (-1: above Nyquist, not measured)
};

static void PrintTo (const HarmonicCase& c, std::ostream* os)
{
    *os << c.fundamental << " Hz, levels " << c.h2 << "/" << c.h3 << "/" << c.h4 << ", harm " << c.harm;
}

class VoiceHarmonics : public ::testing::TestWithParam<HarmonicCase>
{};

TEST_P (VoiceHarmonics, AddHarmonicsBelowNyquistOnly)
{
    // At 48 kHz with frequencies dividing 48000 every harmonic is measured over whole cycles.
    const auto c = GetParam();
    auto p = oscillatorOnly();
    p.oscH2 = c.h2;
    p.oscH3 = c.h3;
    p.oscH4 = c.h4;
    p.oscPhase = 1.0f / 16.0f; // a harmonic at Nyquist would not sit on its zero crossings
    auto curves = steadyCurves (c.fundamental);
    curves.harm = makeConstantCurve (c.harm);
    const auto out = renderNote (p, curves, 48000.0, 6000, 36);

    for (int k = 1; k <= 4; ++k)
    {
        // The k-th multiple of the fundamental.
        const double hz = k * (double) c.fundamental;
        double measured;
        // Below Nyquist the tone is measured over samples 1000..5800; exactly at Nyquist the
        // alternating correlation is used; above it nothing is measured.
        if (hz < 24000.0)
            measured = toneAmplitude (out, 1000, 4800, hz, 48000.0);
        else if (hz == 24000.0)
            measured = nyquistAmplitude (out, 1000, 4800);
        else
            continue;
        EXPECT_NEAR (measured, c.expected[k - 1], 2.0e-4) << "harmonic " << k;
    }
}

// The expected harmonic amplitude is level × 0.6 × HARM; for example, level 0.5 at HARM 1 gives
// 0.3. A harmonic at or above 24000 Hz is not added, so 4 × 6000 and 3 × 8000 read 0.
INSTANTIATE_TEST_SUITE_P (
    Levels, VoiceHarmonics,
    ::testing::Values (
        HarmonicCase { 4000.0f, 1.0f, 1.0f, 1.0f, 1.0f, { 1.0, 0.6, 0.6, 0.6 } },
        HarmonicCase { 6000.0f, 1.0f, 1.0f, 1.0f, 1.0f, { 1.0, 0.6, 0.6, 0.0 } }, // 4th at Nyquist: left out
        HarmonicCase {
            8000.0f, 1.0f, 1.0f, 1.0f, 1.0f, { 1.0, 0.6, 0.0, -1.0 } }, // 3rd at Nyquist, 4th would alias onto the 2nd
        HarmonicCase { 12000.0f, 1.0f, 1.0f, 1.0f, 1.0f, { 1.0, 0.0, -1.0, -1.0 } },
        HarmonicCase { 4000.0f, 0.5f, 0.0f, 0.25f, 1.0f, { 1.0, 0.3, 0.0, 0.15 } },
        HarmonicCase { 4000.0f, 1.0f, 1.0f, 1.0f, 0.5f, { 1.0, 0.3, 0.3, 0.3 } },
        HarmonicCase { 4000.0f, 1.0f, 1.0f, 1.0f, 0.0f, { 1.0, 0.0, 0.0, 0.0 } })); // HARM 0: no harmonics at all

//==============================================================================
class VoiceDrive : public ::testing::TestWithParam<float>
{};

TEST_P (VoiceDrive, ShapesTheOscillatorWithNormalisedTanh)
{
    const float drive = GetParam();
    auto clean = oscillatorOnly();
    clean.oscH3 = 0.4f;
    auto curves = EnvelopeSet(); // the default falling pitch curve
    curves.amp = makeConstantCurve (1.0f);
    curves.harm = makeConstantCurve (0.5f);
    auto driven = clean;
    driven.oscDrive = drive;

    const auto a = renderNote (clean, curves, 44100.0, 20000, 36);
    const auto b = renderNote (driven, curves, 44100.0, 20000, 36);
    // Drive 0.5 gives D = 7; dividing by tanh(D) maps ±1 back to ±1.
    const float D = drive * 12.0f + 1.0f;
    for (size_t i = 0; i < a.size(); ++i)
    {
        // Drive 0 must leave the signal untouched rather than apply tanh(x)/tanh(1).
        const float expected = drive > 0.0f ? std::tanh (D * a[i]) / std::tanh (D) : a[i];
        ASSERT_NEAR (b[i], expected, 2.0e-6f) << i;
    }
}

INSTANTIATE_TEST_SUITE_P (Amounts, VoiceDrive, ::testing::Values (0.0f, 0.1f, 0.5f, 1.0f));

TEST (Voice, FullDriveKeepsAFullScaleSineAtItsPeak)
{
    auto p = oscillatorOnly();
    p.oscDrive = 1.0f;
    // Phase 0.25 makes the first sample sin(π/2) = 1.
    p.oscPhase = 0.25f;
    const auto out = renderNote (p, steadyCurves (100.0f), 44100.0, 200, 36);
    // Index 66 is the first sample after the 44100 Hz lag, and tanh(13)/tanh(13) is exactly 1.
    EXPECT_FLOAT_EQ (out[66], 1.0f);
    // Ten samples later the phase has moved on by 10 × 100 / 44100 cycles.
    EXPECT_NEAR (out[76],
                 std::tanh (13.0f * std::sin ((0.25f + 10 * 100.0f / 44100.0f) * 6.2831855f)) / std::tanh (13.0f),
                 1.0e-6f);
}

//==============================================================================
struct ClickCase
{
    // Window start and length as fractions of the sample, and pitch in semitones.
    float start, length, pitch;
    // Rates of the click sample and of the renderer; their ratio, together with pitch, sets the
    // read step.
    double clickRate, rendererRate;
    // Ramp position read at the first output sample, and ramp samples advanced per output sample.
    double firstPosition, step;
    // Number of output samples in the window.
    int count;
};

static void PrintTo (const ClickCase& c, std::ostream* os)
{
    *os << "start " << c.start << " length " << c.length << " pitch " << c.pitch << " click " << c.clickRate
        << " Hz at " << c.rendererRate << " Hz";
}

class VoiceClickWindow : public ::testing::TestWithParam<ClickCase>
{};

TEST_P (VoiceClickWindow, PlaysTheChosenStretchAtTheChosenStep)
{
    const auto c = GetParam();
    auto p = clickOnly();
    p.length = 10.0f; // the click outlasts the kick: the voice runs on for it
    p.clickStart = c.start;
    p.clickLength = c.length;
    p.clickPitch = c.pitch;
    const auto out =
        renderNote (p, steadyCurves (100.0f), c.rendererRate, 6000, 36, 127, makeRampClick (1000, c.clickRate));
    // Declick length is round(rate × 0.0015), at least 16, so 66 at 44100 Hz.
    const int L = (int) std::max (16.0, std::round (c.rendererRate * 0.0015));

    // Sample i of the ramp holds (i + 1) / 1000; positions between samples interpolate linearly.
    for (int j = 0; j < c.count; ++j)
    {
        const double pos = c.firstPosition + j * c.step;
        const int k = (int) pos;
        // The value at k is (k + 1)/1000 plus the fraction toward k + 1. The last index, 999, has
        // nothing after it and is read without interpolation.
        const double expected = (k + 1 + (k < 999 ? pos - k : 0.0)) / 1000.0;
        ASSERT_NEAR (out[(size_t) (L + j)], expected, 2.0e-6) << "output sample " << j;
    }
    // Once the window ends, the click layer stays silent for the rest of the 6000 samples.
    for (size_t i = (size_t) (L + c.count); i < out.size(); ++i)
        ASSERT_EQ (out[i], 0.0f) << "after the window, sample " << i;
}

// The cases fit a window starting at start × 1000 and spanning length × (1 − start) × 1000 ramp
// samples. For example, 0.5/0.5 spans 250 samples: 125 outputs at +12 semitones (step 2) or 500 at
// −12 (step 0.5). +7 semitones steps ≈1.4983 over 180 samples, giving 121 outputs. A 22050 Hz
// click at 44100 Hz steps 0.5. Length 0 or start 1 plays nothing.
INSTANTIATE_TEST_SUITE_P (Windows, VoiceClickWindow,
                          ::testing::Values (ClickCase { 0.5f, 0.5f, 0.0f, 44100.0, 44100.0, 500.0, 1.0, 250 },
                                             ClickCase { 0.0f, 1.0f, 0.0f, 44100.0, 44100.0, 0.0, 1.0, 1000 },
                                             ClickCase { 0.5f, 0.5f, 12.0f, 44100.0, 44100.0, 500.0, 2.0, 125 },
                                             ClickCase { 0.5f, 0.5f, -12.0f, 44100.0, 44100.0, 500.0, 0.5, 500 },
                                             ClickCase { 0.1f, 0.2f, 7.0f, 44100.0, 44100.0, 100.0, 1.4983070768766815,
                                                         121 },
                                             ClickCase { 0.0f, 1.0f, 0.0f, 22050.0, 44100.0, 0.0, 0.5, 2000 },
                                             ClickCase { 0.25f, 1.0f, 0.0f, 88200.0, 44100.0, 250.0, 2.0, 375 },
                                             ClickCase { 0.0f, 0.0f, 0.0f, 44100.0, 44100.0, 0.0, 1.0, 0 },
                                             ClickCase { 1.0f, 1.0f, 0.0f, 44100.0, 44100.0, 1000.0, 1.0, 0 }));

TEST (VoiceClick, OutOfRangeWindowsReadSilenceOutsideTheSample)
{
    // A start before the sample plays silence until the sample begins; a length past its end
    // plays silence after it ends. Neither reads memory outside the buffer.
    auto p = clickOnly();
    p.length = 10.0f;
    p.clickStart = -0.5f; // window -500 .. 1000
    // Output 66..565 is silence; then the ramp plays from its first sample.
    const auto early = renderNote (p, steadyCurves (100.0f), 44100.0, 3000, 36, 127, makeRampClick (1000, 44100.0));
    for (int j = 0; j < 500; ++j)
        ASSERT_EQ (early[(size_t) (66 + j)], 0.0f) << j;
    for (int j = 0; j < 1000; ++j)
        ASSERT_NEAR (early[(size_t) (66 + 500 + j)], (float) (j + 1) / 1000.0f, 1.0e-6f) << j;

    p.clickStart = 0.0f;
    p.clickLength = 2.0f; // window 0 .. 2000
    // The ramp plays through once; the last 1000 samples of the window lie beyond it and read
    // silence.
    const auto late = renderNote (p, steadyCurves (100.0f), 44100.0, 3000, 36, 127, makeRampClick (1000, 44100.0));
    for (int j = 0; j < 1000; ++j)
        ASSERT_NEAR (late[(size_t) (66 + j)], (float) (j + 1) / 1000.0f, 1.0e-6f) << j;
    for (size_t i = 66 + 1000; i < late.size(); ++i)
        ASSERT_EQ (late[i], 0.0f) << i;
}

TEST (VoiceClick, ReplacingTheClickDuringAKickNeverReadsPastTheNewSample)
{
    auto p = clickOnly();
    p.length = 10.0f;
    KickRenderer r;
    r.prepare (44100.0, 256);
    // A 4000-sample ramp; the first 512 output samples read its positions 0..445.
    r.setClickSample (makeRampClick (4000, 44100.0));
    const auto first = render (r, p, steadyCurves (100.0f), 512, 256, { { 0 } });
    r.setClickSample (makeRampClick (100, 44100.0)); // the window now lies beyond this sample
    const auto rest = render (r, p, steadyCurves (100.0f), 8000, 256, {});
    // Output 511 carries ramp index 511 − 66 = 445, whose value is 446/1000.
    EXPECT_NEAR (first[511], (511 - 66 + 1) / 1000.0f, 1.0e-6f);
    EXPECT_TRUE (allFinite (rest));
    // The first 66 samples of rest are the old ramp leaving the delay line; from index 66 on,
    // every sample comes from after the swap and must be zero.
    for (size_t i = 66; i < rest.size(); ++i)
        ASSERT_EQ (rest[i], 0.0f) << i;
}

//==============================================================================
TEST (VoiceClick, WithoutASampleEveryKickPlaysTheSame30msNoiseBurst)
{
    for (double rate : { 44100.0, 48000.0 })
    {
        for (bool emptySample : { false, true })
        {
            auto p = clickOnly();
            p.length = 10.0f;
            KickRenderer r;
            r.prepare (rate, 256);
            // A null click and an empty ClickSample must both fall back to the burst.
            r.setClickSample (emptySample ? std::make_shared<ClickSample>() : nullptr);
            // The 30 ms end point in samples is 1323 at 44100 Hz and 1440 at 48000 Hz; burst
            // rounds it up.
            const double clickEnd = 0.03 * rate;
            const int burst = (int) std::ceil (clickEnd);
            const int L = r.getDeclickLength();
            // Three kicks, each starting the burst afresh. 5555 − 3000 = 2555 leaves room for a
            // full burst plus lag before the next kick.
            const auto out = render (r, p, steadyCurves (100.0f), 8000, 256, { { 0 }, { 3000 }, { 5555 } });

            // The seed 12345 and the square of the remaining fraction, sample for sample.
            juce::Random noise (12345);
            for (int j = 0; j < burst; ++j)
            {
                const float u = noise.nextFloat();
                // Remaining fraction: j = 0 gives 1, and j = clickEnd / 2 gives 0.5, which squares
                // to 0.25.
                const float e = 1.0f - (float) (j / clickEnd);
                const float expected = (2.0f * u - 1.0f) * e * e;
                ASSERT_EQ (out[(size_t) (L + j)], expected) << j;
                ASSERT_EQ (out[(size_t) (3000 + L + j)], expected) << j;
                ASSERT_EQ (out[(size_t) (5555 + L + j)], expected) << j;
            }
            // After the burst, the first kick stays silent up to output 3000.
            for (int j = burst; j < 3000 - L; ++j)
                ASSERT_EQ (out[(size_t) (L + j)], 0.0f) << j;
        }
    }
}

TEST (VoiceClick, FiltersStartFromRestOnEveryKick)
{
    auto p = clickOnly();
    p.length = 10.0f;
    // A 300 Hz high-pass and a 3000 Hz low-pass lie inside the bypass limits, so both filters run
    // on the noise.
    p.clickHP = 300.0f;
    p.clickLP = 3000.0f;
    KickRenderer r;
    r.prepare (44100.0, 256);
    // Kicks at 0, 1000 and 4000. The first kick's compared 900 samples (input 0..899) end before
    // its fade, which starts at input 934.
    const auto out = render (r, p, steadyCurves (100.0f), 6000, 256, { { 0 }, { 1000 }, { 4000 } });
    // The second kick cuts the first burst's filter ring short; its own burst starts from rest.
    for (int j = 0; j < 900; ++j)
        ASSERT_EQ (out[(size_t) (1066 + j)], out[(size_t) (66 + j)]) << j;
    for (int j = 0; j < 1900; ++j)
        ASSERT_EQ (out[(size_t) (4066 + j)], out[(size_t) (1066 + j)]) << j;
}

TEST (VoiceClick, AOneSampleClickIsNotPlayedTheNoiseRunsForOneSample)
{
    auto p = clickOnly();
    p.length = 10.0f;
    // A click sample holding the single value 0.9.
    const auto out = renderNote (p, steadyCurves (100.0f), 44100.0, 2000, 36, 127, makeClick ({ 0.9f }, 44100.0));
    juce::Random noise (12345);
    // Index 66 is the first noise value at full envelope; the 0.9 never appears.
    EXPECT_EQ (out[66], 2.0f * noise.nextFloat() - 1.0f);
    for (size_t i = 67; i < out.size(); ++i)
        ASSERT_EQ (out[i], 0.0f) << i;
}

struct ClickFilterCase
{
    // Cutoffs in Hz for the click's high-pass and low-pass.
    float hp, lp;
    // Whether a DC click and a Nyquist-rate click come through at full level.
    bool dcPasses, nyquistPasses;
};

static void PrintTo (const ClickFilterCase& c, std::ostream* os)
{
    *os << "HP " << c.hp << " LP " << c.lp;
}

class VoiceClickFilters : public ::testing::TestWithParam<ClickFilterCase>
{};

TEST_P (VoiceClickFilters, RunOnlyInsideTheirBypassLimits)
{
    // A DC click shows the high-pass; a click alternating at Nyquist shows the low-pass.
    const auto c = GetParam();
    auto p = clickOnly();
    p.length = 10.0f;
    p.clickHP = c.hp;
    p.clickLP = c.lp;
    // 0.1 s clicks at 44100 Hz: a constant 0.5, and ±0.5 alternating every sample.
    std::vector<float> dc (4410, 0.5f), nyq (4410);
    for (size_t i = 0; i < nyq.size(); ++i)
        nyq[i] = (i % 2 == 0) ? 0.5f : -0.5f;

    const auto dcOut = renderNote (p, steadyCurves (100.0f), 44100.0, 5000, 36, 127, makeClick (dc, 44100.0));
    const auto nyqOut = renderNote (p, steadyCurves (100.0f), 44100.0, 5000, 36, 127, makeClick (nyq, 44100.0));
    // The click's last sample, 4409, by which point a running high-pass has let the DC decay.
    const float dcEnd = std::abs (dcOut[66 + 4409]);
    // Peak over the click's last 410 samples.
    const float nyqEnd = peak (nyqOut, 66 + 4000, 66 + 4410);
    if (c.dcPasses)
        EXPECT_NEAR (dcEnd, 0.5f, 1.0e-3f);
    else
        EXPECT_LT (dcEnd, 0.01f);
    if (c.nyquistPasses)
        EXPECT_NEAR (nyqEnd, 0.5f, 1.0e-3f);
    else
        EXPECT_LT (nyqEnd, 0.01f);
}

// Limits shown by the cases: a high-pass up to 21 Hz is bypassed and 21.5 Hz is not. A low-pass
// from 19900 Hz up is bypassed, as is 1e9 Hz, and 19899 Hz is not.
INSTANTIATE_TEST_SUITE_P (Limits, VoiceClickFilters,
                          ::testing::Values (ClickFilterCase { 20.0f, 20000.0f, true, true },
                                             ClickFilterCase { 21.0f, 19900.0f, true, true },
                                             ClickFilterCase { 21.5f, 20000.0f, false, true },
                                             ClickFilterCase { 20.0f, 19899.0f, true, false },
                                             ClickFilterCase { 200.0f, 8000.0f, false, false },
                                             ClickFilterCase { 5.0f, 1.0e9f, true, true },
                                             // below 20 Hz the low-pass runs at 20 Hz and passes DC
                                             ClickFilterCase { 20.0f, 3.0f, true, false }));

//==============================================================================
struct VelocityCase
{
    float amount;
    int velocity;
};

static void PrintTo (const VelocityCase& c, std::ostream* os)
{
    *os << "amount " << c.amount << " velocity " << c.velocity;
}

class VoiceVelocity : public ::testing::TestWithParam<VelocityCase>
{};

TEST_P (VoiceVelocity, LowersTheLevelByTheVelocityAmount)
{
    const auto c = GetParam();
    auto p = unityParams();
    p.velocity = c.amount;
    p.oscPhase = 0.25f;
    // Two samples of 0.25, so the first output sample holds the click and the oscillator together.
    const auto click = makeClick ({ 0.25f, 0.25f }, 44100.0);
    const auto out = renderNote (p, steadyCurves (100.0f), 44100.0, 200, 36, c.velocity, click);
    const float v = (float) c.velocity * (1.0f / 127.0f);
    // For example, amount 1 at velocity 64 gives v ≈ 0.504 and gain ≈ 0.504. Amount 0.5 at
    // velocity 64 gives ≈ 0.752. Amount 0 leaves gain 1 at any velocity.
    const float gain = 1.0f - (1.0f - v) * c.amount;
    // 1 from the oscillator at phase 0.25 plus the click's 0.25, both scaled by the same gain.
    EXPECT_FLOAT_EQ (out[66], 1.25f * gain);
}

INSTANTIATE_TEST_SUITE_P (Amounts, VoiceVelocity,
                          ::testing::Values (VelocityCase { 0.0f, 1 }, VelocityCase { 1.0f, 127 },
                                             VelocityCase { 1.0f, 64 }, VelocityCase { 1.0f, 1 },
                                             VelocityCase { 0.5f, 64 }, VelocityCase { 0.25f, 100 }));

//==============================================================================
class VoiceLength : public ::testing::TestWithParam<float>
{};

TEST_P (VoiceLength, TheOscillatorSoundsForTheKickLengthNeverUnder10ms)
{
    const float length = GetParam();
    auto p = oscillatorOnly();
    p.length = length;
    p.oscPhase = 0.25f;
    const auto out = renderNote (p, steadyCurves (100.0f), 44100.0, 12000, 36);
    // 44.1 samples per ms with a 10 ms floor: 50 ms → 2205 samples, and 5, 0 and −30 ms all → 441.
    const int expectedSamples = (int) std::round (std::max (length, 10.0f) * 44.1f);
    // Index of the last non-zero sample, where the kick ends.
    int last = -1;
    for (int i = 0; i < (int) out.size(); ++i)
        if (out[(size_t) i] != 0.0f)
            last = i;
    // Counts from the first audible sample at 66, allowing one sample either way.
    EXPECT_NEAR (last - 66 + 1, expectedSamples, 1) << length << " ms";
}

INSTANTIATE_TEST_SUITE_P (Lengths, VoiceLength, ::testing::Values (200.0f, 50.0f, 10.0f, 5.0f, 0.0f, -30.0f));

TEST (VoiceClick, AClickLongerThanTheKickGoesOnAtTheClickAmpValueOfTheEnd)
{
    auto p = unityParams();
    p.length = 20.0f; // 882 samples
    p.oscPhase = 0.25f;
    auto curves = steadyCurves (100.0f);
    // Falls on past the kick's end: the click must hold the value at time 1, not follow on.
    curves.clickAmp = EnvelopeCurve { 1, { { 0.0f, 1.0f, 0.0f }, { 2.0f, 0.0f, 0.0f } } };
    // 3000 samples of 0.2 outlast the 882-sample kick.
    const auto out =
        renderNote (p, curves, 44100.0, 4000, 36, 127, makeClick (std::vector<float> (3000, 0.2f), 44100.0));
    // The oscillator at its peak of 1, plus the click at clickAmp 1.
    EXPECT_FLOAT_EQ (out[66], 1.0f + 0.2f);
    // The clickAmp line runs from 1 at time 0 to 0 at time 2, so it is 0.5 at time 1 and the click
    // reads 0.2 × 0.5 = 0.1. The check starts 8 samples past the kick's end.
    for (int i = 66 + 890; i < 66 + 3000; ++i)
        ASSERT_FLOAT_EQ (out[(size_t) i], 0.1f) << i;
    for (int i = 66 + 3000; i < 4000; ++i)
        ASSERT_EQ (out[(size_t) i], 0.0f) << i;
}

TEST (VoiceClick, AKickLongerThanItsClickGoesOnWithTheOscillatorAlone)
{
    auto withClick = unityParams();
    withClick.length = 100.0f;
    const auto curves = steadyCurves (100.0f);
    // A 300-sample click of 0.2 on a 100 ms (4410-sample) kick.
    const auto both =
        renderNote (withClick, curves, 44100.0, 6000, 36, 127, makeClick (std::vector<float> (300, 0.2f), 44100.0));
    auto oscillator = oscillatorOnly();
    oscillator.length = 100.0f;
    const auto alone = renderNote (oscillator, curves, 44100.0, 6000, 36);
    // Each click sample adds 0.2 on top of the oscillator.
    for (int i = 66; i < 66 + 300; ++i)
        ASSERT_NEAR (both[(size_t) i], alone[(size_t) i] + 0.2f, 1.0e-6f) << i;
    // After the click, the output is the oscillator alone, bit for bit.
    for (int i = 66 + 300; i < 66 + 4410; ++i)
        ASSERT_EQ (both[(size_t) i], alone[(size_t) i]) << i;
    // Silence once the 4410-sample kick has ended.
    for (int i = 66 + 4410; i < 6000; ++i)
        ASSERT_EQ (both[(size_t) i], 0.0f) << i;
}

TEST (VoiceClick, WithTheClickLayerOffTheVoiceStaysActiveAndSilentAfterTheKick)
{
    // No click window ever ends, so the voice is still active at the next note-on, which is then
    // a retrigger: the samples before it are faded (here already silent) and nothing else changes.
    auto p = oscillatorOnly();
    p.length = 10.0f;
    p.oscPhase = 0.25f;
    KickRenderer r;
    r.prepare (44100.0, 256);
    const auto out = render (r, p, steadyCurves (100.0f), 3000, 256, { { 0 }, { 2000 } });
    // 441 samples is the 10 ms kick. From there to the second kick's first output sample
    // everything is zero, including the faded stretch.
    for (int i = 66 + 441; i < 2066; ++i)
        ASSERT_EQ (out[(size_t) i], 0.0f) << i;
    // The note-on at 2000 sounds at output 2066, starting again from phase 0.25.
    EXPECT_FLOAT_EQ (out[2066], 1.0f);
}

//==============================================================================
// The oscillator follows the curves exactly as EnvelopeCurve::valueAt and the phase-lock lookup
// give them, on a long pitch curve with bends, a step and locked points.
TEST (Voice, FollowsEveryCurveExactlyAsValueAtEvaluatesIt)
{
    constexpr double rate = 48000.0;
    constexpr float lengthMs = 300.0f;

    EnvelopeSet curves;
    // Replaces the default pitch points with 150 generated ones.
    curves.pitch.points.clear();
    for (int i = 0; i < 150; ++i)
    {
        const float t = (float) i / 149.0f;
        // Times spread evenly over 0..1. Values fall exponentially from 940 and add a 0/30/60
        // zigzag; the third value cycles from −0.8 to 0.8.
        CurvePoint pt { t, 40.0f + 900.0f * std::exp (-6.0f * t) + 30.0f * (i % 3), (i % 5) * 0.4f - 0.8f };
        // Every tenth point, starting at index 5, is locked; lp cycles from 0 to 0.6.
        pt.lock = (i % 10 == 5);
        pt.lp = 0.1f * (i % 7);
        curves.pitch.points.push_back (pt);
    }
    curves.pitch.points[60].t = curves.pitch.points[59].t; // a step
    // Plan for a 0.3 s kick at 48 kHz; the model adds its offset to the pitch curve value.
    curves.pitch.computePhaseLockSegments (lengthMs / 1000.0f, rate, curves.phaseLockPlan);
    // More than ten segments, so the kick crosses many locked stretches.
    ASSERT_GT (curves.phaseLockPlan.size(), 10u);
    curves.harm = EnvelopeCurve { 1, { { 0.0f, 1.0f, 0.5f }, { 0.3f, 0.2f, -0.7f }, { 1.0f, 0.0f, 0.0f } } };

    auto p = oscillatorOnly();
    p.length = lengthMs;
    p.pitchOffset = 3.0f;
    p.keytrack = true;
    p.oscH2 = 0.7f;
    p.oscH3 = 0.3f;
    p.oscH4 = 0.2f;
    p.oscDrive = 0.3f;
    p.oscPhase = 0.4f;
    p.oscGain = -3.0f;
    const int note = 31;

    const auto out = renderNote (p, curves, rate, 16000, note);

    // The model: one sample after another, every lookup by a full scan.
    const double T = p.length * 0.001;
    // Keytrack and offset give 31 − 36 + 3 = −2 semitones, a factor of 2^(−2/12) ≈ 0.891.
    const float g = std::pow (2.0f, ((float) (note - 36) + p.pitchOffset) / 12.0f);
    // −3 dB as a linear factor, about 0.708.
    const float oscLin = std::pow (10.0f, 0.05f * p.oscGain);
    // Time and phase are kept in double; phase starts at oscPhase.
    double time = 0.0, phase = p.oscPhase;
    // 16000 output samples minus the 72-sample lag at 48 kHz.
    for (int i = 0; i < 16000 - 72; ++i)
    {
        // Curve time as a float fraction of the kick; at or beyond 1, the expected sample is 0.
        const float F = (float) (time / T);
        float expected = 0.0f;
        if (F < 1.0f)
        {
            const float f32 = (curves.pitch.valueAt (F) + phaseLockOffsetAt (curves.phaseLockPlan, F)) * g;
            // Clamped to 1 Hz below and 0.45 × rate above. A NaN would land on the upper limit,
            // because NaN < 1 is false and std::min then keeps its first argument.
            const double f = f32 < 1.0f ? 1.0 : std::min (0.45 * rate, (double) f32);
            float y = std::sin ((float) phase * 6.2831855f);
            const float h = curves.harm.valueAt (F);
            // Harmonics are added only while HARM is positive.
            if (h > 0.0f)
            {
                float sum = 0.0f;
                const float levels[] = { p.oscH2, p.oscH3, p.oscH4 };
                // Harmonic k is added only strictly below Nyquist, at k times the same phase
                // wrapped into 0..1.
                for (int k = 2; k <= 4; ++k)
                    if (0.5 * rate > k * f)
                        sum += std::sin ((float) std::fmod (k * phase, 1.0) * 6.2831855f) * levels[k - 2];
                // The harmonic sum, scaled by HARM × 0.6, is added to the fundamental before
                // drive.
                y = (h * 0.6f) * sum + y;
            }
            const float D = p.oscDrive * 12.0f + 1.0f;
            y = std::tanh (D * y) / std::tanh (D);
            // Phase advances after the sample is computed, so sample 0 uses oscPhase itself.
            phase = std::fmod (phase + f / rate, 1.0);
            expected = y * curves.amp.valueAt (F) * oscLin;
        }
        // ASSERT_EQ requires the renderer to match this order of float and double steps bit for
        // bit.
        ASSERT_EQ (out[(size_t) (72 + i)], expected) << "sample " << i << " at curve time " << F;
        time += 1.0 / rate;
    }
}

struct LockCase
{
    // Phases, in cycles, required at the two locked points.
    float lp1, lp2;
};

static void PrintTo (const LockCase& c, std::ostream* os)
{
    *os << "phases " << c.lp1 << ", " << c.lp2;
}

class VoicePhaseLock : public ::testing::TestWithParam<LockCase>
{};

TEST_P (VoicePhaseLock, ReachesTheLockedPhasesAtTheLockedPoints)
{
    // 0.5 s at 48 kHz: the locked points at 0.5 and 0.9 fall on samples 12000 and 21600.
    constexpr double rate = 48000.0;
    const auto c = GetParam();
    EnvelopeSet curves = steadyCurves (100.0f);
    curves.pitch.points = { { 0.0f, 130.0f, 0.3f },
                            { 0.5f, 90.0f, 0.0f, true, c.lp1 },
                            { 0.9f, 70.0f, 0.0f, true, c.lp2 },
                            { 1.0f, 60.0f, 0.0f } };
    // A 0.5 s kick at 48 kHz, matching p.length below; the two locked points give two segments.
    curves.pitch.computePhaseLockSegments (0.5f, rate, curves.phaseLockPlan);
    ASSERT_EQ (curves.phaseLockPlan.size(), 2u);

    auto p = oscillatorOnly();
    p.length = 500.0f;
    const auto out = renderNote (p, curves, rate, 26000, 36);
    struct Lock
    {
        int sample;
        float phase;
        float hz;
    };
    // Each lock's frequency is the pitch point's value there; it sets the expected central
    // difference, 2·cos(2πφ)·2π·f/rate.
    for (auto lock : { Lock { 12000, c.lp1, 90.0f }, Lock { 21600, c.lp2, 70.0f } })
    {
        // Adds the 72-sample lag at 48 kHz.
        const size_t i = (size_t) (72 + lock.sample);
        EXPECT_NEAR (out[i], std::sin (lock.phase * 6.2831855f), 2.0e-3f) << "lock at sample " << lock.sample;
        // The slope tells the phase from its mirror image.
        EXPECT_NEAR (out[i + 1] - out[i - 1],
                     2.0f * std::cos (lock.phase * 6.2831855f) * 6.2831855f * lock.hz / (float) rate, 2.0e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P (Phases, VoicePhaseLock,
                          ::testing::Values (LockCase { 0.0f, 0.5f }, LockCase { 0.25f, 0.75f },
                                             LockCase { 0.6f, 0.1f }, LockCase { 0.9f, 0.35f }));

TEST (Voice, FollowsANewPhaseLockPlanHandedOverDuringAKick)
{
    // Plan A ends its segments early; plan B, handed over a quarter into the kick, covers the
    // middle with one +50 Hz segment. The oscillator must take B's offset from then on.
    constexpr double rate = 48000.0;
    auto p = oscillatorOnly();
    p.length = 1000.0f;
    auto a = steadyCurves (100.0f);
    // Segments read as start, end and Hz offset; plan a ends at 0.3, with +3 Hz on 0.2..0.3.
    a.phaseLockPlan = { { 0.0f, 0.1f, 1.0f }, { 0.1f, 0.2f, 2.0f }, { 0.2f, 0.3f, 3.0f } };
    auto b = steadyCurves (100.0f);
    b.phaseLockPlan = { { 0.0f, 0.5f, 50.0f }, { 0.5f, 0.6f, 0.0f }, { 0.6f, 0.7f, 0.0f } };

    KickRenderer r;
    r.prepare (rate, 512);
    // 12288 = 24 × 512 samples, i.e. 0.256 of the 1 s kick.
    auto first = render (r, p, a, 12288, 512, { { 0 } }); // up to curve time 0.256
    // The same renderer continues with plan b from curve time 0.256.
    const auto second = render (r, p, b, 12288, 512, {});
    first.insert (first.end(), second.begin(), second.end());

    // Input samples 9700..12280 are curve times 0.202..0.256, inside plan a's +3 Hz segment, so
    // the tone is 103 Hz.
    EXPECT_NEAR (measureFrequency (first, 72 + 9700, 72 + 12280, rate), 103.0, 0.1);
    // Input 12300..24000 is curve time 0.256..0.5, where plan b's +50 Hz segment applies, so the
    // tone is 150 Hz.
    EXPECT_NEAR (measureFrequency (first, 72 + 12300, 72 + 24000, rate), 150.0, 0.1);
}
