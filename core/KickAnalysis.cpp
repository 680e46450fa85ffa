#include "KickAnalysis.h"

#include "CurveSampler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace
{
AnalysisResult failed (AnalysisResult& result, const char* text)
{
    result.ok = false;
    result.error = text;
    return std::move (result);
}

// trunc() of a sample count that may be NaN or far beyond any buffer: saturates instead of
// overflowing the integer conversion; NaN counts as no samples.
std::int64_t truncToSamples (double value) noexcept
{
    constexpr double limit = 4.0e18;
    if (! (value == value))
        return 0;
    return (std::int64_t) std::clamp (value, -limit, limit);
}

// The stretch of the recording that is analysed, in samples of the recording.
struct Stretch
{
    std::int64_t start = 0;
    std::int64_t length = 0;
};

// A recording's channel 0, where non-finite samples read as silence: one NaN would otherwise
// spread through the filters over the whole stretch, and an infinite one make the peak infinite.
struct Recording
{
    const float* samples = nullptr;
    std::int64_t size = 0;

    float operator[] (std::int64_t i) const noexcept
    {
        const float v = samples[i];
        return std::isfinite (v) ? v : 0.0f;
    }
};

Stretch findStretch (const Recording& x, float peak, double sampleRate, float maxSeconds)
{
    const auto n = x.size;

    // Onset: the first sample at 2 % of the peak, less half a millisecond of pre-roll.
    std::int64_t onset = 0;
    while (onset < n - 1 && std::abs (x[onset]) < 0.02f * peak)
        ++onset;
    const std::int64_t start = std::max (onset - truncToSamples (0.0005 * sampleRate), std::int64_t { 0 });

    // Tail: the last sample after the start that reaches 0.1 % of the peak.
    std::int64_t last = n - 1;
    while (last > start && std::abs (x[last]) < 0.001f * peak)
        --last;

    const std::int64_t end = std::min ({ last + 1 + truncToSamples (0.02 * sampleRate), n,
                                         start + truncToSamples ((double) maxSeconds * sampleRate) });
    return { start, end - start };
}

std::vector<float> findUpwardCrossings (const std::vector<float>& body)
{
    std::vector<float> crossings;
    for (size_t l = 1; l < body.size(); ++l)
    {
        const float b0 = body[l - 1];
        const float b1 = body[l];
        if (b0 <= 0.0f && b1 > 0.0f)
            crossings.push_back ((float) (l - 1) - b0 / (b1 - b0));
    }
    return crossings;
}

// Accepts one cycle per pair of consecutive crossings until the body fades out or, once weak,
// jumps in frequency. endTime receives the last accepted cycle's second crossing in seconds.
std::vector<DetectedCycle> trackCycles (const std::vector<float>& body, const std::vector<float>& crossings,
                                        float bodyMax, float rate, float& endTime)
{
    std::vector<DetectedCycle> cycles;
    const auto len = (std::int64_t) body.size();

    for (size_t j = 0; j + 1 < crossings.size(); ++j)
    {
        const float p = crossings[j];
        const float q = crossings[j + 1];

        float peak = 0.0f;
        for (auto i = (std::int64_t) p; i <= (std::int64_t) q && i < len; ++i)
            peak = std::max (peak, std::abs (body[(size_t) i]));

        const float freq = 1.0f / std::max ((q - p) / rate, 0.000001f);

        if (peak < 0.004f * bodyMax)
            break;
        if (freq < 20.0f || freq > 4000.0f)
            continue;
        if (! cycles.empty() && peak < 0.15f * bodyMax && std::abs (freq / cycles.back().freq - 1.0f) > 0.25f)
            break;

        cycles.push_back ({ p / rate, (p + q) * 0.5f / rate, freq, peak });
        endTime = q / rate;
    }
    return cycles;
}

CurvePoint plainPoint (float t, float v)
{
    return { t, v, 0.0f, false, 0.0f };
}

EnvelopeCurve makePitchCurve (const std::vector<DetectedCycle>& cycles, float lengthSeconds, float bodyMax,
                              float lockPhase)
{
    EnvelopeCurve pitch;
    pitch.linear = 0;
    pitch.points.reserve (cycles.size() + 1);
    pitch.points.push_back (plainPoint (0.0f, cycles.front().freq));

    // Strong cycles become phase-locked anchors; the resynthesis crosses zero at their starts.
    size_t lastLocked = 0;
    for (size_t j = 0; j < cycles.size(); ++j)
    {
        auto point = plainPoint (cycles[j].start / lengthSeconds, cycles[j].freq);
        if (cycles[j].peak >= 0.15f * bodyMax)
        {
            point.lock = true;
            point.lp = lockPhase;
            lastLocked = j;
        }
        pitch.points.push_back (point);
    }

    // Past the last anchor nothing pins the phase, so the points only need to keep the shape.
    const size_t anchored = lastLocked + 2;
    if (pitch.points.size() >= anchored + 3)
    {
        Polyline tail;
        tail.reserve (pitch.points.size() - anchored);
        for (size_t i = anchored; i < pitch.points.size(); ++i)
            tail.push_back ({ pitch.points[i].t, std::log2 (pitch.points[i].v) });

        const auto simplified = simplifyPolyline (tail, 0.005f, 48);
        pitch.points.resize (anchored);
        for (const auto& p : simplified)
            pitch.points.push_back (plainPoint (p.x, std::exp2 (p.y)));
    }
    return pitch;
}

EnvelopeCurve makeAmpCurve (const std::vector<DetectedCycle>& cycles, float lengthSeconds, float endTime)
{
    Polyline line;
    line.reserve (cycles.size() + 3);
    line.push_back ({ 0.0f, cycles.front().peak });
    for (const auto& cycle : cycles)
        line.push_back ({ cycle.mid / lengthSeconds, cycle.peak });
    line.push_back ({ endTime / lengthSeconds, 0.0f });
    if (lengthSeconds > endTime)
        line.push_back ({ 1.0f, 0.0f });

    EnvelopeCurve amp;
    amp.linear = 1;
    for (const auto& p : simplifyPolyline (line, 0.01f, 96))
        amp.points.push_back (plainPoint (p.x, std::clamp (p.y, 0.0f, 1.0f)));
    return amp;
}

// The normalised stretch minus a sine that follows the curves and their phase-lock plan from
// startPhase, stepping its phase once per sample exactly as the renderer's oscillator does.
void subtractResynthesis (const std::vector<float>& normalised, const AnalysisResult& result, float lengthSeconds,
                          double sampleRate, float* out)
{
    PhaseLockPlan plan;
    result.pitch.computePhaseLockSegments (lengthSeconds, sampleRate, plan);

    const float rate = (float) sampleRate;
    const double maxFreq = 0.45 * sampleRate;
    CurveSampler pitchSampler, ampSampler;
    pitchSampler.begin (result.pitch);
    ampSampler.begin (result.amp);
    PhaseLockCursor planCursor;
    double phase = result.startPhase;

    for (size_t k = 0; k < normalised.size(); ++k)
    {
        const float u = ((float) k / rate) / lengthSeconds;
        const float offset = planCursor.offsetAt (plan, u);
        double freq = (double) (pitchSampler.valueAt (std::min (u, 1.0f)) + offset);
        freq = freq < 1.0 ? 1.0 : std::min (freq, maxFreq);

        const float a = u <= 1.0f ? ampSampler.valueAt (u) : 0.0f;
        const float s = u < 1.0f ? std::sin (6.2831855f * (float) phase) * a : 0.0f;
        out[k] = normalised[k] - s;

        phase = std::fmod (phase + freq / sampleRate, 1.0);
    }
}
} // namespace

