#include "AnalysisTestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace analysisTestSignals;

namespace
{
const juce::StringArray errorTexts { "Sample too short", "Sample is silent", "No transient found",
                                     "No pitch found (try a higher split frequency)", "Too few cycles found" };

AnalysisOptions options (float splitHz, int clickMode = 0, float maxSeconds = 3.0f)
{
    AnalysisOptions o;
    o.splitHz = splitHz;
    o.clickMode = clickMode;
    o.maxSeconds = maxSeconds;
    return o;
}

juce::AudioBuffer<float> fromVector (const std::vector<float>& v)
{
    juce::AudioBuffer<float> b (1, (int) v.size());
    std::copy (v.begin(), v.end(), b.getWritePointer (0));
    return b;
}

// Everything a caller may rely on in a result: either one of the five errors, or finite,
// sorted, in-range curves with the locks and the click the options ask for.
void expectWellFormed (const AnalysisResult& r, const AnalysisOptions& o, double rate)
{
    EXPECT_TRUE (r.sampleRate == rate || (std::isnan (r.sampleRate) && std::isnan (rate)));
    if (! r.ok)
    {
        EXPECT_TRUE (errorTexts.contains (r.error)) << r.error;
        return;
    }
    EXPECT_TRUE (r.error.isEmpty());
    EXPECT_TRUE (std::isfinite (r.lengthMs) && r.lengthMs > 0.0f) << r.lengthMs;
    EXPECT_GE (r.startPhase, 0.0f);
    EXPECT_LT (r.startPhase, 1.0f);
    const float lockPhase = std::fmod (1.0f - r.startPhase, 1.0f);

    EXPECT_EQ (r.pitch.linear, 0);
    ASSERT_GE (r.pitch.points.size(), 3u); // the start point and at least two cycles
    EXPECT_EQ (r.pitch.points.front().t, 0.0f);
    EXPECT_FALSE (r.pitch.points.front().lock);
    for (size_t i = 0; i < r.pitch.points.size(); ++i)
    {
        const auto& p = r.pitch.points[i];
        EXPECT_TRUE (p.t >= 0.0f && p.t < 1.0f) << "pitch point " << i << " at " << p.t;
        EXPECT_TRUE (p.v >= 19.99f && p.v <= 4000.1f) << "pitch point " << i << " = " << p.v;
        EXPECT_EQ (p.c, 0.0f);
        EXPECT_EQ (p.lp, p.lock ? lockPhase : 0.0f);
        if (i > 0)
        {
            EXPECT_GE (p.t, r.pitch.points[i - 1].t);
        }
    }

    EXPECT_EQ (r.amp.linear, 1);
    ASSERT_GE (r.amp.points.size(), 2u);
    EXPECT_EQ (r.amp.points.front().t, 0.0f);
    EXPECT_EQ (r.amp.points.back().v, 0.0f);
    for (size_t i = 0; i < r.amp.points.size(); ++i)
    {
        const auto& p = r.amp.points[i];
        EXPECT_TRUE (p.v >= 0.0f && p.v <= 1.0f) << "amp point " << i << " = " << p.v;
        EXPECT_TRUE (p.t >= 0.0f && p.t <= 1.0f) << "amp point " << i << " at " << p.t;
        EXPECT_FALSE (p.lock);
        if (i > 0)
        {
            EXPECT_GE (p.t, r.amp.points[i - 1].t);
        }
    }

    if (o.clickMode == 2)
    {
        EXPECT_EQ (r.click.getNumChannels(), 0);
        EXPECT_EQ (r.click.getNumSamples(), 0);
    }
    else
    {
        ASSERT_EQ (r.click.getNumChannels(), 1);
        EXPECT_GE (r.click.getNumSamples(), 64);
        EXPECT_GE (r.click.getNumSamples() / rate * 1000.0, r.lengthMs - 1.0e-3); // the length never passes the stretch
        for (int i = 0; i < r.click.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (r.click.getSample (0, i))) << "click sample " << i;
    }
}

AnalysisResult analyse (const juce::AudioBuffer<float>& b, double rate, const AnalysisOptions& o)
{
    auto r = analyseKickSample (b, rate, o);
    expectWellFormed (r, o, rate);
    return r;
}

void expectSameCurves (const AnalysisResult& a, const AnalysisResult& b)
{
    ASSERT_EQ (a.ok, b.ok);
    EXPECT_EQ (a.error, b.error);
    EXPECT_EQ (a.lengthMs, b.lengthMs);
    EXPECT_EQ (a.startPhase, b.startPhase);
    ASSERT_EQ (a.pitch.points.size(), b.pitch.points.size());
    for (size_t i = 0; i < a.pitch.points.size(); ++i)
    {
        EXPECT_EQ (a.pitch.points[i].t, b.pitch.points[i].t);
        EXPECT_EQ (a.pitch.points[i].v, b.pitch.points[i].v);
        EXPECT_EQ (a.pitch.points[i].lock, b.pitch.points[i].lock);
    }
    ASSERT_EQ (a.amp.points.size(), b.amp.points.size());
    for (size_t i = 0; i < a.amp.points.size(); ++i)
    {
        EXPECT_EQ (a.amp.points[i].t, b.amp.points[i].t);
        EXPECT_EQ (a.amp.points[i].v, b.amp.points[i].v);
    }
}

void expectSameResult (const AnalysisResult& a, const AnalysisResult& b)
{
    expectSameCurves (a, b);
    ASSERT_EQ (a.click.getNumSamples(), b.click.getNumSamples());
    for (int i = 0; i < a.click.getNumSamples(); ++i)
        ASSERT_EQ (a.click.getSample (0, i), b.click.getSample (0, i)) << "click sample " << i;
}

// The normalised stretch from its first sample, as the analysis sees it.
std::vector<float> normalisedStretch (const juce::AudioBuffer<float>& b, int start, int length)
{
    const float gain = 1.0f / b.getMagnitude (0, 0, b.getNumSamples());
    std::vector<float> a ((size_t) length);
    for (int k = 0; k < length; ++k)
        a[(size_t) k] = b.getSample (0, start + k) * gain;
    return a;
}

std::vector<float> clickOf (const AnalysisResult& r)
{
    return std::vector<float> (r.click.getReadPointer (0), r.click.getReadPointer (0) + r.click.getNumSamples());
}

// Index of the last cycle point that is locked (0 = the start point when none is).
size_t lastLockedPoint (const EnvelopeCurve& pitch)
{
    size_t last = 0;
    for (size_t i = 0; i < pitch.points.size(); ++i)
        if (pitch.points[i].lock)
            last = i;
    return last;
}
} // namespace

