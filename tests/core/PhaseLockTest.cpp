#include "EnvelopeSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace
{
EnvelopeCurve pitchCurve (std::vector<CurvePoint> pts)
{
    EnvelopeCurve c;
    c.linear = 0;
    c.points = std::move (pts);
    return c;
}

CurvePoint locked (float t, float v, float lp)
{
    return { t, v, 0.0f, true, lp };
}

// Phase of an oscillator stepped like the renderer's (max(f + offset, 1) / R per sample) at sample n.
double integratedPhase (const EnvelopeCurve& curve, const PhaseLockPlan& plan, float lengthSeconds, double rate,
                        int64_t n)
{
    const double perUnit = (double) lengthSeconds * rate;
    double phase = 0.0;
    for (int64_t i = 0; i < n; ++i)
    {
        const auto x = (float) ((double) i / perUnit);
        phase += std::max ((double) curve.valueAt (x) + phaseLockOffsetAt (plan, x), 1.0) / rate;
    }
    return phase;
}
} // namespace

TEST (PhaseLock, FlatCurveTwoLockedPoints)
{
    // Flat 100 Hz, 0.1 cycle per sample at 1000 Hz. The length arrives as the 32-bit float 0.1f,
    // slightly above 0.1, so the point at 0.5 lies just after sample 50: the first sample at or
    // after it is 51, reached with 5.1 cycles. The 0.15 cycle missing to 0.25 over 0.05 s is 3 Hz;
    // the carry becomes 5.25 cycles, and 50 more samples reach 10.25, again 0.25 short of 0.5: 5 Hz.
    const auto curve =
        pitchCurve ({ { 0.0f, 100.0f, 0.0f }, locked (0.5f, 100.0f, 0.25f), locked (1.0f, 100.0f, 0.5f) });
    PhaseLockPlan plan;
    std::vector<float> phases;
    curve.computePhaseLockSegments (0.1f, 1000.0, plan, &phases);

    ASSERT_EQ (plan.size(), 2u);
    EXPECT_EQ (plan[0].tStart, 0.0f);
    EXPECT_EQ (plan[0].tEnd, 0.5f);
    EXPECT_EQ (plan[1].tStart, 0.5f);
    EXPECT_EQ (plan[1].tEnd, 1.0f);
    ASSERT_EQ (phases.size(), 2u);
    EXPECT_NEAR (phases[0], 0.1f, 1.0e-5f);
    EXPECT_NEAR (plan[0].offsetHz, 3.0f, 1.0e-3f);
    EXPECT_NEAR (phases[1], 0.25f, 1.0e-5f);
    EXPECT_NEAR (plan[1].offsetHz, 5.0f, 1.0e-3f);

    // With an exactly representable length (0.125 s at 800 Hz, 100 samples per unit) the point
    // falls on sample 50: 5 cycles of 0.1, a quarter cycle over 0.0625 s = 4 Hz, carry 5.25.
    const auto slower = pitchCurve ({ { 0.0f, 80.0f, 0.0f }, locked (0.5f, 80.0f, 0.25f), locked (1.0f, 80.0f, 0.5f) });
    slower.computePhaseLockSegments (0.125f, 800.0, plan, &phases);
    ASSERT_EQ (plan.size(), 2u);
    EXPECT_NEAR (std::fmod (phases[0] + 0.5, 1.0), 0.5, 1.0e-5); // fraction 0, or just under 1
    EXPECT_NEAR (plan[0].offsetHz, 4.0f, 1.0e-3f);
    EXPECT_NEAR (phases[1], 0.25f, 1.0e-5f);
    EXPECT_NEAR (plan[1].offsetHz, 4.0f, 1.0e-3f);
}

TEST (PhaseLock, CountingRules)
{
    struct Case
    {
        const char* what;
        std::vector<CurvePoint> points;
        std::vector<std::pair<float, float>> segments;
    };
    const Case cases[] = {
        { "no locks", { { 0, 200, 0 }, { 1, 50, 0 } }, {} },
        { "lock at 0 passed over", { locked (0, 200, 0.3f), { 1, 50, 0 } }, {} },
        { "single lock", { { 0, 200, 0 }, locked (0.2f, 100, 0.1f), { 1, 50, 0 } }, { { 0.0f, 0.2f } } },
        { "two locks",
          { { 0, 200, 0 }, locked (0.1f, 100, 0.1f), locked (0.3f, 80, 0.9f), { 1, 50, 0 } },
          { { 0.0f, 0.1f }, { 0.1f, 0.3f } } },
        { "equal times count once",
          { { 0, 200, 0 }, locked (0.2f, 100, 0.1f), locked (0.2f, 90, 0.7f), { 1, 50, 0 } },
          { { 0.0f, 0.2f } } },
        { "empty curve", {}, {} },
    };
    for (const auto& k : cases)
    {
        const auto curve = pitchCurve (k.points);
        PhaseLockPlan plan { { 9, 9, 9 } }; // both outputs are cleared first
        std::vector<float> phases { 1, 2, 3 };
        curve.computePhaseLockSegments (0.5f, 48000.0, plan, &phases);
        ASSERT_EQ (plan.size(), k.segments.size()) << k.what;
        EXPECT_EQ (phases.size(), k.segments.size()) << k.what;
        for (size_t i = 0; i < plan.size(); ++i)
        {
            EXPECT_EQ (plan[i].tStart, k.segments[i].first) << k.what;
            EXPECT_EQ (plan[i].tEnd, k.segments[i].second) << k.what;
        }
    }
}

