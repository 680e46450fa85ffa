#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

// One breakpoint of a curve. Times are fractions of the kick length.
struct CurvePoint
{
    float t = 0.0f;    // time, 0..1 of the kick length
    float v = 0.0f;    // Hz on the pitch curve, 0..1 elsewhere
    float c = 0.0f;    // curvature of the segment that starts here, -1..1
    bool lock = false; // phase lock (pitch curve only)
    float lp = 0.0f;   // target oscillator phase in cycles when locked
};

// A frequency added to the pitch curve for tStart <= t < tEnd.
struct PhaseLockSegment
{
    float tStart = 0.0f;
    float tEnd = 0.0f;
    float offsetHz = 0.0f;
};

using PhaseLockPlan = std::vector<PhaseLockSegment>;

// Normalised bend of a segment: u for |k| ~ 0, else (e^(ku) - 1) / (e^k - 1).
float curveShape (float u, float k);

struct EnvelopeCurve
{
    int linear = 1;                 // 0: pitch curve (Hz, log interpolation), 1: plain values
    std::vector<CurvePoint> points; // ascending in t; equal times allowed

    // A point's value in the interpolation domain (ln of Hz, floored at 1 Hz, on a pitch curve).
    float domainValue (const CurvePoint& p) const noexcept;

    // Segment i (needs i + 1 < point count) at time x, in the interpolation domain.
    float evaluateSegment (int i, float x) const noexcept;

    // The curve's value (Hz or plain) at time x.
    float valueAt (float x) const noexcept;

    // Curvature for point i whose segment passes through target (a domain value) at its time middle.
    float fitSegmentCurvature (int i, float target) const noexcept;

    // Inserts a point at x without changing the drawn shape; returns its index.
    int insertPoint (float x);

    // Scales every value so that the largest equals peak, clamped to 0..1.
    void scaleCurvePeak (float peak) noexcept;

    // Bakes the phase-lock plan for a kick of lengthSeconds at sampleRate; optionally the reached phases.
    void computePhaseLockSegments (float lengthSeconds, double sampleRate, PhaseLockPlan& plan,
                                   std::vector<float>* phases = nullptr) const;

    // Locks point n at the phase the oscillator already reaches there.
    void enablePhaseLock (int n, float lengthSeconds, double sampleRate);

    // The curve as a state-tree node of the given type.
    juce::ValueTree writeCurve (const juce::Identifier& type) const;
};

// The plan's offset at normalised time x: the first segment with tStart <= x < tEnd, else 0.
float phaseLockOffsetAt (const PhaseLockPlan& plan, float x) noexcept;

// The same lookup on a baked (time-ordered) plan, resuming from the previous call's segment; exact
// for any order of times and when the plan is swapped for another.
class PhaseLockCursor
{
public:
    float offsetAt (const PhaseLockPlan& plan, float x) noexcept;
    void restart() noexcept { segment = 0; }

private:
    size_t segment = 0;
};

EnvelopeCurve readCurve (const juce::ValueTree& node, const EnvelopeCurve& defaultCurve);

EnvelopeCurve makeDefaultPitchCurve();
EnvelopeCurve makeDefaultAmpCurve();
EnvelopeCurve makeDefaultClickAmpCurve();
EnvelopeCurve makeConstantCurve (float value);

// The whole curve state of a kick. Shared as a pointer to const once published.
struct EnvelopeSet
{
    EnvelopeCurve pitch = makeDefaultPitchCurve();
    EnvelopeCurve amp = makeDefaultAmpCurve();
    EnvelopeCurve clickAmp = makeDefaultClickAmpCurve();
    EnvelopeCurve dist = makeConstantCurve (1.0f);
    EnvelopeCurve harm = makeConstantCurve (0.0f);
    PhaseLockPlan phaseLockPlan; // derived: one kick length and sample rate
};