//==============================================================================
TEST (KickAnalysisFailures, EachConditionGivesItsText)
{
    juce::Random random (1);
    std::vector<float> noise63 (63);
    for (auto& v : noise63)
        v = random.nextFloat() - 0.5f;

    // Silent but for the last 30 samples: the stretch runs from 22 samples before them, 52 samples.
    std::vector<float> lateBurst (1000, 0.0f);
    for (int i = 970; i < 1000; ++i)
        lateBurst[(size_t) i] = (i % 2 == 0) ? 0.5f : -0.5f;

    // A 5 Hz sine has crossings enough, but every cycle lies below 20 Hz.
    std::vector<float> fiveHz (44100);
    for (int i = 0; i < 44100; ++i)
        fiveHz[(size_t) i] = (float) std::sin (2.0 * juce::MathConstants<double>::pi * 5.0 * i / 44100.0);

    // One smooth positive bump: its body never crosses zero upwards three times.
    std::vector<float> bump (4000);
    for (int i = 0; i < 4000; ++i)
        bump[(size_t) i] = (float) std::pow (std::sin (juce::MathConstants<double>::pi * i / 4000.0), 2.0);

    struct Case
    {
        const char* name;
        std::vector<float> samples;
        const char* error;
    };
    const Case cases[] = {
        { "63 samples", noise63, "Sample too short" },
        { "64 zeros", std::vector<float> (64, 0.0f), "Sample is silent" },
        { "below 0.00001", std::vector<float> (5000, 0.000009f), "Sample is silent" },
        { "52-sample stretch", lateBurst, "No transient found" },
        { "one bump", bump, "No pitch found (try a higher split frequency)" },
        { "5 Hz sine", fiveHz, "Too few cycles found" },
    };
    for (const auto& c : cases)
    {
        const auto r = analyse (fromVector (c.samples), 44100.0, options (600.0f));
        EXPECT_FALSE (r.ok) << c.name;
        EXPECT_EQ (r.error, juce::String (c.error)) << c.name;
    }
}

TEST (KickAnalysisFailures, OnlyFirstChannelIsRead)
{
    // Channel 1 is loud, channel 0 silent: the recording counts as silent.
    juce::AudioBuffer<float> b (2, 2000);
    b.clear();
    for (int i = 0; i < 2000; ++i)
        b.setSample (1, i, (float) std::sin (i * 0.05));
    EXPECT_EQ (analyse (b, 44100.0, options (600.0f)).error, "Sample is silent");
}

