// The curve sampler must give EnvelopeCurve::valueAt's value, bit for bit, for any
// curve and any order of times.

#include "CurveSampler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>

namespace
{
// Compares bit patterns, so 0.0f and -0.0f count as different, while any two NaNs count as equal
// whatever their payload, because a != a holds only for NaN.
bool sameBits (float a, float b)
{
    return std::memcmp (&a, &b, sizeof (float)) == 0 || (a != a && b != b);
}

// Builds 0 to 40 points, so the curve may be empty, with times that never decrease. For linear !=
// 0 the values lie in 0..1, with signed zeros and repeats mixed in. Otherwise they are 0.5 or lie
// in 20..3020.
EnvelopeCurve randomCurve (std::mt19937& rng, int linear)
{
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    std::uniform_int_distribution<int> count (0, 40);
    EnvelopeCurve c;
    c.linear = linear;
    const int n = count (rng);
    // The first time lies in -0.1..0.1, so a curve may start before 0.
    float t = unit (rng) * 0.2f - 0.1f;
    for (int i = 0; i < n; ++i)
    {
        CurvePoint p;
        // Repeated times (steps), repeated values (flat segments), signed zeros and sub-1 Hz values.
        const float r = unit (rng);
        t += r < 0.2f ? 0.0f : unit (rng) * 0.08f;
        p.t = t;
        const float kind = unit (rng);
        if (linear != 0)
            p.v = kind < 0.15f ? -0.0f : kind < 0.3f ? 0.0f : kind < 0.5f && i > 0 ? c.points.back().v : unit (rng);
        else
            p.v = kind < 0.15f ? 0.5f : kind < 0.4f && i > 0 ? c.points.back().v : 20.0f + unit (rng) * 3000.0f;
        // c is exactly 0 in about one draw in five, and otherwise lies in -1..1.
        p.c = unit (rng) < 0.2f ? 0.0f : unit (rng) * 2.0f - 1.0f;
        c.points.push_back (p);
    }
    return c;
}
} // namespace

TEST (CurveSampler, GivesValueAtsResultForAnyCurveAndAnyTimes)
{
    // The fixed seed draws the same 400 curves on every run, so a failure repeats.
    std::mt19937 rng (2024);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    for (int trial = 0; trial < 400; ++trial)
    {
        // trial % 2 alternates the curves between linear 0 and linear 1.
        const auto curve = randomCurve (rng, trial % 2);
        CurveSampler sampler;
        sampler.begin (curve);

        // Rising runs (the renderer's case), jumps back, restarts and odd times.
        float x = -0.05f;
        for (int i = 0; i < 3000; ++i)
        {
            const float r = unit (rng);
            // About 1% of steps jump to any time in -0.1..1.1, and about 0.2% call restart(). The
            // rest advance by up to 0.002.
            if (r < 0.01f)
                x = unit (rng) * 1.2f - 0.1f;
            else if (r < 0.012f)
                sampler.restart();
            else
                x += unit (rng) * 0.002f;
            // The curve's own valueAt is the reference at every time, whatever state the sampler
            // carries from earlier calls.
            ASSERT_TRUE (sameBits (sampler.valueAt (x), curve.valueAt (x)))
                << "trial " << trial << " x " << x << ": " << sampler.valueAt (x) << " vs " << curve.valueAt (x);
        }
        // NaN, both infinities, both signed zeros and times outside 0..1.
        for (float odd : { std::numeric_limits<float>::quiet_NaN(), -1.0f, 2.0f, 0.0f, -0.0f, 1.0f,
                           std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() })
            ASSERT_TRUE (sameBits (sampler.valueAt (odd), curve.valueAt (odd))) << "trial " << trial << " x " << odd;

        // At every point's own time, and just around it.
        for (const auto& p : curve.points)
            for (float x2 : { p.t, std::nextafter (p.t, -1.0f), std::nextafter (p.t, 2.0f) })
                ASSERT_TRUE (sameBits (sampler.valueAt (x2), curve.valueAt (x2))) << "trial " << trial << " x " << x2;
    }
}

TEST (CurveSampler, FollowsACurveReplacedBetweenRuns)
{
    // A new curve bound with begin() is evaluated afresh, even at the same address.
    EnvelopeCurve curve = makeDefaultAmpCurve();
    CurveSampler sampler;
    sampler.begin (curve);
    for (float x = 0.0f; x < 1.0f; x += 0.01f)
        ASSERT_TRUE (sameBits (sampler.valueAt (x), curve.valueAt (x)));

    curve = makeDefaultClickAmpCurve();
    sampler.begin (curve);
    for (float x = 0.5f; x < 1.2f; x += 0.01f)
        ASSERT_TRUE (sameBits (sampler.valueAt (x), curve.valueAt (x)));
    // A third curve of two points, bound anew to the same sampler.
    curve.points = { { 0.0f, 1.0f, 0.3f }, { 0.7f, 0.2f, -0.4f } };
    sampler.begin (curve);
    for (float x = 0.0f; x < 1.0f; x += 0.01f)
        ASSERT_TRUE (sameBits (sampler.valueAt (x), curve.valueAt (x)));
}

TEST (CurveSampler, OnePointCurvesAreConstantEvenForANaNTime)
{
    for (int linear : { 0, 1 })
    {
        EnvelopeCurve curve;
        curve.linear = linear;
        curve.points = { { 0.3f, 0.75f, 0.5f } };
        CurveSampler sampler;
        sampler.begin (curve);
        for (float x : { std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.3f, 0.9f })
        {
            // The answer is 0.75 for both linear settings, even for a NaN time.
            EXPECT_EQ (sampler.valueAt (x), 0.75f) << x;
            EXPECT_EQ (curve.valueAt (x), 0.75f) << x;
        }
    }
}
