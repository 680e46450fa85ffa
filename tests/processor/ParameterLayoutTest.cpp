/*
 * Pins the processor's parameter layout and how parameter values turn into the kick's parameter
 * record and display text. A table of expected rows is compared, index by index, with the
 * processor's parameters: ID, name, unit label, range, skew, default, version hint and parameter
 * class. Further tests set parameters in plain units through setParameter and read getKickParams
 * back, covering defaults, one distinct value per field, crossed click filter edges, distortion
 * type and Shape scaling, and host values outside 0 to 1. makeGeometricCentreRange,
 * decimalsForUnit and formatParameterValue are tested on their own for range centring, unit
 * decimals and rounding of the printed value.
 */
#include "ParameterLayout.h"
#include "BoomwrightProcessor.h"
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using processorTestSupport::setParameter;

namespace
{
// Which parameter class a table row must be: float, bool or choice.
enum class Kind
{
    floating,
    boolean,
    choice
};

// One expected parameter: start, end, interval and skew are the fields of its NormalisableRange,
// and defaultValue is in plain units, not normalised. Interval 0 means a continuous range; the
// bool and choice rows use interval 1.
struct LayoutRow
{
    const char* id;
    const char* name;
    Kind kind;
    float start, end, interval, skew, defaultValue;
    const char* label;
};

// The table every host and preset depends on: order, IDs, names, ranges, skews, defaults, units.
const LayoutRow layoutTable[] = {
    { "length", "Length", Kind::floating, 50, 3000, 0, 0.36863f, 600, "ms" },
    { "pitchOffset", "Pitch Offset", Kind::floating, -24, 24, 0.01f, 1, 0, "st" },
    { "keytrack", "Keytrack", Kind::boolean, 0, 1, 1, 1, 0, "" },
    { "velocity", "Velocity Amt", Kind::floating, 0, 1, 0, 1, 0.5f, "" },
    { "oscOn", "Osc On", Kind::boolean, 0, 1, 1, 1, 1, "" },
    { "oscHarm", "Harmonics", Kind::floating, 0, 1, 0, 1, 0, "" },
    { "oscH2", "Harmonic 2", Kind::floating, 0, 1, 0, 1, 1, "" },
    { "oscH3", "Harmonic 3", Kind::floating, 0, 1, 0, 1, 0, "" },
    { "oscH4", "Harmonic 4", Kind::floating, 0, 1, 0, 1, 0, "" },
    { "oscDrive", "Osc Drive", Kind::floating, 0, 1, 0, 1, 0, "" },
    { "oscGain", "Osc Gain", Kind::floating, -48, 12, 0.1f, 1, 0, "dB" },
    { "oscPhase", "Osc Phase", Kind::floating, 0, 1, 0, 1, 0, "" },
    { "clickOn", "Click On", Kind::boolean, 0, 1, 1, 1, 1, "" },
    { "clickGain", "Click Gain", Kind::floating, -48, 12, 0.1f, 1, 0, "dB" },
    { "clickPitch", "Click Pitch", Kind::floating, -24, 24, 0.01f, 1, 0, "st" },
    { "clickStart", "Click Start", Kind::floating, 0, 0.99f, 0, 1, 0, "" },
    { "clickLength", "Click Length", Kind::floating, 0.01f, 1, 0, 1, 1, "" },
    { "clickHP", "Click HP", Kind::floating, 20, 20000, 0, 0.19889f, 20, "Hz" },
    { "clickLP", "Click LP", Kind::floating, 20, 20000, 0, 0.19889f, 20000, "Hz" },
    { "distType", "Dist Type", Kind::choice, 0, 4, 1, 1, 0, "" },
    { "distAmt", "Dist Amount", Kind::floating, 0, 1, 0, 1, 0.3f, "" },
    { "distMix", "Dist Mix", Kind::floating, 0, 1, 0, 1, 1, "" },
    { "distGain", "Dist Gain", Kind::floating, -24, 12, 0.1f, 1, 0, "dB" },
    { "distHP", "Dist HP", Kind::floating, 20, 5000, 0, 0.24562f, 20, "Hz" },
    { "distLP", "Dist LP", Kind::floating, 100, 20000, 0, 0.25507f, 20000, "Hz" },
    { "outGain", "Output", Kind::floating, -48, 12, 0.1f, 1, -2, "dB" },
    { "eqShape", "Shape", Kind::floating, -10, 10, 0.1f, 1, 0, "" },
};
} // namespace