//==============================================================================
TEST (KickAnalysisStretch, OnsetPreRollAndTail)
{
    struct Case
    {
        double rate;
        int leadIn;
    };
    for (const auto c : { Case { 44100.0, 300 }, Case { 48000.0, 300 }, Case { 44100.0, 5 }, Case { 48000.0, 0 } })
    {
        KickShape k;
        k.sampleRate = c.rate;
        k.leadIn = c.leadIn;
        const auto b = makeKick (k);
        // The kick starts at phase 0 in sample leadIn; the next sample is the first at 2 % of the peak.
        const int preRoll = (int) (0.0005 * c.rate);
        const int start = std::max (0, c.leadIn + 1 - preRoll);
        const auto r = analyse (b, c.rate, options (600.0f, 1));
        ASSERT_TRUE (r.ok) << r.error;
        // The tail stays above 0.1 % of the peak to the end, so the stretch runs to the last sample.
        EXPECT_EQ (r.click.getNumSamples(), b.getNumSamples() - start) << c.rate << " lead-in " << c.leadIn;
    }
}

TEST (KickAnalysisStretch, TailPaddingAndMaxSeconds)
{
    for (const double rate : { 44100.0, 48000.0 })
    {
        // Ten cycles, then silence: the stretch ends 20 ms after the last sample at 0.1 % of the peak.
        const auto b = makeCycles ({ { 100.0, 1.0, 10 } }, rate, 5000);
        const float* x = b.getReadPointer (0);
        int last = b.getNumSamples() - 1;
        while (std::abs (x[last]) < 0.001f)
            --last;
        const auto padded = analyse (b, rate, options (600.0f, 1));
        ASSERT_TRUE (padded.ok) << padded.error;
        EXPECT_EQ (padded.click.getNumSamples(), last + 1 + (int) (0.02 * rate));

        // maxSeconds 0.1 cuts a long kick to trunc(0.1 R) samples from the stretch's start.
        KickShape k;
        k.sampleRate = rate;
        k.leadIn = 0;
        const auto cut = analyse (makeKick (k), rate, options (600.0f, 0, 0.1f));
        ASSERT_TRUE (cut.ok) << cut.error;
        EXPECT_EQ (cut.click.getNumSamples(), (int) (0.1 * rate));
        EXPECT_LE (cut.lengthMs, 100.0f + 1.0e-3f);
    }
}

//==============================================================================
TEST (KickAnalysisSplit, CutOffIsClampedTo60HzAndFourTenthsOfTheRate)
{
    // A 50 Hz tone from sample 0 to the end: the stretch is the whole buffer, and its body
    // survives even the lowest cut-off.
    const auto b = makeCycles ({ { 50.0, 0.9, 40 } }, 44100.0);
    const auto a = normalisedStretch (b, 0, b.getNumSamples());

    struct Case
    {
        float splitHz;
        float expectedCutOff;
    };
    for (const auto c : { Case { 20.0f, 60.0f }, Case { 59.9f, 60.0f }, Case { 600.0f, 600.0f },
                          Case { 30000.0f, 0.4f * 44100.0f }, Case { NAN, 60.0f } })
    {
        const auto r = analyse (b, 44100.0, options (c.splitHz, 1));
        ASSERT_TRUE (r.ok) << r.error;
        auto expected = a;
        filterZeroPhase (expected.data(), (int) expected.size(), 44100.0, c.expectedCutOff, true);
        EXPECT_EQ (clickOf (r), expected) << "split " << c.splitHz;
    }
    EXPECT_EQ (0.4f * 44100.0f, 17640.0f);
}

TEST (KickAnalysisClick, ModesGiveResidualHighPassOrNothing)
{
    KickShape k;
    k.leadIn = 0;
    k.clickLevel = 0.3;
    k.seconds = 2.0; // tracking ends (0.4 % of the peak) well before the stretch does
    const auto b = makeKick (k);

    const auto none = analyse (b, 44100.0, options (600.0f, 2));
    ASSERT_TRUE (none.ok);
    EXPECT_EQ (none.click.getNumChannels(), 0);

    // The stretch ends 20 ms after the tail falls below 0.1 % of the peak, before the buffer does.
    const float* x = b.getReadPointer (0);
    int last = b.getNumSamples() - 1;
    const float peak = b.getMagnitude (0, 0, b.getNumSamples());
    while (std::abs (x[last]) < 0.001f * peak)
        --last;
    const int stretch = last + 1 + 882;
    ASSERT_LT (stretch, b.getNumSamples());
    const auto a = normalisedStretch (b, 0, stretch);

    auto highPassed = a;
    filterZeroPhase (highPassed.data(), (int) highPassed.size(), 44100.0, 600.0f, true);
    for (const int mode : { 1, -3, 7 })
    {
        const auto r = analyse (b, 44100.0, options (600.0f, mode));
        ASSERT_TRUE (r.ok);
        EXPECT_EQ (clickOf (r), highPassed) << "mode " << mode;
    }

    const auto residual = analyse (b, 44100.0, options (600.0f, 0));
    ASSERT_TRUE (residual.ok);
    expectSameCurves (none, residual); // the curves do not depend on the mode

    const auto click = clickOf (residual);
    ASSERT_EQ (click.size(), a.size());
    const auto body = resynthesise (residual, (int) a.size(), true);
    const auto lengthSamples = (size_t) (residual.lengthMs / 1000.0 * 44100.0);
    ASSERT_LT (lengthSamples + 100, a.size());
    for (size_t i = 0; i < a.size(); ++i)
    {
        if (i <= lengthSamples)
        {
            ASSERT_NEAR (click[i], a[i] - body[i], 1.0e-5f) << "sample " << i;
        }
        else if (i > lengthSamples + 1)
        {
            ASSERT_EQ (click[i], a[i]) << "past the length the recording is left as it is, sample " << i;
        }
    }
}

