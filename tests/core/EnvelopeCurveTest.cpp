/*
 * Checks envelope-curve reading and editing against hand-worked numbers. It covers reading a value
 * at a position (ends, steps, bends, and log interpolation when linear is 0), fitting a curvature
 * to a target middle value, and how inserting a point or scaling the peak rewrites the stored
 * points. Each curve is built by a helper that sets only linear and points, so every test sees
 * exactly the points it lists. Points are braced as time, value, curvature, matching the t, v and
 * c fields the insert tests read back.
 */
#include "EnvelopeSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
// The points go in exactly as listed and in that order; pts is moved in, not copied.
EnvelopeCurve curveOf (int linear, std::vector<CurvePoint> pts)
{
    EnvelopeCurve c;
    c.linear = linear;
    c.points = std::move (pts);
    return c;
}

float chordAt (float x, float t0, float y0, float t1, float y1)
{
    return y0 + (x - t0) / (t1 - t0) * (y1 - y0);
}
} // namespace

TEST (CurveShape, EndsAndBendDirection)
{
    // Both signs, zero, and 5e-5 just under the straightness guard; every k must still map 0 to 0
    // and 1 to 1.
    for (float k : { -6.0f, -1.0f, 0.0f, 5.0e-5f, 2.0f, 6.0f })
    {
        EXPECT_FLOAT_EQ (curveShape (0.0f, k), 0.0f) << k;
        EXPECT_FLOAT_EQ (curveShape (1.0f, k), 1.0f) << k;
    }
    EXPECT_EQ (curveShape (0.3f, 5.0e-5f), 0.3f); // below the 1e-4 guard: straight
    EXPECT_LT (curveShape (0.5f, 3.0f), 0.5f);    // k > 0: slow start
    // k < 0 bends the other way: a fast start, so the middle lies above the diagonal.
    EXPECT_GT (curveShape (0.5f, -3.0f), 0.5f);
}

TEST (ValueAt, EmptyAndSinglePointCurves)
{
    // With linear 0 an empty curve reads 50 everywhere, while with linear 1 it reads 0.
    const auto emptyPitch = curveOf (0, {});
    const auto emptyPlain = curveOf (1, {});
    // A single point gives its value at every x, whatever its time or curvature.
    const auto single = curveOf (1, { { 0.4f, 0.7f, 0.9f } });
    for (float x : { -1.0f, 0.0f, 0.4f, 0.5f, 3.0f })
    {
        EXPECT_EQ (emptyPitch.valueAt (x), 50.0f);
        EXPECT_EQ (emptyPlain.valueAt (x), 0.0f);
        EXPECT_EQ (single.valueAt (x), 0.7f);
    }
}

TEST (ValueAt, EndsReturnStoredValuesWithoutLogConversion)
{
    const auto pitch = curveOf (0, { { 0.0f, 0.5f, 0.0f }, { 1.0f, 100.0f, 0.0f } });
    // Before the start and at the ends, the stored values come back as they are, even the 0.5
    // below the 1 Hz floor.
    EXPECT_EQ (pitch.valueAt (-0.5f), 0.5f);
    EXPECT_EQ (pitch.valueAt (0.0f), 0.5f);
    EXPECT_EQ (pitch.valueAt (2.0f), 100.0f);
    // Inside the segment the 0.5 Hz end counts as 1 Hz: ln 1 = 0 to ln 100, halfway = 10 Hz.
    EXPECT_NEAR (pitch.valueAt (0.5f), 10.0f, 1.0e-3f);
}

// One expected reading: which default curve by name, the position, the expected value and the
// allowed error.
struct WorkedValue
{
    const char* curve;
    float x;
    float expected;
    float tolerance;
};

// Gives gtest a readable description of a parameter instead of a byte dump.
static void PrintTo (const WorkedValue& w, std::ostream* os)
{
    *os << w.curve << " at " << w.x;
}

class DefaultCurveValues : public ::testing::TestWithParam<WorkedValue>
{};

TEST_P (DefaultCurveValues, MatchWorkedValues)
{
    const auto& w = GetParam();
    const std::string name = w.curve;
    // Any name other than "pitch" or "amp" selects the click amplitude curve.
    const auto curve = name == "pitch" ? makeDefaultPitchCurve()
                       : name == "amp" ? makeDefaultAmpCurve()
                                       : makeDefaultClickAmpCurve();
    EXPECT_NEAR (curve.valueAt (w.x), w.expected, w.tolerance) << name << " at " << w.x;
}