TEST (ParameterLayout, MatchesTheTableInOrder)
{
    BoomwrightProcessor processor;
    const auto& parameters = processor.getParameters();
    // ASSERT so the loop never indexes past the table; any new parameter needs a row in its place.
    ASSERT_EQ (parameters.size(), (int) std::size (layoutTable));

    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto& row = layoutTable[i];
        SCOPED_TRACE (row.id);
        // Every parameter must be a ranged parameter, or there is no range to compare.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (p, nullptr);

        EXPECT_EQ (p->paramID, row.id);
        // 100 characters leaves room enough that no name is shortened.
        EXPECT_EQ (p->getName (100), row.name);
        EXPECT_EQ (p->getVersionHint(), 1);
        EXPECT_EQ (p->getLabel(), row.label);

        const auto& range = p->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, row.start);
        EXPECT_FLOAT_EQ (range.end, row.end);
        EXPECT_FLOAT_EQ (range.interval, row.interval);
        // Skew is compared to 1e-4, so the table's skews only need to match to that.
        EXPECT_NEAR (range.skew, row.skew, 1.0e-4f);
        EXPECT_FALSE (range.symmetricSkew);
        // getDefaultValue is normalised, so it is taken through the range into plain units before
        // comparing with the row.
        EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getDefaultValue()), row.defaultValue);
        // readRawParameter gives a fresh processor's current plain value; 1e-3 leaves room for the
        // skewed Length range, whose default does not come back exactly.
        EXPECT_NEAR (processor.readRawParameter (row.id), row.defaultValue, 1.0e-3f);

        switch (row.kind)
        {
            case Kind::floating:
                EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (p), nullptr);
                break;
            case Kind::boolean:
                EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (p), nullptr);
                break;
            case Kind::choice:
            {
                auto* choice = dynamic_cast<juce::AudioParameterChoice*> (p);
                ASSERT_NE (choice, nullptr);
                // The five choices, in this order, are what distType's indices 0 to 4 display; the
                // type test below reads index 4 as Fold.
                EXPECT_EQ (choice->choices, (juce::StringArray { "Off", "Soft", "Hard", "Tube", "Fold" }));
                break;
            }
        }
    }
}

TEST (ParameterLayout, GeometricCentreRangePutsTheGeometricMeanAtTheMiddle)
{
    for (auto [start, end] :
         { std::pair { 20.0f, 20000.0f }, std::pair { 20.0f, 5000.0f }, std::pair { 100.0f, 20000.0f } })
    {
        // The middle of the normalised range must be √(start × end): 632.46 Hz for 20 to 20000,
        // 316.23 for 20 to 5000 and 1414.2 for 100 to 20000.
        const auto range = makeGeometricCentreRange (start, end);
        EXPECT_EQ (range.start, start);
        EXPECT_EQ (range.end, end);
        EXPECT_EQ (range.interval, 0.0f);
        EXPECT_NEAR (range.convertFrom0to1 (0.5f), std::sqrt (start * end), 0.01f);
    }
}

TEST (ParameterLayout, DefaultKickParamsEqualTheRecordInitialisers)
{
    BoomwrightProcessor processor;
    // A default-constructed KickParams holds the values the fresh processor's parameters must
    // give; oscHarm and distMix are not compared here.
    const KickParams expected;
    const auto p = processor.getKickParams();

    // Length's skewed range does not map 600 back to exactly 600 in single precision: the
    // framework's raw value is the default taken through the range and back.
    EXPECT_NEAR (p.length, expected.length, 1.0e-3f);
    EXPECT_EQ (p.pitchOffset, expected.pitchOffset);
    EXPECT_EQ (p.keytrack, expected.keytrack);
    EXPECT_EQ (p.velocity, expected.velocity);
    EXPECT_EQ (p.oscH2, expected.oscH2);
    EXPECT_EQ (p.oscH3, expected.oscH3);
    EXPECT_EQ (p.oscH4, expected.oscH4);
    EXPECT_EQ (p.oscDrive, expected.oscDrive);
    EXPECT_EQ (p.oscGain, expected.oscGain);
    EXPECT_EQ (p.oscPhase, expected.oscPhase);
    EXPECT_EQ (p.oscOn, expected.oscOn);
    EXPECT_EQ (p.clickOn, expected.clickOn);
    EXPECT_EQ (p.clickGain, expected.clickGain);
    EXPECT_EQ (p.clickPitch, expected.clickPitch);
    EXPECT_EQ (p.clickStart, expected.clickStart);
    EXPECT_EQ (p.clickLength, expected.clickLength);
    EXPECT_EQ (p.clickHP, expected.clickHP);
    EXPECT_EQ (p.clickLP, expected.clickLP);
    EXPECT_EQ (p.distType, expected.distType);
    EXPECT_EQ (p.distAmt, expected.distAmt);
    EXPECT_EQ (p.distGain, expected.distGain);
    EXPECT_EQ (p.distHP, expected.distHP);
    EXPECT_EQ (p.distLP, expected.distLP);
    EXPECT_EQ (p.eqShape, expected.eqShape);
    EXPECT_EQ (p.outGain, expected.outGain);
}

