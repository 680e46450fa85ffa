#include "KickAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
Polyline line (std::initializer_list<PolylinePoint> points)
{
    return Polyline (points);
}

void expectSame (const Polyline& actual, const Polyline& expected)
{
    ASSERT_EQ (actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
    {
        EXPECT_EQ (actual[i].x, expected[i].x) << "point " << i;
        EXPECT_EQ (actual[i].y, expected[i].y) << "point " << i;
    }
}

size_t keptAt (const Polyline& p, float tolerance)
{
    std::vector<std::uint8_t> keep (p.size(), 0);
    keep.front() = keep.back() = 1;
    simplifyPolylineStep (p, 0, (int) p.size() - 1, tolerance, keep);
    size_t n = 0;
    for (auto k : keep)
        n += k;
    return n;
}

// The textbook recursive form, as an independent reference for the flags.
void referenceStep (const Polyline& p, int a, int b, float e, std::vector<std::uint8_t>& keep)
{
    while (b > a + 1)
    {
        const float dx = p[(size_t) b].x - p[(size_t) a].x, dy = p[(size_t) b].y - p[(size_t) a].y;
        const float len = std::sqrt (dx * dx + dy * dy);
        float best = -1.0f;
        int k = a + 1;
        for (int i = a + 1; i < b; ++i)
        {
            const auto q = p[(size_t) i];
            const float d = len < 1.0e-9f ? std::sqrt ((q.x - p[(size_t) a].x) * (q.x - p[(size_t) a].x) +
                                                       (q.y - p[(size_t) a].y) * (q.y - p[(size_t) a].y))
                                          : std::abs (dy * q.x - dx * q.y + p[(size_t) b].x * p[(size_t) a].y -
                                                      p[(size_t) b].y * p[(size_t) a].x) /
                                                len;
            if (d > best)
            {
                best = d;
                k = i;
            }
        }
        if (best <= e)
            return;
        keep[(size_t) k] = 1;
        referenceStep (p, a, k, e, keep);
        a = k;
    }
}
} // namespace

TEST (SimplifyPolyline, ShortPolylinesComeBackUnchanged)
{
    expectSame (simplifyPolyline ({}, 0.1f, 0), {});
    expectSame (simplifyPolyline (line ({ { 0, 5 } }), 0.1f, 0), line ({ { 0, 5 } }));
    expectSame (simplifyPolyline (line ({ { 0, 5 }, { 1, 7 } }), 0.1f, 1), line ({ { 0, 5 }, { 1, 7 } }));
}

TEST (SimplifyPolyline, CollinearPointsReduceToTheEnds)
{
    expectSame (simplifyPolyline (line ({ { 0, 0 }, { 1, 1 }, { 2, 2 } }), 0.0f, 10), line ({ { 0, 0 }, { 2, 2 } }));
    expectSame (simplifyPolyline (line ({ { 0, 3 }, { 0.25f, 3 }, { 0.5f, 3 }, { 1, 3 } }), 0.001f, 10),
                line ({ { 0, 3 }, { 1, 3 } }));
}

TEST (SimplifyPolyline, WideningTolerancesUntilTheLimitHolds)
{
    const auto tent = line ({ { 0, 0 }, { 1, 0.1f }, { 2, 0 } });
    // The middle point lies 0.1 from the chord: kept at 0.05 ...
    expectSame (simplifyPolyline (tent, 0.05f, 3), tent);
    // ... and with at most two points, the attempts at 0.05 and 0.08 keep three, 0.128 keeps two.
    EXPECT_EQ (keptAt (tent, 0.05f), 3u);
    EXPECT_EQ (keptAt (tent, 0.05f * 1.6f), 3u);
    EXPECT_EQ (keptAt (tent, 0.05f * 1.6f * 1.6f), 2u);
    expectSame (simplifyPolyline (tent, 0.05f, 2), line ({ { 0, 0 }, { 2, 0 } }));

    // Exactly at the tolerance a point is dropped: only a larger distance keeps it.
    EXPECT_EQ (keptAt (line ({ { 0, 0 }, { 1, 0.5f }, { 2, 0 } }), 0.5f), 2u);
}

TEST (SimplifyPolyline, TwelveAttemptsThenOnlyTheEnds)
{
    // A zig-zag of +-1 about a flat line needs a tolerance of 1, beyond 0.01 * 1.6^11 ~ 0.176.
    Polyline zigzag;
    for (int i = 0; i < 40; ++i)
        zigzag.push_back ({ (float) i, (i % 2 == 0) ? 0.0f : 1.0f });
    expectSame (simplifyPolyline (zigzag, 0.01f, 10), line ({ zigzag.front(), zigzag.back() }));

    // With room for every point the first attempt already succeeds and keeps them all.
    expectSame (simplifyPolyline (zigzag, 0.01f, 40), zigzag);

    // A limit below two still leaves the two ends.
    expectSame (simplifyPolyline (line ({ { 0, 0 }, { 1, 0.1f }, { 2, 0 } }), 0.05f, 0), line ({ { 0, 0 }, { 2, 0 } }));
}

TEST (SimplifyPolyline, TheTwelfthAttemptStillCounts)
{
    // (2, 0) lies 0.9998 from the chord (1, 100)-(3, 0): only the twelfth tolerance,
    // 0.00569 x 1.6^11 = 1.0010, drops it (the eleventh is 0.6256).
    const auto p = line ({ { 0, 0 }, { 1, 100 }, { 2, 0 }, { 3, 0 } });
    expectSame (simplifyPolyline (p, 0.00569f, 3), line ({ { 0, 0 }, { 1, 100 }, { 3, 0 } }));
}

