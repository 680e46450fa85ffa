#include "BoomwrightProcessor.h"
#include "ParameterIDs.h"

#include <algorithm>
#include <cmath>

namespace
{
float curvePeak (const EnvelopeCurve& curve)
{
    float peak = 0.0f;
    for (const auto& p : curve.points)
        peak = std::max (peak, p.v);
    return peak;
}

enum class CurveRole
{
    pitch,
    fade,
    mix
};

// Moves a curve's point times so that every point keeps its time in milliseconds after the kick
// length changed; stretch = old length / new length.
void relayCurve (EnvelopeCurve& curve, CurveRole role, float stretch)
{
    auto& pts = curve.points;
    const auto n = (int) pts.size();
    if (n < 2)
        return;

    float endValue = 0.0f;
    if (role == CurveRole::fade)
        endValue = pts.back().v;
    else if (role == CurveRole::mix)
        endValue = curve.valueAt (std::min (1.0f / stretch, 1.0f));

    pts[0].t = 0.0f;

    if (role == CurveRole::pitch)
    {
        // A pitch sweep keeps its speed; its last point may now lie beyond the kick's end.
        for (int j = 1; j < n; ++j)
            pts[(size_t) j].t = std::max (stretch * pts[(size_t) j].t, 0.0005f);
    }
    else
    {
        pts.back().t = 1.0f;
        pts.back().v = endValue;

        // Points that would fall beyond the new end are packed just before it, in their order.
        for (int j = 1; j < n - 1; ++j)
        {
            const float d = stretch * pts[(size_t) j].t;
            pts[(size_t) j].t = d < 0.0005f ? 0.0005f : std::min (1.0f - (float) (n - j) * 0.0005f, d);
        }
    }

    std::stable_sort (pts.begin(), pts.end(), [] (const CurvePoint& a, const CurvePoint& b) { return a.t < b.t; });
}
} // namespace

void BoomwrightProcessor::publishEnvelopes (EnvelopeSet&& set)
{
    const juce::ScopedLock workLock (messageThreadWorkLock);
    const float lengthSeconds = std::max (getKickParams().length * 0.001f, 0.01f);
    set.pitch.computePhaseLockSegments (lengthSeconds, currentSampleRate, set.phaseLockPlan);

    const float harmPeak = curvePeak (set.harm);
    const float distPeak = curvePeak (set.dist);

    std::shared_ptr<const EnvelopeSet> snapshot = std::make_shared<const EnvelopeSet> (std::move (set));

    {
        const juce::SpinLock::ScopedLockType hold (publishedEnvelopes.lock);
        std::swap (publishedEnvelopes.envelopes, snapshot);
    }

    // The audio thread may still render with the superseded snapshot: it is freed here, or by a
    // later publish or timer tick, once the audio thread has let go of it.
    retiredObjects.retire (std::move (snapshot));
    retiredObjects.releaseUnused();

    // Publishing moves the knobs to the curves' peaks.
    if (std::abs (readRawParameter (ParameterIDs::oscHarm) - harmPeak) > 0.0001f)
        setParameterPlain (ParameterIDs::oscHarm, harmPeak);

    if (std::abs (readRawParameter (ParameterIDs::distMix) - distPeak) > 0.0001f)
        setParameterPlain (ParameterIDs::distMix, distPeak);
}

void BoomwrightProcessor::parameterChanged (const juce::String&, float)
{
    if (juce::Thread::getCurrentThreadId() == messageThreadId.load (std::memory_order_relaxed))
        triggerAsyncUpdate();
    else
        parameterChangePending.store (true, std::memory_order_release);
}

void BoomwrightProcessor::runMessageThreadChores()
{
    const juce::ScopedLock workLock (messageThreadWorkLock);
    messageThreadId.store (juce::Thread::getCurrentThreadId(), std::memory_order_relaxed);

    if (parameterChangePending.load (std::memory_order_acquire))
    {
        cancelPendingUpdate();
        handleAsyncUpdate();
    }

    retiredObjects.releaseUnused();
}

void BoomwrightProcessor::handleAsyncUpdate()
{
    const juce::ScopedLock workLock (messageThreadWorkLock);
    // This update reads the current values, so it also answers every change flagged so far
    // (the acquire makes those values visible here).
    parameterChangePending.exchange (false, std::memory_order_acquire);

    const float newLength = getKickParams().length;
    EnvelopeSet work = *publishedEnvelopes.getEnvelopeSnapshot();

    if (std::abs (newLength - lastLength) > 0.01f)
    {
        const float stretch = lastLength / std::max (newLength, 1.0f);
        relayCurve (work.pitch, CurveRole::pitch, stretch);
        relayCurve (work.amp, CurveRole::fade, stretch);
        relayCurve (work.clickAmp, CurveRole::fade, stretch);
        relayCurve (work.dist, CurveRole::mix, stretch);
        relayCurve (work.harm, CurveRole::mix, stretch);
        lastLength = newLength;
    }

    // Turning a knob reshapes its curve.
    const float harmonics = readRawParameter (ParameterIDs::oscHarm);
    if (std::abs (harmonics - curvePeak (work.harm)) > 0.0001f)
        work.harm.scaleCurvePeak (harmonics);

    const float distMix = readRawParameter (ParameterIDs::distMix);
    if (std::abs (distMix - curvePeak (work.dist)) > 0.0001f)
        work.dist.scaleCurvePeak (distMix);

    publishEnvelopes (std::move (work));
    ++changeCounter;
}