TEST (ParameterLayout, EveryFieldFollowsItsOwnParameter)
{
    // Distinct values per field catch a field read from the wrong ID.
    BoomwrightProcessor processor;
    setParameter (processor, "length", 1234.0f);
    setParameter (processor, "pitchOffset", -7.25f);
    setParameter (processor, "keytrack", 1.0f);
    setParameter (processor, "velocity", 0.125f);
    setParameter (processor, "oscH2", 0.25f);
    setParameter (processor, "oscH3", 0.375f);
    setParameter (processor, "oscH4", 0.625f);
    setParameter (processor, "oscDrive", 0.75f);
    setParameter (processor, "oscGain", -6.5f);
    setParameter (processor, "oscPhase", 0.875f);
    setParameter (processor, "oscOn", 0.0f);
    setParameter (processor, "clickOn", 0.0f);
    setParameter (processor, "clickGain", 3.5f);
    setParameter (processor, "clickPitch", 5.5f);
    setParameter (processor, "clickStart", 0.5f);
    setParameter (processor, "clickLength", 0.0625f);
    setParameter (processor, "clickHP", 150.0f);
    setParameter (processor, "clickLP", 9000.0f);
    setParameter (processor, "distType", 2.0f);
    setParameter (processor, "distAmt", 0.9375f);
    setParameter (processor, "distGain", -12.5f);
    setParameter (processor, "distHP", 80.0f);
    setParameter (processor, "distLP", 4000.0f);
    // eqShape is set in parameter units, -10 to 10, and read as a tenth of that, so -4 comes back
    // as -0.4.
    setParameter (processor, "eqShape", -4.0f);
    setParameter (processor, "outGain", 6.5f);

    const auto p = processor.getKickParams();
    // Tolerances widen with size and range: the ms and Hz fields pass through skewed ranges in
    // single precision, so 9000 Hz gets 0.1.
    EXPECT_NEAR (p.length, 1234.0f, 0.01f);
    EXPECT_NEAR (p.pitchOffset, -7.25f, 1.0e-4f);
    EXPECT_TRUE (p.keytrack);
    EXPECT_NEAR (p.velocity, 0.125f, 1.0e-6f);
    EXPECT_NEAR (p.oscH2, 0.25f, 1.0e-6f);
    EXPECT_NEAR (p.oscH3, 0.375f, 1.0e-6f);
    EXPECT_NEAR (p.oscH4, 0.625f, 1.0e-6f);
    EXPECT_NEAR (p.oscDrive, 0.75f, 1.0e-6f);
    EXPECT_NEAR (p.oscGain, -6.5f, 1.0e-4f);
    EXPECT_NEAR (p.oscPhase, 0.875f, 1.0e-6f);
    EXPECT_FALSE (p.oscOn);
    EXPECT_FALSE (p.clickOn);
    EXPECT_NEAR (p.clickGain, 3.5f, 1.0e-4f);
    EXPECT_NEAR (p.clickPitch, 5.5f, 1.0e-4f);
    EXPECT_NEAR (p.clickStart, 0.5f, 1.0e-6f);
    EXPECT_NEAR (p.clickLength, 0.0625f, 1.0e-6f);
    EXPECT_NEAR (p.clickHP, 150.0f, 0.01f);
    EXPECT_NEAR (p.clickLP, 9000.0f, 0.1f);
    EXPECT_EQ (p.distType, 2);
    EXPECT_NEAR (p.distAmt, 0.9375f, 1.0e-6f);
    EXPECT_NEAR (p.distGain, -12.5f, 1.0e-4f);
    EXPECT_NEAR (p.distHP, 80.0f, 0.01f);
    EXPECT_NEAR (p.distLP, 4000.0f, 0.1f);
    EXPECT_NEAR (p.eqShape, -0.4f, 1.0e-6f);
    EXPECT_NEAR (p.outGain, 6.5f, 1.0e-4f);
}

