/*
 * Evaluates and edits breakpoint curves. Each segment runs between its two points' domain values
 * (ln of Hz floored at 1 Hz on a pitch curve, the plain value otherwise) along an exponential bend
 * set by the start point's curvature. valueAt finds the segment by scanning from the first point
 * and maps pitch values back with exp. insertPoint splits a segment and keeps its shape by
 * refitting both halves' curvature with a bisection. The factories build the default curves that a
 * new EnvelopeSet holds.
 */
#include "EnvelopeSet.h"

#include <algorithm>
#include <cmath>

// All curve arithmetic stays in single precision (expf / logf) so that every caller, the
// renderer included, sees bit-identical values.

float curveShape (float u, float k)
{
    // Below this |k| the exponential form divides two near-zero numbers, so its limit u is used
    // instead. Example at u = 0.5: k = 6 gives (e^3 - 1) / (e^6 - 1), about 0.047; k = -6 gives
    // about 0.953.
    if (std::abs (k) < 1.0e-4f)
        return u;
    return (std::exp (k * u) - 1.0f) / (std::exp (k) - 1.0f);
}

float EnvelopeCurve::domainValue (const CurvePoint& p) const noexcept
{
    // Example: 1200 Hz gives about 7.09. Any value under 1 Hz, zero included, gives 0, so the log
    // always stays finite.
    return linear != 0 ? p.v : std::log (std::max (p.v, 1.0f));
}

float EnvelopeCurve::evaluateSegment (int i, float x) const noexcept
{
    const auto& a = points[(size_t) i];
    const auto& b = points[(size_t) i + 1];
    const float y0 = domainValue (a);
    const float y1 = domainValue (b);
    // Points of equal time would divide by zero; with this floor, u jumps from 0 to 1 across that
    // gap.
    const float dt = std::max (b.t - a.t, 1.0e-6f);

    // Negating k on rising segments makes c > 0 bow above the chord in both directions.
    float k = 6.0f * a.c;
    if (y1 > y0)
        k = -k;

    const float u = std::clamp ((x - a.t) / dt, 0.0f, 1.0f);
    return y0 + curveShape (u, k) * (y1 - y0);
}

static float emptyCurveValue (int linear) noexcept
{
    return linear == 0 ? 50.0f : 0.0f;
}

float EnvelopeCurve::valueAt (float x) const noexcept
{
    // One point is constant; testing it here also keeps a NaN time from reaching a segment
    // that does not exist.
    if (points.empty())
        return emptyCurveValue (linear);
    if (points.size() == 1)
        return points.front().v;

    // Times at or beyond either end return the stored value itself. A pitch point below 1 Hz
    // therefore comes back unfloored here, unlike inside a segment.
    if (x <= points.front().t)
        return points.front().v;
    if (x >= points.back().t)
        return points.back().v;

    int i = 0;
    const int last = (int) points.size() - 1;
    // Example on the default pitch curve (times 0, 0.06, 0.22) at x = 0.1: point 1's time 0.06 is
    // below x, so i becomes 1, the last segment.
    while (i < last - 1 && points[(size_t) i + 1].t < x)
        ++i;

    const float y = evaluateSegment (i, x);
    return linear != 0 ? y : std::exp (y);
}

float EnvelopeCurve::fitSegmentCurvature (int i, float target) const noexcept
{
    const float y0 = domainValue (points[(size_t) i]);
    const float y1 = domainValue (points[(size_t) i + 1]);
    if (std::abs (y1 - y0) < 1.0e-6f)
        return 0.0f;

    // Outside 2..98 % the shape cannot reach the target within |c| <= 1.
    const float n = std::clamp ((target - y0) / (y1 - y0), 0.02f, 0.98f);

    float lo = -6.0f, hi = 6.0f;
    for (int step = 0; step < 40; ++step)
    {
        const float k = (lo + hi) * 0.5f;
        // s is the bend's value at the segment's time middle. It falls as k rises (about 0.953 at
        // -6, 0.047 at 6), so s > n moves the lower bound up. Forty halvings narrow the 12-wide
        // range far below float precision.
        const float s = std::abs (k) < 1.0e-4f ? 0.5f : (std::exp (k * 0.5f) - 1.0f) / (std::exp (k) - 1.0f);
        if (s > n)
            lo = k;
        else
            hi = k;
    }

    float k = (lo + hi) * 0.5f;
    if (y1 > y0)
        k = -k;
    return std::clamp (k / 6.0f, -1.0f, 1.0f);
}