AnalysisResult analyseKickSample (const juce::AudioBuffer<float>& recording, double sampleRate,
                                  const AnalysisOptions& options)
{
    AnalysisResult result;
    result.pitch.linear = 0;
    result.amp.linear = 1;
    result.sampleRate = sampleRate;

    // A buffer without channels holds no samples.
    const int n = recording.getNumChannels() > 0 ? recording.getNumSamples() : 0;
    if (n < 64)
        return failed (result, "Sample too short");

    const Recording x { recording.getReadPointer (0), n };
    float peak = 0.0f;
    for (std::int64_t i = 0; i < n; ++i)
        peak = std::max (peak, std::abs (x[i]));
    if (peak < 0.00001f)
        return failed (result, "Sample is silent");

    // At no usable rate a stretch of seconds holds no samples.
    if (! (sampleRate > 0.0 && sampleRate <= (double) std::numeric_limits<float>::max()))
        return failed (result, "No transient found");

    const auto stretch = findStretch (x, peak, sampleRate, options.maxSeconds);
    if (stretch.length < 64)
        return failed (result, "No transient found");

    const auto len = (size_t) stretch.length;
    const float gain = 1.0f / peak;
    std::vector<float> normalised;
    normalised.reserve (len);
    for (size_t k = 0; k < len; ++k)
        normalised.push_back (x[stretch.start + (std::int64_t) k] * gain);

    // The split: 60 Hz at least (also for a NaN), and always below the Nyquist frequency.
    const float rate = (float) sampleRate;
    float splitHz = options.splitHz >= 60.0f ? std::min (options.splitHz, 0.4f * rate) : 60.0f;
    splitHz = std::min (splitHz, 0.4f * rate);

    std::vector<float> body (normalised);
    filterZeroPhase (body.data(), (int) len, sampleRate, splitHz, false);

    const auto crossings = findUpwardCrossings (body);
    if (crossings.size() < 3)
        return failed (result, "No pitch found (try a higher split frequency)");

    float bodyMax = 0.0f;
    for (const float b : body)
        bodyMax = std::max (bodyMax, std::abs (b));

    float endTime = 0.0f;
    const auto cycles = trackCycles (body, crossings, bodyMax, rate, endTime);
    if (cycles.size() < 2)
        return failed (result, "Too few cycles found");

    // 30 ms after the last cycle, unless the stretch ends sooner.
    const float lengthSeconds = std::min (endTime + 0.03f, (float) len / rate);
    result.lengthMs = 1000.0f * lengthSeconds;

    // The phase at time 0 of a sine at the first cycle's frequency that crosses zero upwards at
    // its start; a remainder that rounds up to a whole cycle is the same phase as 0.
    const float f0 = cycles.front().freq;
    float startPhase = std::fmod (-(f0 * cycles.front().start), 1.0f);
    if (startPhase < 0.0f)
        startPhase += 1.0f;
    if (startPhase >= 1.0f)
        startPhase = 0.0f;
    result.startPhase = startPhase;
    const float lockPhase = std::fmod (1.0f - startPhase, 1.0f);

    result.pitch = makePitchCurve (cycles, lengthSeconds, bodyMax, lockPhase);
    result.amp = makeAmpCurve (cycles, lengthSeconds, endTime);

    if (options.clickMode != 2)
    {
        result.click.setSize (1, (int) len);
        float* click = result.click.getWritePointer (0);

        if (options.clickMode == 0)
        {
            subtractResynthesis (normalised, result, lengthSeconds, sampleRate, click);
        }
        else
        {
            std::copy (normalised.begin(), normalised.end(), click);
            filterZeroPhase (click, (int) len, sampleRate, splitHz, true);
        }
    }

    result.ok = true;
    return result;
}