TEST (ParameterLayout, ValueTextsOfTheParameters)
{
    BoomwrightProcessor processor;
    const struct
    {
        const char* id;
        float value;
        const char* text;
    } cases[] = {
        { "length", 600.0f, "600" },  { "clickHP", std::sqrt (20.0f * 20000.0f), "632" },
        { "outGain", -2.0f, "-2.0" }, { "pitchOffset", -3.3f, "-3.3" },
        { "velocity", 0.5f, "0.50" }, { "distLP", 20000.0f, "20000" },
        { "eqShape", 5.0f, "5.00" },  { "clickPitch", 0.0f, "0.0" },
    };

    for (const auto& c : cases)
    {
        auto* p = processor.parameterTree.getParameter (c.id);
        // getText takes a normalised value, so each plain value is converted first; the text has
        // no unit and its decimals follow the label: 0 for ms and Hz, 1 for dB and st, 2 without
        // one, so √(20 × 20000) ≈ 632.46 prints as 632.
        EXPECT_EQ (p->getText (p->convertTo0to1 (c.value), 1024), c.text) << c.id;
    }
}

TEST (ParameterLayout, DecimalsFollowTheUnitLabelExactly)
{
    const struct
    {
        const char* label;
        int decimals;
    } cases[] = {
        { "Hz", 0 }, { "ms", 0 }, { "dB", 1 }, { "st", 1 }, { "", 2 }, { "hz", 2 }, { "DB", 2 }, { "%", 2 },
    };
    // Only the exact labels Hz and ms get 0 decimals and dB and st get 1; matching is
    // case-sensitive, so hz and DB fall to the 2 decimals of any other label, such as % or none.
    for (const auto& c : cases)
        EXPECT_EQ (decimalsForUnit (c.label), c.decimals) << c.label;
}

TEST (ParameterLayout, FormattingRoundsAndNeverShowsNegativeZero)
{
    const struct
    {
        int decimals;
        float value;
        const char* text;
    } cases[] = {
        { 2, -0.004f, "0.00" },  { 1, -0.04f, "0.0" },  { 0, -0.4f, "0" },
        { 2, -0.005f, "0.00" }, // widened, the float lies just inside the zero band
        { 2, -0.006f, "-0.01" }, { 1, -0.06f, "-0.1" }, { 0, 600.5f, "600" },   // halves go to the even neighbour
        { 0, 601.5f, "602" },    { 0, -2.5f, "-2" },    { 2, 1.0e-9f, "0.00" }, // never scientific notation
        { 1, 12.0f, "12.0" },
    };
    // formatParameterValue(decimals) returns a function of value and maximum length; these cases
    // fix rounding to the decimals, a zero band printed without a minus sign, and plain notation
    // for tiny values.
    for (const auto& c : cases)
        EXPECT_EQ (formatParameterValue (c.decimals) (c.value, 3), c.text) << c.decimals << " " << c.value;

    // Sweep the zero band and its edges: a minus sign must come with a non-zero digit.
    for (int decimals = 0; decimals <= 2; ++decimals)
    {
        const auto format = formatParameterValue (decimals);
        const float step = std::pow (10.0f, (float) -decimals);
        // v runs from -step/2000 to -2 steps, so with 2 decimals from -0.000005 to -0.02, crossing
        // the zero band and the first digits past it; each v is also tried one float nearer zero
        // and one further away.
        for (int i = 1; i <= 4000; ++i)
        {
            const float v = -step * (float) i / 2000.0f;
            for (float w : { v, std::nextafter (v, 0.0f), std::nextafter (v, -1.0f) })
            {
                const auto text = format (w, 100);
                if (text.startsWith ("-"))
                {
                    EXPECT_TRUE (text.containsAnyOf ("123456789")) << decimals << " " << w << " " << text;
                }
            }
        }
    }
}