TEST (SimplifyPolyline, AttemptsWidenByOnePointSixUntilTheLimitHolds)
{
    juce::Random random (5);
    for (int round = 0; round < 200; ++round)
    {
        Polyline p;
        float x = 0.0f;
        const int n = 3 + random.nextInt (60);
        for (int i = 0; i < n; ++i)
            p.push_back ({ x += 0.01f + random.nextFloat(), random.nextFloat() * 4.0f });
        const float e = 0.001f + random.nextFloat() * 0.05f;
        const int limit = 2 + random.nextInt (n);

        // The attempts written out: e, 1.6 e, 1.6^2 e, ... 1.6^11 e; else the two ends.
        Polyline expected { p.front(), p.back() };
        float tolerance = e;
        for (int attempt = 0; attempt < 12; ++attempt, tolerance *= 1.6f)
        {
            std::vector<std::uint8_t> keep (p.size(), 0);
            keep.front() = keep.back() = 1;
            referenceStep (p, 0, n - 1, tolerance, keep);
            Polyline kept;
            for (int i = 0; i < n; ++i)
                if (keep[(size_t) i] != 0)
                    kept.push_back (p[(size_t) i]);
            if ((int) kept.size() <= limit)
            {
                expected = kept;
                break;
            }
        }
        expectSame (simplifyPolyline (p, e, limit), expected);
        if (HasFailure())
            FAIL() << "round " << round;
    }
}

TEST (SimplifyPolylineStep, EqualDistancesKeepTheEarlierPoint)
{
    // Points 1 and 2 are both 1 from the chord; 1 wins, and 2 then lies 0.447 from (1,1)-(3,0).
    const auto p = line ({ { 0, 0 }, { 1, 1 }, { 2, 1 }, { 3, 0 } });
    expectSame (simplifyPolyline (p, 0.9f, 10), line ({ { 0, 0 }, { 1, 1 }, { 3, 0 } }));

    // Mirrored in time, the earlier of the tied pair is again the one kept.
    const auto q = line ({ { 0, 0 }, { 1, -1 }, { 2, -1 }, { 3, 0 } });
    expectSame (simplifyPolyline (q, 0.9f, 10), line ({ { 0, 0 }, { 1, -1 }, { 3, 0 } }));
}

TEST (SimplifyPolylineStep, DistancesArePerpendicularToTheChordOrFromItsStart)
{
    // (1, 1) lies on the chord from (0, 0) to (2, 2).
    EXPECT_EQ (keptAt (line ({ { 0, 0 }, { 1, 1 }, { 2, 2 } }), 0.0f), 2u);
    // (1, 0) lies 0.7071 from the line through (0,0) and (2,2).
    EXPECT_EQ (keptAt (line ({ { 0, 0 }, { 1, 0 }, { 2, 2 } }), 0.70f), 3u);
    EXPECT_EQ (keptAt (line ({ { 0, 0 }, { 1, 0 }, { 2, 2 } }), 0.71f), 2u);
    // A closed polyline has no chord: the distance is the one from the first point (sqrt 5).
    EXPECT_EQ (keptAt (line ({ { 0, 0 }, { 1, 2 }, { 0, 0 } }), 2.2f), 3u);
    EXPECT_EQ (keptAt (line ({ { 0, 0 }, { 1, 2 }, { 0, 0 } }), 2.3f), 2u);
}

TEST (SimplifyPolylineStep, FlagsOnlyInsideTheStretchAndMatchesTheRecursiveForm)
{
    juce::Random random (99);
    for (int round = 0; round < 50; ++round)
    {
        Polyline p;
        float x = 0.0f;
        const int n = 3 + random.nextInt (200);
        for (int i = 0; i < n; ++i)
            p.push_back ({ x += random.nextFloat(), random.nextFloat() * 2.0f - 1.0f });

        const int a = random.nextInt (n / 2), b = n - 1 - random.nextInt (n / 2);
        const float e = random.nextFloat() * 0.5f;
        std::vector<std::uint8_t> keep (p.size(), 0), expected (p.size(), 0);
        simplifyPolylineStep (p, a, b, e, keep);
        referenceStep (p, a, b, e, expected);
        EXPECT_EQ (keep, expected) << "round " << round;
        for (int i = 0; i < n; ++i)
            if (i <= a || i >= b)
            {
                EXPECT_EQ (keep[(size_t) i], 0) << "index " << i;
            }
    }
}

TEST (SimplifyPolyline, LongCurvesAndBadValuesFinish)
{
    // A quarter million points of a steep exponential: splits pile up near one end.
    Polyline steep;
    for (int i = 0; i < 250000; ++i)
        steep.push_back ({ (float) i / 250000.0f, std::exp2 (60.0f * (float) i / 250000.0f) });
    const auto simplified = simplifyPolyline (steep, 1.0e-3f, 48);
    EXPECT_GE (simplified.size(), 2u);
    EXPECT_LE (simplified.size(), 48u);

    Polyline bad { { 0, 0 }, { NAN, 1 }, { 1, INFINITY }, { 2, 0 } };
    EXPECT_LE (simplifyPolyline (bad, 0.1f, 2).size(), 4u);

    // Out-of-range stretches are ignored rather than read past the end.
    std::vector<std::uint8_t> keep (3, 0);
    simplifyPolylineStep (line ({ { 0, 0 }, { 1, 5 }, { 2, 0 } }), -1, 7, 0.1f, keep);
    EXPECT_EQ (keep, std::vector<std::uint8_t> (3, 0));
}
