#include "CurveSampler.h"

#include <algorithm>
#include <cmath>

void CurveSampler::cacheSegment() noexcept
{
    // The constants of EnvelopeCurve::evaluateSegment and curveShape for this segment.
    const auto& a = bound->points[(size_t) segment];
    const auto& b = bound->points[(size_t) segment + 1];
    const float y1 = bound->domainValue (b);
    y0 = bound->domainValue (a);
    dy = y1 - y0;
    t0 = a.t;
    dt = std::max (b.t - a.t, 1.0e-6f);
    k = 6.0f * a.c;
    if (y1 > y0)
        k = -k;
    straight = std::abs (k) < 1.0e-4f;
    denominator = straight ? 1.0f : std::exp (k) - 1.0f;

    // y0 + shape * 0 is y0 itself, unless y0 is -0 (which the sum turns into +0).
    flat = dy == 0.0f && ! std::signbit (y0);
    flatValue = bound->linear != 0 ? y0 : std::exp (y0);
    cachedSegment = segment;
}

float CurveSampler::valueAt (float x) noexcept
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
