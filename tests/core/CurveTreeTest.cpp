/*
 * Tests the write and read of an envelope curve as a juce::ValueTree. writeCurve gives a node of
 * the named type with a "kind" property and one "pt" child per point. readCurve takes a node and a
 * default curve: with fewer than two children, or an invalid node, it returns the default. It
 * takes linear from the default, never from "kind". It turns unreadable, infinite or NaN text into
 * finite numbers, holds values beyond float range at float max, and sorts points by time while
 * keeping the stored order of equal times. expectSameCurve compares the curves read back.
 */
#include "CurveExpectations.h"
#include "EnvelopeSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST (CurveTree, WriteFormAndXmlRoundTrip)
{
    auto pitch = makeDefaultPitchCurve();
    pitch.insertPoint (0.123456f);
    pitch.points[1].lock = true;
    pitch.points[1].lp = 0.3141593f;

    const auto node = pitch.writeCurve ("pitch");
    EXPECT_EQ (node.getType().toString(), "pitch");
    EXPECT_EQ (node["kind"].toString(), "pitch");
    EXPECT_EQ (makeDefaultAmpCurve().writeCurve ("amp")["kind"].toString(), "amp");
    // The default pitch curve plus the inserted point give four children.
    ASSERT_EQ (node.getNumChildren(), 4);
    for (int i = 0; i < 4; ++i)
    {
        const auto pt = node.getChild (i);
        EXPECT_EQ (pt.getType().toString(), "pt");
        // lock and lp are written only for the point that carries them. The other points have just
        // t, v and c.
        EXPECT_EQ (pt.hasProperty ("lock"), i == 1);
        EXPECT_EQ (pt.hasProperty ("lp"), i == 1);
        // Properties appear in this fixed order, so every point starts with t, v, c.
        const char* order[] = { "t", "v", "c", "lock", "lp" };
        for (int k = 0; k < pt.getNumProperties(); ++k)
            EXPECT_EQ (pt.getPropertyName (k).toString(), order[k]);
    }
    EXPECT_EQ ((int) node.getChild (1)["lock"], 1);

    // Directly and through XML text, the points come back exactly (a float survives a double's text).
    expectSameCurve (readCurve (node, makeDefaultPitchCurve()), pitch);
    // Text from toXmlString parsed back must give the same points as the tree itself.
    const auto viaXml = juce::ValueTree::fromXml (node.toXmlString());
    expectSameCurve (readCurve (viaXml, makeDefaultPitchCurve()), pitch);
}

TEST (CurveTree, KindIsNeverReadTheDefaultDecides)
{
    auto stored = makeDefaultPitchCurve().writeCurve ("pitch");
    stored.setProperty ("kind", "amp", nullptr);
    // The stored "amp" kind is ignored, and linear stays 0 from the pitch default. The next case
    // gives 1 from the amp default.
    EXPECT_EQ (readCurve (stored, makeDefaultPitchCurve()).linear, 0);

    auto storedAmp = makeDefaultAmpCurve().writeCurve ("amp");
    storedAmp.setProperty ("kind", "pitch", nullptr);
    EXPECT_EQ (readCurve (storedAmp, makeDefaultAmpCurve()).linear, 1);
}

TEST (CurveTree, TooFewChildrenOrInvalidGiveTheDefault)
{
    const auto def = makeDefaultClickAmpCurve();
    juce::ValueTree none ("clickAmp");
    juce::ValueTree one ("clickAmp");
    one.appendChild (juce::ValueTree ("pt").setProperty ("t", 0.5, nullptr), nullptr);
    // An invalid tree, no children and one child all return the default, so a curve needs at least
    // two stored points.
    for (const auto& node : { juce::ValueTree(), none, one })
        expectSameCurve (readCurve (node, def), def);
}

TEST (CurveTree, HostileTreesReadWithFallbacks)
{
    const auto xml = R"(<amp kind="zzz">
        <pt t="0.7" v="0.5" c="0.2"/>
        <foo v="0.9"/>
        <pt t="abc" v="x1" c="" lp="0.4"/>
        <pt t="0.3" lock="1" lp="0.25"/>
        <pt t="nan" v="inf" c="-nan" lock="yes"/>
        <pt t="1e400" v="0.1"/>
    </amp>)";
    const auto tree = juce::ValueTree::fromXml (xml);
    ASSERT_TRUE (tree.isValid());
    const auto curve = readCurve (tree, makeDefaultAmpCurve());

    // The "foo" child counts too, so all six children become points.
    ASSERT_EQ (curve.points.size(), 6u); // every child, whatever its type, is a point
    EXPECT_EQ (curve.linear, 1);
    // The points come back sorted by time, and each t, v and c is finite, even from "nan", "inf"
    // and "1e400".
    for (size_t i = 1; i < curve.points.size(); ++i)
        EXPECT_LE (curve.points[i - 1].t, curve.points[i].t);
    for (const auto& p : curve.points)
    {
        EXPECT_TRUE (std::isfinite (p.t));
        EXPECT_TRUE (std::isfinite (p.v));
        EXPECT_TRUE (std::isfinite (p.c));
    }

    // Looks a point up by exact t and lp. If none matches, it records a failure and returns a
    // default CurvePoint.
    const auto find = [&] (float t, float lp)
    {
        for (const auto& p : curve.points)
            if (p.t == t && p.lp == lp)
                return p;
        ADD_FAILURE() << "no point at " << t << " with lp " << lp;
        return CurvePoint {};
    };
    EXPECT_TRUE (find (0.3f, 0.25f).lock); // "1" after XML reads as true
    // The child with t="abc" reads its time as 0. Its unreadable v and empty c also read as 0.
    const auto lpOnly = find (0.0f, 0.4f); // "lp" without "lock": kept, unlocked
    EXPECT_FALSE (lpOnly.lock);
    EXPECT_EQ (lpOnly.v, 0.0f);
    EXPECT_EQ (lpOnly.c, 0.0f);

    // The read curve gives no NaN anywhere between -0.5 and 1.5.
    for (float x = -0.5f; x < 1.5f; x += 0.01f)
        EXPECT_FALSE (std::isnan (curve.valueAt (x)));
}

