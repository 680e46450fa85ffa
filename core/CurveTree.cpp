#include "EnvelopeSet.h"
#include "StoredNumber.h"

#include <algorithm>
#include <cmath>
#include <limits>

juce::ValueTree EnvelopeCurve::writeCurve (const juce::Identifier& type) const
{
    juce::ValueTree node (type);
    node.setProperty ("kind", linear == 0 ? "pitch" : "amp", nullptr);

    for (const auto& p : points)
    {
        juce::ValueTree pt ("pt");
        pt.setProperty ("t", (double) p.t, nullptr);
        pt.setProperty ("v", (double) p.v, nullptr);
        pt.setProperty ("c", (double) p.c, nullptr);
        if (p.lock)
        {
            pt.setProperty ("lock", 1, nullptr);
            pt.setProperty ("lp", (double) p.lp, nullptr);
        }
        node.appendChild (pt, nullptr);
    }
    return node;
}

// A stored number, 0 when absent. Text that is not a finite number ("nan", "inf", "1e9999999999")
// also reads as 0: a NaN time would break the ordering the sort and every evaluation rely on. A
// number beyond float range is held at its edge, since narrowing it would be undefined.
static float readNumber (const juce::ValueTree& node, const juce::Identifier& key)
{
    constexpr double largest = std::numeric_limits<float>::max();
    const auto value = readStoredNumber (node.getProperty (key)).value_or (0.0);
    return (float) std::clamp (value, -largest, largest);
}

EnvelopeCurve readCurve (const juce::ValueTree& node, const EnvelopeCurve& defaultCurve)
{
    if (! node.isValid() || node.getNumChildren() < 2)
        return defaultCurve;

    EnvelopeCurve curve;
    curve.linear = defaultCurve.linear; // "kind" is informational only
    curve.points.reserve ((size_t) node.getNumChildren());

    for (const auto& child : node)
    {
        CurvePoint p;
        p.t = readNumber (child, "t");
        p.v = readNumber (child, "v");
        p.c = readNumber (child, "c");
        p.lp = readNumber (child, "lp");
        p.lock = (bool) child.getProperty ("lock", false);
        curve.points.push_back (p);
    }

    // Points of equal time keep their stored order, so that writing and reading never changes a curve.
    std::stable_sort (curve.points.begin(), curve.points.end(),
                      [] (const CurvePoint& a, const CurvePoint& b) { return a.t < b.t; });
    return curve;
}