TEST (PhaseLock, CorrectedOscillatorMeetsEveryTarget)
{
    const auto curve = pitchCurve ({ { 0.0f, 900.0f, -0.5f },
                                     locked (0.05f, 300.0f, 0.8f),
                                     locked (0.12f, 120.0f, 0.1f),
                                     { 0.2f, 70.0f, 0.2f },
                                     locked (0.45f, 55.0f, 0.5f),
                                     locked (0.7f, 50.0f, 0.0f),
                                     { 1.0f, 45.0f, 0.0f } });
    const float length = 0.6f;
    const double rate = 44100.0;
    PhaseLockPlan plan;
    curve.computePhaseLockSegments (length, rate, plan);
    ASSERT_EQ (plan.size(), 4u);

    for (const auto& p : curve.points)
    {
        if (! p.lock)
            continue;
        const auto n = (int64_t) std::ceil ((double) p.t * length * rate);
        const double phase = integratedPhase (curve, plan, length, rate, n);
        double error = phase - std::floor (phase) - p.lp;
        error -= std::round (error);
        // The offset is spread over the segment's seconds; the sample grid leaves a fraction of
        // one sample's worth of it.
        EXPECT_LT (std::abs (error), 2.0e-3) << "point at " << p.t;
    }
    for (const auto& s : plan) // never more than half a cycle of correction per segment
        EXPECT_LE (std::abs (s.offsetHz) * (s.tEnd - s.tStart) * length, 0.5f + 1.0e-5f);
}

TEST (PhaseLock, HalfCycleDifferencesRoundAwayFromZero)
{
    // A one-point curve returns its stored value exactly, and 128 Hz / 1024 Hz = 1/8 cycle per
    // sample, so the reached phases are exact.
    const double rate = 1024.0;
    PhaseLockPlan plan;
    std::vector<float> phases;

    // 64 samples to the point: 8 cycles, fraction 0; target 0.5 is exactly half a cycle ahead -> -0.5.
    pitchCurve ({ locked (0.5f, 128.0f, 0.5f) }).computePhaseLockSegments (0.125f, rate, plan, &phases);
    ASSERT_EQ (plan.size(), 1u);
    EXPECT_EQ (phases[0], 0.0f);
    EXPECT_FLOAT_EQ (plan[0].offsetHz, -0.5f / 0.0625f);

    // 72 samples of 1/16 cycle: fraction 0.5; target 0 is exactly half a cycle behind -> +0.5.
    pitchCurve ({ locked (0.5f, 64.0f, 0.0f) }).computePhaseLockSegments (0.140625f, rate, plan, &phases);
    ASSERT_EQ (plan.size(), 1u);
    EXPECT_EQ (phases[0], 0.5f);
    EXPECT_FLOAT_EQ (plan[0].offsetHz, 0.5f / (0.5f * 0.140625f));

    // Differences beyond half a cycle wrap: 0.75 -> -0.25, -0.75 -> +0.25.
    pitchCurve ({ locked (0.5f, 128.0f, 0.75f) }).computePhaseLockSegments (0.125f, rate, plan);
    EXPECT_FLOAT_EQ (plan[0].offsetHz, -0.25f / 0.0625f);
    pitchCurve ({ locked (0.5f, 128.0f, 0.0f) })
        .computePhaseLockSegments (0.12109375f, rate, plan, &phases); // 62 samples: 7.75
    EXPECT_EQ (phases[0], 0.75f);
    EXPECT_FLOAT_EQ (plan[0].offsetHz, 0.25f / (0.5f * 0.12109375f));
}