// When clickHP is not below clickLP the band opens to the full 20 Hz to 20 kHz, even at 20/20; a 1
// Hz gap, as in 500/501, is kept as set.
TEST (ParameterLayout, CrossedClickEdgesOpenTheClickBand)
{
    const struct
    {
        float hp, lp, expectedHP, expectedLP;
    } cases[] = {
        { 500.0f, 500.0f, 20.0f, 20000.0f },      { 500.0f, 400.0f, 20.0f, 20000.0f },
        { 500.0f, 501.0f, 500.0f, 501.0f },       { 20.0f, 20.0f, 20.0f, 20000.0f },
        { 8000.0f, 12000.0f, 8000.0f, 12000.0f },
    };
    for (const auto& c : cases)
    {
        BoomwrightProcessor processor;
        setParameter (processor, "clickHP", c.hp);
        setParameter (processor, "clickLP", c.lp);
        const auto p = processor.getKickParams();
        EXPECT_NEAR (p.clickHP, c.expectedHP, 0.01f) << c.hp << "/" << c.lp;
        EXPECT_NEAR (p.clickLP, c.expectedLP, 0.01f) << c.hp << "/" << c.lp;
    }
}

TEST (ParameterLayout, DistTypeAndShapeConversion)
{
    BoomwrightProcessor processor;
    // distType is an index: each of 0 to 4 comes back as the same integer, and the last setting,
    // 4, displays as Fold.
    for (int type = 0; type <= 4; ++type)
    {
        setParameter (processor, "distType", (float) type);
        EXPECT_EQ (processor.getKickParams().distType, type);
    }
    EXPECT_EQ (processor.parameterTree.getParameter ("distType")->getCurrentValueAsText(), "Fold");

    const struct
    {
        float shape, expected;
    } shapes[] = { { 10.0f, 1.0f }, { -10.0f, -1.0f }, { 2.5f, 0.25f }, { 0.0f, 0.0f } };
    // eqShape is divided by 10: 10 gives 1, -10 gives -1 and 2.5 gives 0.25.
    for (const auto& s : shapes)
    {
        setParameter (processor, "eqShape", s.shape);
        EXPECT_FLOAT_EQ (processor.getKickParams().eqShape, s.expected);
    }
}

TEST (ParameterLayout, OutOfRangeHostValuesKeepKickParamsInRange)
{
    // Normalised values outside 0 to 1, slightly and far, go straight to setValueNotifyingHost on
    // every parameter; every KickParams field must still lie in its parameter's range.
    for (float normalised : { -0.5f, -100.0f, 1.5f, 100.0f })
    {
        BoomwrightProcessor processor;
        for (auto* p : processor.getParameters())
            p->setValueNotifyingHost (normalised);

        const auto k = processor.getKickParams();
        SCOPED_TRACE (normalised);
        EXPECT_TRUE (k.length >= 50.0f && k.length <= 3000.0f) << k.length;
        EXPECT_TRUE (k.pitchOffset >= -24.0f && k.pitchOffset <= 24.0f);
        EXPECT_TRUE (k.velocity >= 0.0f && k.velocity <= 1.0f);
        for (float v : { k.oscH2, k.oscH3, k.oscH4, k.oscDrive, k.oscPhase, k.distAmt })
            EXPECT_TRUE (v >= 0.0f && v <= 1.0f) << v;
        // The three gains share -48 to 12 dB; distGain is checked against its own -24 to 12.
        for (float v : { k.oscGain, k.clickGain, k.outGain })
            EXPECT_TRUE (v >= -48.0f && v <= 12.0f) << v;
        EXPECT_TRUE (k.clickPitch >= -24.0f && k.clickPitch <= 24.0f);
        EXPECT_TRUE (k.clickStart >= 0.0f && k.clickStart <= 0.99f);
        EXPECT_TRUE (k.clickLength >= 0.01f && k.clickLength <= 1.0f);
        EXPECT_TRUE (k.clickHP >= 20.0f && k.clickHP <= 20000.0f);
        EXPECT_TRUE (k.clickLP >= 20.0f && k.clickLP <= 20000.0f);
        EXPECT_TRUE (k.distType >= 0 && k.distType <= 4);
        EXPECT_TRUE (k.distGain >= -24.0f && k.distGain <= 12.0f);
        EXPECT_TRUE (k.distHP >= 20.0f && k.distHP <= 5000.0f);
        EXPECT_TRUE (k.distLP >= 100.0f && k.distLP <= 20000.0f);
        EXPECT_TRUE (k.eqShape >= -1.0f && k.eqShape <= 1.0f);
        // oscHarm and distMix are checked through their raw values, as these tests read no
        // KickParams field for them.
        for (auto id : { "oscHarm", "distMix" })
        {
            const float v = processor.readRawParameter (id);
            EXPECT_TRUE (v >= 0.0f && v <= 1.0f) << id << " " << v;
        }
    }
}
