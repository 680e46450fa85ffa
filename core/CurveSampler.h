#pragma once

#include "EnvelopeSet.h"

#include <algorithm>
#include <cmath>

// Per-sample curve evaluation for the renderer, the phase-lock baking and the analysis. Gives
// exactly EnvelopeCurve::valueAt's result (same segment choice, same float operations in the
// same order), but resumes the segment search where the last call ended and keeps the current
// segment's constants (end values, curvature and its exponential), so that a sample costs one
// exp, plus one for a pitch curve.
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
    bool flat = false; // both ends equal: every time inside gives flatValue
    float flatValue = 0.0f;
};

// Inline: it runs for several curves at every sample.
inline float CurveSampler::valueAt (float x) noexcept
{
    const auto& curve = *bound;
    const auto& pts = curve.points;
    if (pts.empty())
        return curve.linear == 0 ? 50.0f : 0.0f;
    if (pts.size() == 1)
        return pts.front().v;

    if (x <= pts.front().t)
        return pts.front().v;
    if (x >= pts.back().t)
        return pts.back().v;

    // Segment i is the first whose end time is >= x; a previous segment that starts before x
    // is a valid place to resume the search, since the points are sorted.
    const int last = (int) pts.size() - 1;
    if (segment >= last || (segment > 0 && ! (pts[(size_t) segment].t < x)))
        segment = 0;
    while (segment < last - 1 && pts[(size_t) segment + 1].t < x)
        ++segment;

    if (segment != cachedSegment)
        cacheSegment();

    if (flat && x == x)
        return flatValue;

    const float u = std::clamp ((x - t0) / dt, 0.0f, 1.0f);
    const float shape = straight ? u : (std::exp (k * u) - 1.0f) / denominator;
    const float y = y0 + shape * dy;
    return curve.linear != 0 ? y : std::exp (y);
}