//==============================================================================
TEST (KickAnalysisCycles, SteadySixtyHertzSine)
{
    for (const double rate : { 44100.0, 48000.0 })
    {
        const auto b = makeCycles ({ { 60.0, 1.0, 30 } }, rate); // 0.5 s
        const auto r = analyse (b, rate, options (600.0f));
        ASSERT_TRUE (r.ok) << r.error;

        // One point per accepted cycle, every cycle strong and so locked: nothing is simplified.
        EXPECT_GE (r.pitch.points.size(), 29u);
        EXPECT_LE (r.pitch.points.size(), 31u);
        for (const auto& p : r.pitch.points)
            EXPECT_NEAR (p.v, 60.0f, 0.6f);
        for (size_t i = 1; i < r.pitch.points.size(); ++i)
            EXPECT_TRUE (r.pitch.points[i].lock);

        const float seconds = r.lengthMs / 1000.0f;
        for (const auto& p : r.amp.points)
            if (p.t * seconds > 0.02f && p.t * seconds < 0.47f)
            {
                EXPECT_NEAR (p.v, 1.0f, 0.02f) << "amp at " << p.t;
            }
        EXPECT_EQ (r.amp.points.back().v, 0.0f);

        // The length ends at most 30 ms after the last cycle's end and never after the stretch.
        const float lastCycleEnd = r.pitch.points.back().t * seconds + 1.0f / 60.0f;
        EXPECT_LE (r.lengthMs, 1000.0f * (lastCycleEnd + 0.03f) + 0.01f);
        EXPECT_LE (r.lengthMs, 1000.0f * (float) (b.getNumSamples() / rate) + 0.01f);
    }
}

TEST (KickAnalysisCycles, StopRules)
{
    // Whole cycles from sample 0, split at 0.4 R so the body is the signal itself; a silent tail
    // lets the stretch run 20 ms past the sound. Times in ms.
    struct Case
    {
        const char* name;
        std::vector<CycleRun> runs;
        double lastLockedStart;   // the last strong (>= 15 %) cycle
        double lastAcceptedStart; // the last accepted cycle: the curve's last point
        double lastAcceptedEnd;
        float lastHz;
    };
    const Case cases[] = {
        { "fade below 0.4 % ends tracking", { { 100, 1.0, 5 }, { 100, 0.003, 4 } }, 40.0, 40.0, 50.0, 100.0f },
        { "weak cycle jumping 50 % ends it",
          { { 100, 1.0, 5 }, { 100, 0.1, 3 }, { 150, 0.1, 3 } },
          40.0,
          70.0,
          80.0,
          100.0f },
        { "weak cycle moving 20 % goes on",
          { { 100, 1.0, 5 }, { 100, 0.1, 3 }, { 120, 0.1, 3 } },
          40.0,
          105.0 - 25.0 / 3.0,
          105.0,
          120.0f },
        { "faint cycle above 0.4 % goes on", { { 100, 1.0, 5 }, { 100, 0.03, 3 } }, 40.0, 70.0, 80.0, 100.0f },
        { "strong (15 %) cycle jumps freely",
          { { 100, 1.0, 5 }, { 150, 0.2, 5 } },
          50.0 + 80.0 / 3.0,
          50.0 + 80.0 / 3.0,
          50.0 + 100.0 / 3.0,
          150.0f },
        { "below 20 Hz skipped", { { 100, 1.0, 4 }, { 10, 1.0, 1 }, { 100, 1.0, 4 } }, 170.0, 170.0, 180.0, 100.0f },
        { "above 4000 Hz skipped", { { 100, 1.0, 4 }, { 5000, 1.0, 3 }, { 100, 1.0, 4 } }, 70.6, 70.6, 80.6, 100.0f },
    };
    for (const auto& c : cases)
    {
        const double rate = 44100.0;
        double soundMs = 0.0;
        for (const auto& run : c.runs)
            soundMs += run.count * 1000.0 / run.hz;

        const auto r = analyse (makeCycles (c.runs, rate, 3000), rate, options (30000.0f));
        ASSERT_TRUE (r.ok) << c.name << ": " << r.error;
        // 30 ms past the last accepted cycle, unless the stretch (20 ms past the sound) ends sooner.
        EXPECT_NEAR (r.lengthMs, std::min (c.lastAcceptedEnd + 30.0, soundMs + 20.0), 0.15) << c.name;
        EXPECT_NEAR (r.pitch.points.back().t * r.lengthMs, c.lastAcceptedStart, 0.05) << c.name;
        EXPECT_NEAR (r.pitch.points[lastLockedPoint (r.pitch)].t * r.lengthMs, c.lastLockedStart, 0.05) << c.name;
        EXPECT_NEAR (r.pitch.points.back().v, c.lastHz, c.lastHz * 0.005f) << c.name;

        // Skipped cycles leave no point: every value is one of the run frequencies kept.
        for (const auto& p : r.pitch.points)
            EXPECT_TRUE (std::abs (p.v / 100.0f - 1.0f) < 0.005f || std::abs (p.v / c.lastHz - 1.0f) < 0.005f)
                << c.name << ": " << p.v;
    }
}

