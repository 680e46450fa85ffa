#include "RestoredEnvelopes.h"
#include "StateKeys.h"
#include "StoredNumber.h"

#include <algorithm>
#include <cmath>

namespace
{
// True when every stored pitch value is a finite number of plausible size. Checked on the stored
// numbers themselves: reading them as floats would already have turned "nan" into 0. A missing value
// reads as 0, as the curve reader reads it.
bool holdsPlausiblePitches (const juce::ValueTree& node)
{
    for (const auto& point : node)
    {
        const auto value = readStoredNumber (point.getProperty ("v", 0.0));
        if (! value.has_value() || std::abs (*value) > maxRestoredPitchHz)
            return false;
    }
    return true;
}

void holdPointsInRange (EnvelopeCurve& curve, bool plainValues)
{
    // Holding times at an upper bound keeps their order.
    for (auto& p : curve.points)
    {
        p.t = std::min (p.t, maxRestoredPointTime);
        p.c = std::clamp (p.c, -1.0f, 1.0f);
        p.lp = std::clamp (p.lp, 0.0f, 1.0f);
        if (plainValues)
            p.v = std::clamp (p.v, 0.0f, 1.0f);
    }
}
} // namespace

EnvelopeSet readRestoredEnvelopes (const juce::ValueTree& envelopes)
{
    const auto child = [&envelopes] (const char* name) { return envelopes.getChildWithName (name); };

    EnvelopeSet set;
    const auto pitchNode = child (StateKeys::pitchCurve);
    set.pitch =
        holdsPlausiblePitches (pitchNode) ? readCurve (pitchNode, makeDefaultPitchCurve()) : makeDefaultPitchCurve();
    set.amp = readCurve (child (StateKeys::ampCurve), makeDefaultAmpCurve());
    set.clickAmp = readCurve (child (StateKeys::clickAmpCurve), makeDefaultClickAmpCurve());
    set.dist = readCurve (child (StateKeys::distCurve), makeConstantCurve (1.0f));
    set.harm = readCurve (child (StateKeys::harmCurve), makeConstantCurve (1.0f));

    holdPointsInRange (set.pitch, false);
    for (auto* curve : { &set.amp, &set.clickAmp, &set.dist, &set.harm })
        holdPointsInRange (*curve, true);

    return set;
}