int EnvelopeCurve::insertPoint (float x)
{
    x = std::clamp (x, 0.0f, 1.0f);
    CurvePoint np { x, 0.0f, 0.0f, false, 0.0f };

    if (points.empty())
    {
        np.v = emptyCurveValue (linear);
        points.push_back (np);
        return 0;
    }

    if (points.size() < 2 || x <= points.front().t || x >= points.back().t)
    {
        np.v = valueAt (x);
        if (x >= points.back().t)
        {
            points.push_back (np);
            return (int) points.size() - 1;
        }
        points.insert (points.begin(), np);
        return 0;
    }

    int i = 0;
    const int last = (int) points.size() - 1;
    while (i < last - 1 && points[(size_t) i + 1].t < x)
        ++i;

    const float oldC = points[(size_t) i].c;
    const float ti = points[(size_t) i].t;
    const float tNext = points[(size_t) i + 1].t;
    // The old curve's domain values at both halves' middles and at x are taken before any
    // curvature changes.
    const float mL = evaluateSegment (i, (x + ti) * 0.5f);
    const float mR = evaluateSegment (i, (x + tNext) * 0.5f);
    const float y = evaluateSegment (i, x);
    np.v = linear != 0 ? y : std::exp (y);

    // A straight segment splits into two straight ones, which need no refit. The new point always
    // starts with curvature 0.
    points[(size_t) i].c = 0.0f;
    points.insert (points.begin() + i + 1, np);

    // Refit both halves so each still passes through the old curve at its own middle.
    if (std::abs (oldC) >= 1.0e-4f)
    {
        points[(size_t) i].c = fitSegmentCurvature (i, mL);
        points[(size_t) i + 1].c = fitSegmentCurvature (i + 1, mR);
    }
    return i + 1;
}

// m starts at 0, so negative values never set the peak. If every value is under 1e-4, all points
// become peak. Example: peak 0.8 on values 0.5 and 0.25 gives 0.8 and 0.4.
void EnvelopeCurve::scaleCurvePeak (float peak) noexcept
{
    if (points.empty())
        return;

    float m = 0.0f;
    for (const auto& p : points)
        m = std::max (m, p.v);

    for (auto& p : points)
        p.v = std::clamp (m < 1.0e-4f ? peak : peak * p.v / m, 0.0f, 1.0f);
}

static EnvelopeCurve makeCurve (int linear, std::initializer_list<CurvePoint> pts)
{
    EnvelopeCurve curve;
    curve.linear = linear;
    curve.points = pts;
    return curve;
}

EnvelopeCurve makeDefaultPitchCurve()
{
    return makeCurve (0, { { 0.0f, 1200.0f, -0.55f }, { 0.06f, 140.0f, -0.35f }, { 0.22f, 50.0f, 0.0f } });
}

EnvelopeCurve makeDefaultAmpCurve()
{
    return makeCurve (1, { { 0.0f, 0.85f, 0.0f }, { 0.55f, 0.72f, 0.55f }, { 1.0f, 0.0f, 0.0f } });
}

EnvelopeCurve makeDefaultClickAmpCurve()
{
    return makeCurve (1, { { 0.0f, 1.0f, 0.6f }, { 0.08f, 0.0f, 0.0f }, { 1.0f, 0.0f, 0.0f } });
}

EnvelopeCurve makeConstantCurve (float value)
{
    return makeCurve (1, { { 0.0f, value, 0.0f }, { 1.0f, value, 0.0f } });
}