TEST (PhaseLock, ShortSegmentsStayFinite)
{
    // The second segment is shorter than a sample (nothing summed) and than 0.1 ms (divides by 0.0001 s).
    const auto curve =
        pitchCurve ({ locked (0.5f, 100.0f, 0.0f), locked (0.50001f, 100.0f, 0.9f), { 1.0f, 100.0f, 0.0f } });
    PhaseLockPlan plan;
    std::vector<float> phases;
    curve.computePhaseLockSegments (0.1f, 1000.0, plan, &phases);
    ASSERT_EQ (plan.size(), 2u);
    EXPECT_TRUE (std::isfinite (plan[1].offsetHz));
    EXPECT_NEAR (phases[1], 0.0f, 1.0e-6f);                // the carried phase: the target of point one
    EXPECT_NEAR (plan[1].offsetHz, -0.1f / 0.0001f, 1.0f); // 0.9 - 0 wraps to -0.1
}

TEST (EnablePhaseLock, FixesThePhaseAlreadyReached)
{
    auto curve = makeDefaultPitchCurve();
    curve.insertPoint (0.4f); // points at 0, 0.06, 0.22, 0.4
    curve.enablePhaseLock (1, 0.6f, 48000.0);
    EXPECT_TRUE (curve.points[1].lock);

    PhaseLockPlan plan;
    curve.computePhaseLockSegments (0.6f, 48000.0, plan);
    ASSERT_EQ (plan.size(), 1u);
    EXPECT_NEAR (plan[0].offsetHz, 0.0f, 1.0e-3f);

    // Lock a later point with an arbitrary target, then lock the point between: the correction the
    // later point needs moves wholly into the segment that starts at the newly locked point.
    curve.points[3].lock = true;
    curve.points[3].lp = 0.0f;
    curve.enablePhaseLock (2, 0.6f, 48000.0);
    curve.computePhaseLockSegments (0.6f, 48000.0, plan);
    ASSERT_EQ (plan.size(), 3u);
    EXPECT_NEAR (plan[0].offsetHz, 0.0f, 1.0e-3f);
    EXPECT_NEAR (plan[1].offsetHz, 0.0f, 1.0e-3f);
}

TEST (EnablePhaseLock, PointsThatDoNotCountAndBadIndices)
{
    auto curve = makeDefaultPitchCurve();
    curve.enablePhaseLock (0, 0.6f, 48000.0); // time 0: locked, lp 0, no segment
    EXPECT_TRUE (curve.points[0].lock);
    EXPECT_EQ (curve.points[0].lp, 0.0f);
    PhaseLockPlan plan;
    curve.computePhaseLockSegments (0.6f, 48000.0, plan);
    EXPECT_TRUE (plan.empty());

    const auto before = curve.points;
    curve.enablePhaseLock (-1, 0.6f, 48000.0);
    curve.enablePhaseLock (3, 0.6f, 48000.0);
    ASSERT_EQ (curve.points.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
    {
        EXPECT_EQ (curve.points[i].lock, before[i].lock);
        EXPECT_EQ (curve.points[i].lp, before[i].lp);
    }
}

TEST (PhaseLockLookup, FirstContainingSegmentAndCursorAgree)
{
    const PhaseLockPlan plan { { 0.0f, 0.1f, 3.0f }, { 0.1f, 0.3f, -2.0f }, { 0.3f, 0.35f, 7.0f } };
    EXPECT_EQ (phaseLockOffsetAt (plan, 0.0f), 3.0f);
    EXPECT_EQ (phaseLockOffsetAt (plan, 0.1f), -2.0f);
    EXPECT_EQ (phaseLockOffsetAt (plan, 0.35f), 0.0f);
    EXPECT_EQ (phaseLockOffsetAt (plan, -0.01f), 0.0f);
    EXPECT_EQ (phaseLockOffsetAt ({}, 0.2f), 0.0f);

    // One cursor across rising and falling times and a swap to another plan mid-way.
    const PhaseLockPlan other { { 0.0f, 0.02f, 1.0f }, { 0.02f, 0.5f, 4.0f } };
    PhaseLockCursor cursor;
    for (float x : { -0.1f, 0.0f, 0.05f, 0.1f, 0.2f, 0.3f, 0.34f, 0.36f, 0.9f, 0.05f, 0.31f, 0.0f })
        EXPECT_EQ (cursor.offsetAt (plan, x), phaseLockOffsetAt (plan, x)) << x;
    for (float x : { 0.32f, 0.33f, 0.4f, 0.45f, 0.6f })
    {
        EXPECT_EQ (cursor.offsetAt (plan, x), phaseLockOffsetAt (plan, x)) << x;
        EXPECT_EQ (cursor.offsetAt (other, x), phaseLockOffsetAt (other, x)) << x;
    }
}