// 0.06 is the middle pitch point's time, so 140 is its stored value. A zero tolerance at 0.22 and
// 0.9 demands exactly 50 there. Names append the index, so repeated curve names stay unique.
INSTANTIATE_TEST_SUITE_P (
    Defaults, DefaultCurveValues,
    ::testing::Values (WorkedValue { "pitch", 0.03f, 197.9f, 0.1f }, WorkedValue { "pitch", 0.14f, 65.3f, 0.1f },
                       WorkedValue { "pitch", 0.06f, 140.0f, 1.0e-3f }, WorkedValue { "pitch", 0.22f, 50.0f, 0.0f },
                       WorkedValue { "pitch", 0.9f, 50.0f, 0.0f }, WorkedValue { "amp", 0.275f, 0.785f, 5.0e-4f },
                       WorkedValue { "amp", 0.775f, 0.604f, 5.0e-4f },
                       WorkedValue { "clickAmp", 0.04f, 0.858f, 5.0e-4f }),
    [] (const auto& testInfo) { return std::string (testInfo.param.curve) + "_" + std::to_string (testInfo.index); });

// The first default pitch segment runs from 1200 at 0 to 140 at 0.06. The test requires it to lie
// strictly under the straight line between those logs at every 5 ms step, so its curvature must
// bend it downward in the log domain.
TEST (ValueAt, DefaultPitchFirstSegmentBowsBelowLogChord)
{
    const auto pitch = makeDefaultPitchCurve();
    // The loop stops before 0.06, where the curve meets the chord and a strict less-than would
    // fail.
    for (float x = 0.005f; x < 0.06f; x += 0.005f)
    {
        const float chord = chordAt (x, 0.0f, std::log (1200.0f), 0.06f, std::log (140.0f));
        EXPECT_LT (std::log (pitch.valueAt (x)), chord) << x;
    }
}

TEST (ValueAt, EqualTimesMakeAStep)
{
    // Interior step at 0.5 from 0.2 to 0.8.
    const auto step =
        curveOf (1, { { 0.0f, 0.0f, 0.0f }, { 0.5f, 0.2f, 0.0f }, { 0.5f, 0.8f, 0.0f }, { 1.0f, 1.0f, 0.0f } });
    EXPECT_FLOAT_EQ (step.valueAt (0.5f), 0.2f);         // from the segment ending at the earlier point
    EXPECT_NEAR (step.valueAt (0.5001f), 0.8f, 1.0e-3f); // from the segment starting at the later one
    EXPECT_FLOAT_EQ (step.valueAt (0.25f), 0.1f);

    // A duplicate time at the end reads the later point's value at 1.0; a duplicate at the start
    // reads the earlier point's value at 0.
    const auto atEnd = curveOf (1, { { 0.0f, 0.0f, 0.0f }, { 1.0f, 0.3f, 0.0f }, { 1.0f, 0.6f, 0.0f } });
    EXPECT_EQ (atEnd.valueAt (1.0f), 0.6f);
    const auto atStart = curveOf (1, { { 0.0f, 0.3f, 0.0f }, { 0.0f, 0.6f, 0.0f }, { 1.0f, 1.0f, 0.0f } });
    EXPECT_EQ (atStart.valueAt (0.0f), 0.3f);

    // A direct evaluation of the zero-length segment divides by the 1e-6 floor.
    EXPECT_FLOAT_EQ (step.evaluateSegment (1, 0.5f), 0.2f);
    // One floor-width past the start, the segment's fraction reaches 1, giving the later point's
    // value.
    EXPECT_FLOAT_EQ (step.evaluateSegment (1, 0.5f + 1.0e-6f), 0.8f);
}

TEST (EvaluateSegment, CurvatureSignIsTheSameForRisingAndFallingSegments)
{
    struct Case
    {
        float y0, y1, c;
        bool above;
    };
    // Positive c puts the middle above the chord's 0.5 whether the segment rises or falls, and
    // negative c puts it below. On a fall, above means a slow start; on a rise, above means a fast
    // start.
    const Case cases[] = { { 0.0f, 1.0f, 0.5f, true },
                           { 1.0f, 0.0f, 0.5f, true },
                           { 0.0f, 1.0f, -0.5f, false },
                           { 1.0f, 0.0f, -0.5f, false } };
    for (const auto& k : cases)
    {
        const auto curve = curveOf (1, { { 0.0f, k.y0, k.c }, { 1.0f, k.y1, 0.0f } });
        const float mid = curve.valueAt (0.5f);
        EXPECT_EQ (mid > 0.5f, k.above) << k.y0 << "->" << k.y1 << " c=" << k.c;
    }

    // |c| = 1 on a falling segment: 4.74 % or 95.26 % of the fall at the middle.
    EXPECT_NEAR (curveOf (1, { { 0, 1, 1 }, { 1, 0, 0 } }).valueAt (0.5f), 1.0f - 0.0474f, 1.0e-4f);
    // The mirror case: c = -1 drops 95.26 % of the way by the middle.
    EXPECT_NEAR (curveOf (1, { { 0, 1, -1 }, { 1, 0, 0 } }).valueAt (0.5f), 1.0f - 0.9526f, 1.0e-4f);

    // Equal ends stay flat whatever c.
    const auto flat = curveOf (1, { { 0, 0.4f, 0.9f }, { 1, 0.4f, 0 } });
    // Float steps of 0.1 may overshoot 1.0 and end one step early; the flat value holds either
    // way.
    for (float x = 0.0f; x <= 1.0f; x += 0.1f)
        EXPECT_FLOAT_EQ (flat.valueAt (x), 0.4f);
}

