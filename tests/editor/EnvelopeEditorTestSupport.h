#pragma once

#include "BoomwrightProcessor.h"
#include "EnvelopeEditor.h"
#include "ParameterIDs.h"

#include <gtest/gtest.h>

namespace editorTestSupport
{
// An envelope editor at its size in the window (952 x 300: plot (52, 14, 884, 264)) on a fresh
// processor.
class EnvelopeEditorFixture : public ::testing::Test
{
protected:
    void SetUp() override { editor.setSize (952, 300); }

    void setParameter (const char* id, float plainValue)
    {
        auto* parameter = processor.parameterTree.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    // Publishes the default curves with one of them replaced, and shows that one.
    void showCurve (int index, const EnvelopeCurve& curve)
    {
        EnvelopeSet set;
        EnvelopeCurve* curves[] = { &set.pitch, &set.amp, &set.clickAmp, &set.dist, &set.harm };
        *curves[index] = curve;
        processor.publishEnvelopes (std::move (set));
        editor.setEnvelopeIndex (index);
    }

    static EnvelopeCurve plainCurve (std::vector<CurvePoint> points)
    {
        EnvelopeCurve curve;
        curve.linear = 1;
        curve.points = std::move (points);
        return curve;
    }

    static EnvelopeCurve pitchCurve (std::vector<CurvePoint> points)
    {
        EnvelopeCurve curve;
        curve.linear = 0;
        curve.points = std::move (points);
        return curve;
    }

    // A pitch curve that is hz at every time.
    static EnvelopeCurve pitchCurveOf (float hz) { return pitchCurve ({ { 0.0f, hz }, { 1.0f, hz } }); }

    BoomwrightProcessor processor;
    EnvelopeEditor editor { processor };
};
} // namespace editorTestSupport