TEST (KickAnalysisCurves, PointLimitsAfterTheLastLockAndOnTheAmplitude)
{
    const double rate = 44100.0;
    juce::Random random (3);

    // Weak cycles after three strong ones: wandering slowly (simplifiable) or zig-zagging 20 %
    // (no tolerance up to 1.6^11 x 0.005 removes a point, so only the ends of the tail remain).
    std::vector<CycleRun> wander { { 100, 1.0, 3 } }, zigzag { { 100, 1.0, 3 } };
    for (int i = 0; i < 300; ++i)
    {
        wander.push_back ({ 100.0 * std::exp2 (0.05 * std::sin (i * 0.37) + 0.01 * random.nextDouble()), 0.1, 1 });
        zigzag.push_back ({ i % 2 == 0 ? 100.0 : 120.0, 0.1, 1 });
    }
    for (const auto* runs : { &wander, &zigzag })
    {
        const auto r = analyse (makeCycles (*runs, rate, 3000), rate, options (30000.0f));
        ASSERT_TRUE (r.ok) << r.error;
        const size_t anchored = lastLockedPoint (r.pitch) + 1;
        ASSERT_GE (anchored, 3u);
        const size_t tail = r.pitch.points.size() - anchored;
        EXPECT_LE (tail, 48u);
        if (runs == &zigzag)
        {
            EXPECT_EQ (tail, 2u);
            double soundMs = 0.0;
            for (const auto& run : zigzag)
                soundMs += run.count * 1000.0 / run.hz;
            // The tail keeps its last point: the start of the last cycle, one 120 Hz period before the end.
            EXPECT_NEAR (r.pitch.points.back().t * r.lengthMs, soundMs - 1000.0 / 120.0, 0.05);
        }
        else
        {
            EXPECT_GT (tail, 2u);
        }
        for (size_t i = anchored; i < r.pitch.points.size(); ++i)
            EXPECT_FALSE (r.pitch.points[i].lock);
    }

    // Two hundred strong cycles whose peaks wobble a little or alternate between 1 and 0.5.
    std::vector<CycleRun> wobble, alternate;
    for (int i = 0; i < 200; ++i)
    {
        wobble.push_back ({ 100.0, 1.0 - 0.03 * std::sin (i * 0.5) - 0.002 * random.nextDouble(), 1 });
        alternate.push_back ({ 100.0, i % 2 == 0 ? 1.0 : 0.5, 1 });
    }
    const auto wobbly = analyse (makeCycles (wobble, rate, 3000), rate, options (30000.0f));
    ASSERT_TRUE (wobbly.ok) << wobbly.error;
    EXPECT_LE (wobbly.amp.points.size(), 96u);
    EXPECT_GT (wobbly.amp.points.size(), 4u);

    const auto alternating = analyse (makeCycles (alternate, rate, 3000), rate, options (30000.0f));
    ASSERT_TRUE (alternating.ok) << alternating.error;
    EXPECT_LE (alternating.amp.points.size(), 96u);
    EXPECT_EQ (alternating.pitch.points.size(), lastLockedPoint (alternating.pitch) + 1); // all locked, none simplified
}