TEST (FitSegmentCurvature, TargetsAndLimits)
{
    const auto falling = curveOf (1, { { 0, 1, 0 }, { 1, 0, 0 } });
    const auto rising = curveOf (1, { { 0, 0, 0 }, { 1, 1, 0 } });
    const auto flat = curveOf (1, { { 0, 0.5f, 0 }, { 1, 0.5f, 0 } });

    // A flat segment has no curvature that can move its middle, so the fit returns 0.
    EXPECT_EQ (flat.fitSegmentCurvature (0, 0.9f), 0.0f);
    for (const auto* seg : { &falling, &rising })
    {
        // The target is an absolute middle value, and c's sign raises or lowers the middle in both
        // directions. So 0.9 gives the same +0.732 on a fall as on a rise.
        EXPECT_NEAR (seg->fitSegmentCurvature (0, 0.9f), 0.732f, 1.0e-3f);
        EXPECT_NEAR (seg->fitSegmentCurvature (0, 0.1f), -0.732f, 1.0e-3f);
        EXPECT_LT (std::abs (seg->fitSegmentCurvature (0, 0.5f)), 1.0e-4f);
        // Targets outside the open range (0, 1), including the end values themselves, must come
        // out with a magnitude between 0.99 and 1.
        for (float target : { -3.0f, 0.0f, 1.0f, 4.0f })
        {
            const float c = seg->fitSegmentCurvature (0, target);
            EXPECT_LE (std::abs (c), 1.0f);
            EXPECT_GT (std::abs (c), 0.99f) << target;
        }
    }
    // The fitted curvature really passes through the target at the middle.
    auto fitted = falling;
    // Round trip: putting the fitted c back must make the middle read the target.
    fitted.points[0].c = falling.fitSegmentCurvature (0, 0.8f);
    EXPECT_NEAR (fitted.valueAt (0.5f), 0.8f, 1.0e-4f);
}

TEST (InsertPoint, EndsAndEmptyCurves)
{
    auto amp = makeDefaultAmpCurve();
    // A position past 1 is expected to be stored at 1.0, appended as index 3 with value 0.
    EXPECT_EQ (amp.insertPoint (1.3f), 3);
    ASSERT_EQ (amp.points.size(), 4u);
    EXPECT_EQ (amp.points[3].t, 1.0f);
    EXPECT_EQ (amp.points[3].v, 0.0f);

    auto amp2 = makeDefaultAmpCurve();
    // Inserting at the first point's time puts the new point in front, copying the start value
    // 0.85.
    EXPECT_EQ (amp2.insertPoint (0.0f), 0);
    EXPECT_EQ (amp2.points[0].t, 0.0f);
    EXPECT_EQ (amp2.points[0].v, 0.85f);
    EXPECT_EQ (amp2.points[0].c, 0.0f); // a new first segment starts straight
    EXPECT_EQ (amp2.points[1].v, 0.85f);

    auto emptyPitch = curveOf (0, {});
    // An empty pitch curve gets its empty reading, 50, at the given time.
    EXPECT_EQ (emptyPitch.insertPoint (0.4f), 0);
    ASSERT_EQ (emptyPitch.points.size(), 1u);
    EXPECT_EQ (emptyPitch.points[0].t, 0.4f);
    EXPECT_EQ (emptyPitch.points[0].v, 50.0f);

    auto single = curveOf (1, { { 0.5f, 0.3f, 0.4f } });
    // Before the lone point the new point takes index 0; after it, the last index, with the lone
    // value 0.3 copied.
    EXPECT_EQ (single.insertPoint (0.2f), 0);
    EXPECT_EQ (single.insertPoint (0.9f), 2);
    EXPECT_EQ (single.points[2].v, 0.3f);
}

TEST (InsertPoint, AppendedPointGivesOldLastCurvatureEffect)
{
    auto curve = curveOf (1, { { 0.0f, 0.0f, 0.0f }, { 0.5f, 1.0f, 0.8f } });
    EXPECT_EQ (curve.insertPoint (1.0f), 2);
    curve.points[2].v = 0.0f;                // make the new last segment fall
    // The old last point's c = 0.8 carries over to the appended segment.
    EXPECT_GT (curve.valueAt (0.75f), 0.5f); // the old last point's c = 0.8 now bows it above the chord
}

