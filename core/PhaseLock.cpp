#include "CurveSampler.h"
#include "EnvelopeSet.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

void EnvelopeCurve::computePhaseLockSegments (float lengthSeconds, double sampleRate, PhaseLockPlan& plan,
                                              std::vector<float>* phases) const
{
    plan.clear();
    if (phases != nullptr)
        phases->clear();

    float prev = 0.0f;
    double carry = 0.0; // phase in cycles of the corrected oscillator at the previous locked point
    const double samplesPerUnit = (double) lengthSeconds * sampleRate;

    // One sampler for the whole walk: the sample times only grow from one locked point to the next,
    // so its segment search never starts over (starting over per point made many locked points
    // cost the square of their number).
    CurveSampler sampler;
    sampler.begin (*this);

    for (const auto& point : points)
    {
        if (! point.lock || ! (point.t > prev))
            continue;

        const auto i0 = (int64_t) std::ceil ((double) prev * samplesPerUnit);
        const auto i1 = (int64_t) std::ceil ((double) point.t * samplesPerUnit);

        // Integrate the oscillator the way the renderer steps it: max(f, 1) / R per sample.
        double sum = 0.0;
        for (auto i = i0; i < i1; ++i)
        {
            const auto x = (float) ((double) i / samplesPerUnit);
            sum += std::max ((double) sampler.valueAt (x), 1.0) / sampleRate;
        }
        const double m = carry + sum;
        const double frac = m - std::floor (m);
        if (phases != nullptr)
            phases->push_back ((float) frac);

        // Shortest way to the target: d in -0.5..0.5, halves rounded away from zero.
        double d = (double) point.lp - frac;
        d -= std::round (d);

        const float duration = std::max ((point.t - prev) * lengthSeconds, 0.0001f);
        plan.push_back ({ prev, point.t, (float) (d / (double) duration) });

        prev = point.t;
        carry = m + d;
    }
}

void EnvelopeCurve::enablePhaseLock (int n, float lengthSeconds, double sampleRate)
{
    if (n < 0 || n >= (int) points.size())
        return;

    auto& target = points[(size_t) n];
    target.lock = true;
    target.lp = 0.0f;

    PhaseLockPlan plan;
    std::vector<float> reached;
    computePhaseLockSegments (lengthSeconds, sampleRate, plan, &reached);

    // Find point n's number among the counted locked points and fix the phase it already has.
    float prev = 0.0f;
    size_t counted = 0;
    for (int j = 0; j < (int) points.size(); ++j)
    {
        const auto& p = points[(size_t) j];
        if (! p.lock || ! (p.t > prev))
            continue;
        if (j == n)
        {
            if (reached.size() > counted)
                target.lp = reached[counted];
            return;
        }
        prev = p.t;
        ++counted;
    }
}

float phaseLockOffsetAt (const PhaseLockPlan& plan, float x) noexcept
{
    for (const auto& s : plan)
        if (s.tStart <= x && x < s.tEnd)
            return s.offsetHz;
    return 0.0f;
}

float PhaseLockCursor::offsetAt (const PhaseLockPlan& plan, float x) noexcept
{
    // A baked plan is ordered by time, so every segment before the cursor ends at or before x as
    // long as the one just before it does; otherwise (x went back, or another plan) start over.
    if (segment > plan.size() || (segment > 0 && ! (plan[segment - 1].tEnd <= x)))
        segment = 0;

    while (segment < plan.size() && plan[segment].tEnd <= x)
        ++segment;

    for (auto j = segment; j < plan.size(); ++j)
        if (plan[j].tStart <= x && x < plan[j].tEnd)
            return plan[j].offsetHz;
    return 0.0f;
}
