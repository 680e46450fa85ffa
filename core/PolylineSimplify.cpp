/*
 * Simplifies a polyline with the Douglas-Peucker method, keeping only the points that lie farther
 * than a tolerance from the chord between already kept points. simplifyPolylineStep marks the kept
 * points in a flag vector, and simplifyPolyline resets those flags and runs it again with a looser
 * tolerance until the result fits a point budget.
 */
#include "KickAnalysis.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

// Marks kept interior points of first..last in keep and never clears a flag; it does nothing when
// the range or the size of keep does not fit the polyline.
void simplifyPolylineStep (const Polyline& polyline, int first, int last, float tolerance,
                           std::vector<std::uint8_t>& keep)
{
    const int count = (int) polyline.size();
    if (first < 0 || last >= count || (int) keep.size() < count)
        return;

    // An explicit stack instead of recursion: a long curved polyline can split at its last
    // interior point every time, which would recurse once per point. The flags set are the same.
    std::vector<std::pair<int, int>> pending { { first, last } };

    while (! pending.empty())
    {
        auto [a, b] = pending.back();
        pending.pop_back();

        // The right part (k, b) is refined in place by moving a to k, while the left part (a, k)
        // waits on the stack.
        while (b > a + 1)
        {
            const auto pa = polyline[(size_t) a];
            const auto pb = polyline[(size_t) b];
            const float dx = pb.x - pa.x;
            const float dy = pb.y - pa.y;
            const float length = std::sqrt (dx * dx + dy * dy);

            // Strictly greater keeps the earliest of equal distances; NaN distances never win.
            float largest = -std::numeric_limits<float>::infinity();
            int k = a + 1;
            for (int i = a + 1; i < b; ++i)
            {
                const auto p = polyline[(size_t) i];
                // This is the perpendicular distance from p to the infinite line through pa and
                // pb; when the two ends almost coincide, the distance to pa is used instead.
                const float d = length < 1.0e-9f ? std::sqrt ((p.x - pa.x) * (p.x - pa.x) + (p.y - pa.y) * (p.y - pa.y))
                                                 : std::abs (dy * p.x - dx * p.y + pb.x * pa.y - pb.y * pa.x) / length;
                if (d > largest)
                {
                    largest = d;
                    k = i;
                }
            }

            // A NaN tolerance also stops the split here, so only the endpoints get kept.
            if (! (largest > tolerance))
                break;

            keep[(size_t) k] = 1;
            pending.push_back ({ a, k });
            a = k;
        }
    }
}

Polyline simplifyPolyline (const Polyline& polyline, float tolerance, int maxPoints)
{
    const int count = (int) polyline.size();
    if (count <= 2)
        return polyline;

    std::vector<std::uint8_t> keep ((size_t) count);
    Polyline kept;
    kept.reserve ((size_t) count);

    float attemptTolerance = tolerance;
    // The tolerance grows by 1.6 on each of the 12 attempts, so the last one is about 176 times
    // the first (0.01 becomes about 1.76).
    for (int attempt = 0; attempt < 12; ++attempt, attemptTolerance *= 1.6f)
    {
        std::fill (keep.begin(), keep.end(), std::uint8_t { 0 });
        keep.front() = 1;
        keep.back() = 1;
        simplifyPolylineStep (polyline, 0, count - 1, attemptTolerance, keep);

        kept.clear();
        for (int i = 0; i < count; ++i)
            if (keep[(size_t) i] != 0)
                kept.push_back (polyline[(size_t) i]);

        if ((int) kept.size() <= maxPoints)
            return kept;
    }

    // When no attempt fits, only the two endpoints are returned, so with a maxPoints below 2 the
    // result still has two points.
    return { polyline.front(), polyline.back() };
}
