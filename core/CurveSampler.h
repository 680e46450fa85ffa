#pragma once

#include "EnvelopeSet.h"

// Per-sample curve evaluation for the renderer. Gives exactly EnvelopeCurve::valueAt's result
// (same segment choice, same float operations in the same order), but resumes the segment
// search where the last call ended and keeps the current segment's constants (end values,
// curvature and its exponential), so that a sample costs one exp, plus one for a pitch curve.
//
// begin() binds a curve for one run of calls; the curve must not change until the next begin().
class CurveSampler
{
public:
    void begin (const EnvelopeCurve& curve) noexcept
    {
        bound = &curve;
        cachedSegment = -1;
    }

    // Starts the segment search from the first point again (for times that jump back).
    void restart() noexcept
    {
        segment = 0;
        cachedSegment = -1;
    }

    float valueAt (float x) noexcept;

private:
    void cacheSegment() noexcept;

    const EnvelopeCurve* bound = nullptr;
    int segment = 0;
    int cachedSegment = -1;
    float t0 = 0.0f, dt = 1.0f, y0 = 0.0f, dy = 0.0f, k = 0.0f, denominator = 1.0f;
    bool straight = true;
    bool flat = false;      // both ends equal: every time inside gives flatValue
    float flatValue = 0.0f;
};