//==============================================================================
namespace
{
struct KickCase
{
    const char* name;
    KickShape shape;
    int channels;
};

std::vector<KickCase> kickCases()
{
    KickShape base;
    auto with = [base] (double rate, double startHz, double endHz, double pitchTau, double click)
    {
        auto k = base;
        k.sampleRate = rate;
        k.startHz = startHz;
        k.endHz = endHz;
        k.pitchTau = pitchTau;
        k.clickLevel = click;
        return k;
    };
    return { { "44.1 kHz 300 > 50 Hz", with (44100.0, 300.0, 50.0, 0.035, 0.0), 1 },
             { "44.1 kHz 300 > 50 Hz with click", with (44100.0, 300.0, 50.0, 0.035, 0.3), 1 },
             { "48 kHz 400 > 45 Hz", with (48000.0, 400.0, 45.0, 0.05, 0.0), 1 },
             { "48 kHz 250 > 60 Hz with click, stereo", with (48000.0, 250.0, 60.0, 0.02, 0.3), 2 },
             { "44.1 kHz 200 > 55 Hz stereo", with (44100.0, 200.0, 55.0, 0.04, 0.0), 2 } };
}

// Index of the true cycle (phase n .. n+1) that starts nearest to a time after the onset.
int nearestTrueCycle (const KickShape& k, double seconds)
{
    int n = std::max (0, (int) std::floor (sweepPhase (k, seconds)));
    if (std::abs (trueCrossing (k, n + 1) - seconds) < std::abs (trueCrossing (k, n) - seconds))
        ++n;
    return n;
}
} // namespace

TEST (KickAnalysisResynthesis, PitchCurveFollowsTheSweep)
{
    for (const auto& c : kickCases())
    {
        const auto& k = c.shape;
        const auto b = makeKick (k, c.channels);
        const auto r = analyse (b, k.sampleRate, options (600.0f));
        ASSERT_TRUE (r.ok) << c.name << ": " << r.error;

        const double seconds = r.lengthMs / 1000.0;
        const double onset = (k.leadIn - trimmedStart (b, k.sampleRate)) / k.sampleRate; // curve time of the onset
        const size_t anchored = lastLockedPoint (r.pitch) + 1;
        ASSERT_GT (anchored, 20u) << c.name;

        for (size_t i = 1; i < r.pitch.points.size(); ++i)
        {
            const auto& p = r.pitch.points[i];
            const double t = p.t * seconds - onset;
            const int n = nearestTrueCycle (k, t);
            const double trueHz = 1.0 / (trueCrossing (k, n + 1) - trueCrossing (k, n));
            const double error = p.v / trueHz - 1.0;
            if (i == 1)
            {
                // The zero-phase filter rings ahead of the abrupt onset: the first upward
                // crossing comes early and the first period reads long.
                EXPECT_LT (error, 0.0) << c.name;
                EXPECT_GT (error, -0.15) << c.name;
            }
            else if (i < anchored)
            {
                EXPECT_NEAR (error, 0.0, 0.01) << c.name << ", cycle point " << i;
                EXPECT_NEAR (trueCrossing (k, n) - t, 0.0, 0.5 / k.sampleRate) << c.name << ", cycle point " << i;
            }
            else
            {
                // Past the last lock the points are a simplified outline: compare with the sweep.
                EXPECT_NEAR (p.v / sweepFrequency (k, t) - 1.0, 0.0, 0.03) << c.name << ", tail point " << i;
            }
        }
        // Between the points the curve stays between the frequencies of the neighbouring cycles.
        for (double t = 0.01; t < 0.9; t += 0.0037)
        {
            const int n = (int) std::floor (sweepPhase (k, t));
            const double here = 1.0 / (trueCrossing (k, n + 1) - trueCrossing (k, n));
            const double next = 1.0 / (trueCrossing (k, n + 2) - trueCrossing (k, n + 1));
            const double v = r.pitch.valueAt ((float) ((t + onset) / seconds));
            EXPECT_GE (v, std::min (here, next) * 0.99) << c.name << " at " << t;
            EXPECT_LE (v, std::max (here, next) * 1.01) << c.name << " at " << t;
        }
    }
}

TEST (KickAnalysisResynthesis, SineCrossesZeroWithTheRecordingAtEveryLock)
{
    for (const auto& c : kickCases())
    {
        const auto& k = c.shape;
        const auto b = makeKick (k, c.channels);
        const auto r = analyse (b, k.sampleRate, options (600.0f));
        ASSERT_TRUE (r.ok) << c.name << ": " << r.error;

        // The recording's crossings: the body of the normalised stretch.
        const int start = trimmedStart (b, k.sampleRate);
        auto body = normalisedStretch (b, start, b.getNumSamples() - start);
        filterZeroPhase (body.data(), (int) body.size(), k.sampleRate, 600.0f, false);
        const auto recorded = upwardCrossings (body);

        const double seconds = r.lengthMs / 1000.0;
        const auto played = upwardCrossings (resynthesise (r, (int) (seconds * k.sampleRate) + 2, false));
        const auto locks = countedLocks (r.pitch);
        ASSERT_GT (locks.size(), 20u) << c.name;

        auto nearest = [] (const std::vector<double>& xs, double x)
        {
            double best = std::numeric_limits<double>::infinity();
            for (const double v : xs)
                if (std::abs (v - x) < std::abs (best))
                    best = v - x;
            return best;
        };
        for (const auto& lock : locks)
        {
            const double at = lock.t * seconds * k.sampleRate; // in samples of the stretch
            const double recordedAt = at + nearest (recorded, at);
            EXPECT_NEAR (recordedAt, at, 0.02) << c.name << ": a lock sits on a crossing of the body";
            // The phase-lock plan meets its target at the first sample at or after the point
            // (up to a sample late) and spreads each correction over the segment's seconds rather
            // than its whole samples (up to about a sample either way, carried on to later locks).
            const double late = nearest (played, recordedAt);
            EXPECT_GT (late, -1.0) << c.name << " at " << lock.t;
            EXPECT_LT (late, 2.0) << c.name << " at " << lock.t;
        }
    }
}

