#pragma once

// Synthetic kicks with a known pitch sweep, and a small resynthesis that steps its oscillator
// phase the way the renderer does, for the analysis tests.

#include "KickAnalysis.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace analysisTestSignals
{
struct KickShape
{
    double sampleRate = 44100.0;
    double startHz = 300.0;  // the sweep falls exponentially from here ...
    double endHz = 50.0;     // ... towards here
    double pitchTau = 0.035; // s
    double ampTau = 0.25;    // s
    double level = 0.8;
    double seconds = 1.2;    // sound after the lead-in
    int leadIn = 300;        // silent samples before the kick
    double clickLevel = 0.0; // level of a 3 ms noise burst at the onset; 0 = none
};

// Phase in cycles of the sweep at time t (s) after the onset.
inline double sweepPhase (const KickShape& k, double t)
{
    return k.endHz * t + (k.startHz - k.endHz) * k.pitchTau * (1.0 - std::exp (-t / k.pitchTau));
}

inline double sweepFrequency (const KickShape& k, double t)
{
    return k.endHz + (k.startHz - k.endHz) * std::exp (-t / k.pitchTau);
}

inline juce::AudioBuffer<float> makeKick (const KickShape& k, int channels = 1)
{
    const int total = k.leadIn + (int) std::lround (k.seconds * k.sampleRate);
    juce::AudioBuffer<float> buffer (channels, total);
    buffer.clear();
    juce::Random noise (4711);
    const int clickSamples = (int) (0.003 * k.sampleRate);

    for (int i = k.leadIn; i < total; ++i)
    {
        const double t = (i - k.leadIn) / k.sampleRate;
        double v =
            k.level * std::exp (-t / k.ampTau) * std::sin (2.0 * juce::MathConstants<double>::pi * sweepPhase (k, t));
        const int c = i - k.leadIn;
        if (k.clickLevel > 0.0 && c < clickSamples)
        {
            const double e = 1.0 - (double) c / clickSamples;
            v += k.clickLevel * (2.0 * noise.nextDouble() - 1.0) * e * e;
        }
        for (int ch = 0; ch < channels; ++ch)
            buffer.setSample (ch, i, (float) v);
    }
    return buffer;
}

// One run of whole sine cycles of a frequency and level, for signals built cycle by cycle.
struct CycleRun
{
    double hz = 100.0;
    double level = 1.0;
    int count = 1;
};

// Whole cycles back to back, each starting at phase 0, from sample 0 (so the stretch starts at 0
// and every cycle boundary is an upward zero crossing), then silentTail zero samples.
inline juce::AudioBuffer<float> makeCycles (const std::vector<CycleRun>& runs, double sampleRate, int silentTail = 0)
{
    std::vector<float> v;
    double cycleStart = 0.0; // in fractional samples
    for (const auto& run : runs)
        for (int c = 0; c < run.count; ++c)
        {
            const double period = sampleRate / run.hz;
            const double cycleEnd = cycleStart + period;
            for (auto i = (int) std::ceil (cycleStart); i < cycleEnd; ++i)
            {
                v.resize ((size_t) i + 1, 0.0f);
                v[(size_t) i] =
                    (float) (run.level * std::sin (2.0 * juce::MathConstants<double>::pi * (i - cycleStart) / period));
            }
            cycleStart = cycleEnd;
        }
    v.resize (v.size() + (size_t) silentTail, 0.0f);

    juce::AudioBuffer<float> buffer (1, (int) v.size());
    std::copy (v.begin(), v.end(), buffer.getWritePointer (0));
    return buffer;
}

// Time (s after the onset) of the sweep's n-th upward zero crossing (phase n cycles).
inline double trueCrossing (const KickShape& k, int cycle)
{
    double lo = 0.0, hi = k.seconds * 4.0;
    for (int step = 0; step < 200; ++step)
    {
        const double mid = 0.5 * (lo + hi);
        (sweepPhase (k, mid) < cycle ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

// First sample of the analysed stretch: the onset (2 % of the peak) less 0.5 ms of pre-roll.
inline int trimmedStart (const juce::AudioBuffer<float>& buffer, double sampleRate)
{
    const float* x = buffer.getReadPointer (0);
    float peak = 0.0f;
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        peak = std::max (peak, std::abs (x[i]));
    int onset = 0;
    while (std::abs (x[onset]) < 0.02f * peak)
        ++onset;
    return std::max (0, onset - (int) (0.0005 * sampleRate));
}

// Upward zero crossings of a sampled signal, in fractional samples, by linear interpolation.
inline std::vector<double> upwardCrossings (const std::vector<float>& y)
{
    std::vector<double> out;
    for (size_t l = 1; l < y.size(); ++l)
        if (y[l - 1] <= 0.0f && y[l] > 0.0f)
            out.push_back ((double) (l - 1) - (double) y[l - 1] / ((double) y[l] - (double) y[l - 1]));
    return out;
}

// The result's sine body as the renderer would play it at the analysis rate: phase from
// startPhase, the plan baked for the result's length, one phase step of f / R per sample.
// withAmp false gives the bare oscillator (for its zero crossings).
inline std::vector<float> resynthesise (const AnalysisResult& r, int samples, bool withAmp)
{
    const float lengthSeconds = r.lengthMs / 1000.0f;
    PhaseLockPlan plan;
    r.pitch.computePhaseLockSegments (lengthSeconds, r.sampleRate, plan);

    std::vector<float> out ((size_t) samples, 0.0f);
    double phase = r.startPhase;
    const double dt = 1.0 / r.sampleRate;
    double time = 0.0;
    for (int i = 0; i < samples; ++i)
    {
        const float f = (float) (time / lengthSeconds);
        if (f >= 1.0f)
            break;
        double freq = (double) (r.pitch.valueAt (f) + phaseLockOffsetAt (plan, f));
        freq = freq < 1.0 ? 1.0 : std::min (0.45 * r.sampleRate, freq);
        const float y = std::sin ((float) phase * 6.2831855f);
        out[(size_t) i] = withAmp ? y * r.amp.valueAt (f) : y;
        phase = std::fmod (phase + freq / r.sampleRate, 1.0);
        time += dt;
    }
    return out;
}

// The counted locked points of a pitch curve (later than the previous counted one).
inline std::vector<CurvePoint> countedLocks (const EnvelopeCurve& pitch)
{
    std::vector<CurvePoint> out;
    float prev = 0.0f;
    for (const auto& p : pitch.points)
        if (p.lock && p.t > prev)
        {
            out.push_back (p);
            prev = p.t;
        }
    return out;
}
} // namespace analysisTestSignals