TEST (CurveTree, ChildrenOutOfOrderAreSorted)
{
    juce::ValueTree node ("dist");
    // Each value equals its time, so t == v after reading proves each value moved with its point.
    for (float t : { 0.9f, 0.1f, 0.5f, 0.0f })
        node.appendChild (juce::ValueTree ("pt").setProperty ("t", t, nullptr).setProperty ("v", t, nullptr), nullptr);
    const auto curve = readCurve (node, makeConstantCurve (1.0f));
    ASSERT_EQ (curve.points.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ (curve.points[i].t, curve.points[i].v);
    EXPECT_EQ (curve.points[0].t, 0.0f);
    EXPECT_EQ (curve.points[3].t, 0.9f);
}

TEST (CurveTree, EqualTimesKeepTheirStoredOrder)
{
    // A vertical step: three points at one time, told apart by their values. A write/read round trip
    // must not swap them, or the step would change direction.
    juce::ValueTree node ("amp");
    const float values[] = { 0.0f, 0.9f, 0.1f, 0.7f, 0.3f, 0.5f };
    const float times[] = { 0.0f, 0.4f, 0.4f, 0.4f, 0.4f, 1.0f };
    for (int i = 0; i < 6; ++i)
        node.appendChild (
            juce::ValueTree ("pt").setProperty ("t", times[i], nullptr).setProperty ("v", values[i], nullptr), nullptr);

    // The four points at 0.4 keep their stored order, so the values read back as 0.9, 0.1, 0.7,
    // 0.3.
    const auto curve = readCurve (node, makeDefaultAmpCurve());
    ASSERT_EQ (curve.points.size(), 6u);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ (curve.points[i].v, values[i]) << i;

    // A further write, XML text and read must change nothing.
    const auto again =
        readCurve (juce::ValueTree::fromXml (curve.writeCurve ("amp").toXmlString()), makeDefaultAmpCurve());
    expectSameCurve (again, curve);
}

TEST (CurveTree, NumbersBeyondFloatRangeAreHeldAtItsEdge)
{
    const auto tree = juce::ValueTree::fromXml (R"(<pitch>
        <pt t="0" v="1e300" c="-1e300"/>
        <pt t="1e39" v="-1e39" c="0"/>
    </pitch>)");
    // 1e300, -1e300, 1e39 and -1e39 all lie beyond float range and are held at plus or minus float
    // max.
    const auto curve = readCurve (tree, makeDefaultPitchCurve());
    ASSERT_EQ (curve.points.size(), 2u);
    constexpr float largest = std::numeric_limits<float>::max();
    EXPECT_EQ (curve.points[0].v, largest);
    EXPECT_EQ (curve.points[0].c, -largest);
    EXPECT_EQ (curve.points[1].t, largest);
    EXPECT_EQ (curve.points[1].v, -largest);
}

TEST (CurveTree, NumbersWhoseExponentOverflowsReadAsZero)
{
    // Text as a parsed state holds it. The framework's number reader overflows a signed int on these
    // exponents; wrapped around, the second reads as 10.
    juce::ValueTree node ("amp");
    node.appendChild (juce::ValueTree ("pt").setProperty ("t", "0", nullptr).setProperty ("v", "1e9999999999", nullptr),
                      nullptr);
    node.appendChild (
        juce::ValueTree ("pt").setProperty ("t", "1e4294967297", nullptr).setProperty ("v", "0.5", nullptr), nullptr);
    // Both overflowing exponents read as 0, not as the wrapped 10, and the plain "0.5" is kept.
    const auto curve = readCurve (node, makeDefaultAmpCurve());
    ASSERT_EQ (curve.points.size(), 2u);
    EXPECT_EQ (curve.points[0].v, 0.0f);
    EXPECT_EQ (curve.points[1].t, 0.0f);
    EXPECT_EQ (curve.points[1].v, 0.5f);
}