TEST (KickAnalysisResynthesis, ResidualKeepsTheTopAndLittleOfTheBody)
{
    for (const auto& c : kickCases())
    {
        const auto& k = c.shape;
        const auto b = makeKick (k, c.channels);
        const auto r = analyse (b, k.sampleRate, options (600.0f, 0));
        ASSERT_TRUE (r.ok) << c.name << ": " << r.error;

        const int start = trimmedStart (b, k.sampleRate);
        const auto recording = normalisedStretch (b, start, r.click.getNumSamples());
        const auto residual = clickOf (r);

        auto bandEnergy = [&] (std::vector<float> v, bool highPass)
        {
            filterZeroPhase (v.data(), (int) v.size(), k.sampleRate, 600.0f, highPass);
            double e = 0.0;
            for (const float s : v)
                e += (double) s * s;
            return e;
        };
        const double lowRatio = bandEnergy (residual, false) / bandEnergy (recording, false);
        const double highRatio = bandEnergy (residual, true) / bandEnergy (recording, true);
        EXPECT_LT (lowRatio, 0.01) << c.name;
        if (k.clickLevel > 0.0)
        {
            EXPECT_GT (highRatio, 0.9) << c.name << ": the click stays in the top";
        }
    }
}

TEST (KickAnalysisResynthesis, StereoReadsChannelZeroOnly)
{
    for (const auto& c : kickCases())
    {
        auto stereo = makeKick (c.shape, 2);
        // Something else entirely on the second channel.
        for (int i = 0; i < stereo.getNumSamples(); ++i)
            stereo.setSample (1, i, (float) std::sin (i * 0.3));
        const auto mono = makeKick (c.shape, 1);
        expectSameResult (analyse (stereo, c.shape.sampleRate, options (600.0f)),
                          analyse (mono, c.shape.sampleRate, options (600.0f)));
    }
}

//==============================================================================
TEST (KickAnalysisBadInput, NonFiniteSamplesReadAsSilence)
{
    KickShape k;
    const auto clean = makeKick (k);
    auto zeroed = clean, poisoned = clean;
    const float bad[] = { NAN, INFINITY, -INFINITY };
    for (int i = 0; i < 60; ++i)
    {
        const int at = 700 + i * 677;
        zeroed.setSample (0, at, 0.0f);
        poisoned.setSample (0, at, bad[i % 3]);
    }
    expectSameResult (analyse (poisoned, 44100.0, options (600.0f)), analyse (zeroed, 44100.0, options (600.0f)));

    juce::AudioBuffer<float> allNaN (1, 5000);
    for (int i = 0; i < 5000; ++i)
        allNaN.setSample (0, i, NAN);
    EXPECT_EQ (analyse (allNaN, 44100.0, options (600.0f)).error, "Sample is silent");

    juce::AudioBuffer<float> noChannels (0, 5000);
    EXPECT_EQ (analyse (noChannels, 44100.0, options (600.0f)).error, "Sample too short");
}

TEST (KickAnalysisBadInput, RatesWithoutSecondsGiveNoTransient)
{
    KickShape k;
    const auto b = makeKick (k);
    for (const double rate :
         { 0.0, -44100.0, -1.0e-300, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
           -std::numeric_limits<double>::infinity(), 1.0e300 })
    {
        const auto r = analyse (b, rate, options (600.0f));
        EXPECT_EQ (r.error, "No transient found") << rate;
    }
    // Tiny but real rates: the split stays below their Nyquist frequency; whatever comes out is sound.
    for (const double rate : { 30.0, 100.0, 149.0, 1000.0 })
        analyse (b, rate, options (600.0f, 0, 1.0e6f));
}

TEST (KickAnalysisBadInput, SplitStaysBelowNyquistAtTinyRates)
{
    // 25 Hz sampled at 100 Hz: the 60 Hz floor would lie above the Nyquist frequency (an
    // unstable filter), so the split drops to 0.4 x 100 = 40 Hz and the tone is still found.
    std::vector<float> tone (1000);
    for (int i = 0; i < 1000; ++i)
        tone[(size_t) i] = (float) std::sin (2.0 * juce::MathConstants<double>::pi * 25.0 * i / 100.0 + 0.3);
    for (const float splitHz : { 20.0f, 600.0f })
    {
        const auto r = analyse (fromVector (tone), 100.0, options (splitHz, 0, 100.0f));
        ASSERT_TRUE (r.ok) << r.error;
        for (size_t i = 1; i < r.pitch.points.size(); ++i)
            EXPECT_NEAR (r.pitch.points[i].v, 25.0f, 1.0f) << "point " << i; // four samples a cycle: coarse crossings
    }
}

