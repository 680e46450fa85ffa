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