TEST (InsertPoint, StraightSegmentKeepsEveryValue)
{
    // Log-interpolated, so straightness is in log space. The tolerance is relative because the
    // values span 1000 to 40.
    auto curve = curveOf (0, { { 0.0f, 1000.0f, 0.0f }, { 0.5f, 100.0f, 0.0f }, { 1.0f, 40.0f, 0.0f } });
    const auto before = curve;
    EXPECT_EQ (curve.insertPoint (0.2f), 1);
    // Splitting a straight segment must leave both halves straight.
    EXPECT_EQ (curve.points[1].c, 0.0f);
    EXPECT_EQ (curve.points[0].c, 0.0f);
    for (float x = 0.0f; x <= 1.0f; x += 0.01f)
        EXPECT_NEAR (curve.valueAt (x), before.valueAt (x), before.valueAt (x) * 1.0e-5f) << x;
}

TEST (InsertPoint, CurvedSegmentKeepsHalfMiddlesAndShape)
{
    for (float c : { -0.8f, -0.3f, 0.4f, 0.9f })
    {
        for (float x : { 0.3f, 0.5f, 0.62f })
        {
            // The curve is rebuilt for each case, so every insertion starts from the same single
            // segment.
            auto curve = curveOf (1, { { 0.0f, 0.9f, c }, { 1.0f, 0.1f, 0.0f } });
            const auto before = curve;
            ASSERT_EQ (curve.insertPoint (x), 1);
            // The new point takes the old curve's value at x, so the curve is unchanged at the
            // split.
            EXPECT_FLOAT_EQ (curve.points[1].v, before.valueAt (x));
            // Each half's middle must stay within 2e-3 of the old curve, and the whole curve
            // within 0.05.
            EXPECT_NEAR (curve.valueAt (x * 0.5f), before.valueAt (x * 0.5f), 2.0e-3f) << c << " " << x;
            EXPECT_NEAR (curve.valueAt ((x + 1.0f) * 0.5f), before.valueAt ((x + 1.0f) * 0.5f), 2.0e-3f);
            for (float y = 0.0f; y <= 1.0f; y += 0.05f)
                EXPECT_NEAR (curve.valueAt (y), before.valueAt (y), 0.05f) << c << " " << x << " " << y;
        }
    }
}

TEST (InsertPoint, TinyCurvatureIsDropped)
{
    // A curvature of 5e-5 is below the 1e-4 guard, so both halves must come out exactly straight.
    auto curve = curveOf (1, { { 0.0f, 1.0f, 5.0e-5f }, { 1.0f, 0.0f, 0.0f } });
    curve.insertPoint (0.5f);
    EXPECT_EQ (curve.points[0].c, 0.0f);
    EXPECT_EQ (curve.points[1].c, 0.0f);
}

TEST (ScaleCurvePeak, Cases)
{
    // The peak 0.4 scaled to 0.5 gives a factor of 1.25: 0.2 becomes 0.25, 0.4 becomes 0.5, and c
    // is left alone.
    auto a = curveOf (1, { { 0, 0.2f, 0.3f }, { 1, 0.4f, 0 } });
    a.scaleCurvePeak (0.5f);
    EXPECT_FLOAT_EQ (a.points[0].v, 0.25f);
    EXPECT_FLOAT_EQ (a.points[1].v, 0.5f);
    EXPECT_EQ (a.points[0].c, 0.3f);

    auto zeros = makeConstantCurve (0.0f);
    // An all-zero curve has no peak to scale, so every value is set to the target.
    zeros.scaleCurvePeak (0.5f);
    EXPECT_EQ (zeros.points[0].v, 0.5f);
    EXPECT_EQ (zeros.points[1].v, 0.5f);

    auto zeros2 = makeConstantCurve (0.0f);
    // A target of 1.7 is expected to be capped at 1.
    zeros2.scaleCurvePeak (1.7f);
    EXPECT_EQ (zeros2.points[0].v, 1.0f);

    auto empty = curveOf (1, {});
    empty.scaleCurvePeak (0.5f);
    EXPECT_TRUE (empty.points.empty());
}

TEST (DefaultSet, HoldsTheFiveDefaultCurves)
{
    const EnvelopeSet set;
    EXPECT_EQ (set.pitch.linear, 0);
    EXPECT_EQ (set.amp.linear, 1);
    ASSERT_EQ (set.pitch.points.size(), 3u);
    EXPECT_EQ (set.pitch.points[1].t, 0.06f);
    EXPECT_EQ (set.pitch.points[1].c, -0.35f);
    EXPECT_EQ (set.dist.points[0].v, 1.0f);
    EXPECT_EQ (set.harm.points[1].v, 0.0f);
    EXPECT_EQ (set.clickAmp.points[0].c, 0.6f);
    EXPECT_TRUE (set.phaseLockPlan.empty());
}