TEST (KickAnalysisBadInput, StartPhaseJustBelowAWholeCycleWrapsToZero)
{
    // A first crossing a hair after time 0 leaves -(f0 s0) mod 1 so close to 0 from below that
    // adding 1 rounds to 1.0f; the result must stay below one cycle. Sample 0 is tuned until the
    // body at sample 0 is the closest float below zero.
    const double rate = 44100.0;
    const auto base = makeCycles ({ { 100.0, 1.0, 6 } }, rate);
    const int n = base.getNumSamples();
    const float fc = 0.4f * (float) rate;
    auto bodyAt = [&] (float first, int index)
    {
        auto b = base;
        b.setSample (0, 0, first);
        auto a = normalisedStretch (b, 0, n);
        filterZeroPhase (a.data(), n, rate, fc, false);
        return a[(size_t) index];
    };
    float lo = -0.5f, hi = 0.5f; // bodyAt (lo, 0) <= 0 < bodyAt (hi, 0)
    for (int step = 0; step < 80; ++step)
    {
        const float mid = 0.5f * (lo + hi);
        (bodyAt (mid, 0) <= 0.0f ? lo : hi) = mid;
    }
    const float b0 = bodyAt (lo, 0), b1 = bodyAt (lo, 1);
    ASSERT_LE (b0, 0.0f);
    ASSERT_GT (b1, 0.0f);
    const float firstCrossing = -b0 / (b1 - b0);
    ASSERT_LT (firstCrossing * 100.0f / (float) rate, 2.0e-8f) << "the crossing is not close enough to 0";

    auto b = base;
    b.setSample (0, 0, lo);
    const auto r = analyse (b, rate, options (30000.0f));
    ASSERT_TRUE (r.ok) << r.error;
    EXPECT_EQ (r.startPhase, 0.0f);
}

TEST (KickAnalysisBadInput, MaxSecondsOutOfRange)
{
    KickShape k;
    const auto b = makeKick (k);
    const auto reference = analyse (b, 44100.0, options (600.0f));
    ASSERT_TRUE (reference.ok);
    for (const float huge : { 1.0e30f, std::numeric_limits<float>::max(), INFINITY })
        expectSameResult (analyse (b, 44100.0, options (600.0f, 0, huge)), reference);
    for (const float none : { 0.0f, -1.0f, -INFINITY, NAN })
        EXPECT_EQ (analyse (b, 44100.0, options (600.0f, 0, none)).error, "No transient found") << none;
}

TEST (KickAnalysisBadInput, AnyBufferGivesAResultOrOneOfTheTexts)
{
    juce::Random random (2024);
    for (int round = 0; round < 300; ++round)
    {
        const int n = random.nextInt (3) == 0 ? random.nextInt (200) : random.nextInt (30000);
        juce::AudioBuffer<float> b (1 + random.nextInt (2), n);
        const int kind = random.nextInt (5);
        const double hz = 20.0 + random.nextDouble() * 3000.0;
        for (int ch = 0; ch < b.getNumChannels(); ++ch)
            for (int i = 0; i < n; ++i)
            {
                float v = 0.0f;
                switch (kind)
                {
                    case 0:
                        v = random.nextFloat() * 2.0f - 1.0f;
                        break;
                    case 1:
                        v = (float) std::sin (i * hz / 44100.0 * 6.283) * std::exp ((float) -i / 8000.0f);
                        break;
                    case 2:
                        v = (random.nextInt (50) == 0) ? 1.0e30f * (random.nextFloat() - 0.5f) : 0.0f;
                        break;
                    case 3:
                        v = (float) std::sin (i * hz / 44100.0 * 6.283) * 1.0e-5f;
                        break;
                    default:
                        v = random.nextInt (10) == 0 ? NAN : random.nextFloat() - 0.5f;
                        break;
                }
                b.setSample (ch, i, v);
            }
        const double rates[] = { 44100.0, 48000.0, 8000.0, 192000.0, 500.0 };
        const auto o = options (random.nextBool() ? 600.0f : 20.0f + random.nextFloat() * 20000.0f, random.nextInt (3),
                                0.01f + random.nextFloat() * 4.0f);
        const auto r = analyseKickSample (b, rates[random.nextInt (5)], o);
        expectWellFormed (r, o, r.sampleRate);
        if (HasFailure())
        {
            ADD_FAILURE() << "round " << round << ", kind " << kind << ", " << n << " samples";
            break;
        }
    }
}
