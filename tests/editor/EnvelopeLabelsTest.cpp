/*
 * Tests the label helpers of the envelope editor: choosing a time-grid step and laying grid lines
 * across a view, the value-grid lines of the pitch and plain axes, the zoom readout, and the info
 * text for one curve point. Each helper takes plain numbers and returns lines or strings, so the
 * tests compare against literal expected output.
 */
#include "EnvelopeLabels.h"

#include <gtest/gtest.h>

namespace
{
// Collects each line's label in order, so a whole grid can be compared as one joined string.
juce::StringArray labelsOf (const std::vector<GridLine>& lines)
{
    juce::StringArray labels;
    for (const auto& line : lines)
        labels.add (line.label);
    return labels;
}
} // namespace

TEST (TimeGrid, StepIsTheFirstThatGivesAtMostTwelveLines)
{
    const struct
    {
        // The step is the first for which visibleMs / step is at most 12. For example, 1.2 / 0.1 =
        // 12 keeps 0.1, while 1.3 / 0.1 = 13 moves on to 0.2, and 601 / 50 > 12 needs 100.
        float visibleMs, step;
    } table[] = {
        { 1.0f, 0.1f },        { 1.2f, 0.1f },      { 1.3f, 0.2f },    { 6.0f, 0.5f },     { 12.0f, 1.0f },
        { 100.0f, 10.0f },     { 250.0f, 25.0f },   { 600.0f, 50.0f }, { 601.0f, 100.0f }, { 3000.0f, 250.0f },
        { 3001.0f, 500.0f },   { 9000.0f, 500.0f }, // beyond the table the step stays 500 ms
        { 600.00006f, 50.0f },                      // 600 ms as the skewed Length range hands it back
    };
    for (const auto& row : table)
        EXPECT_FLOAT_EQ (chooseTimeGridStep (row.visibleMs), row.step) << row.visibleMs << " ms";
}

TEST (TimeGrid, FullViewOf600MsHasALineEvery50MsAndTheUnitOnTheLast)
{
    // Lines run inclusive from 0 to 600 ms, so 600 / 50 + 1 = 13; positions are in milliseconds.
    const auto lines = makeTimeGrid (0.0f, 1.0f, 600.0f);
    ASSERT_EQ (lines.size(), 13u);
    EXPECT_EQ (labelsOf (lines).joinIntoString ("|"), "0|50|100|150|200|250|300|350|400|450|500|550|600 ms");
    EXPECT_DOUBLE_EQ (lines[3].position, 150.0);
}

TEST (TimeGrid, ZoomedViewStartsAtTheFirstStepInsideItAndShowsTenths)
{
    // 600 ms, view 0.1..0.102: 1.2 ms on screen, a line every 0.1 ms from 60.0 to 61.2.
    const auto lines = makeTimeGrid (0.1f, 0.102f, 600.0f);
    // Steps under 1 ms get one decimal, and only the last label carries the unit.
    ASSERT_EQ (lines.size(), 13u);
    EXPECT_EQ (lines.front().label, "60.0");
    EXPECT_EQ (lines[1].label, "60.1");
    EXPECT_EQ (lines.back().label, "61.2 ms");

    // 1500 of 3000 ms on screen: 200 ms steps, from the first inside the view (900 ms) on.
    const auto longKick = makeTimeGrid (0.3f, 0.8f, 3000.0f);
    // 1500 / 100 = 15 lines would be too many, so steps are 200 ms and start at 1000, the first
    // multiple of 200 at or after 900.
    EXPECT_EQ (labelsOf (longKick).joinIntoString ("|"), "1000|1200|1400|1600|1800|2000|2200|2400 ms");
    // The full 3000 ms view uses 250 ms steps, since 3000 / 250 = 12.
    EXPECT_EQ (labelsOf (makeTimeGrid (0.0f, 1.0f, 3000.0f))[1], "250");
}

TEST (ValueGrid, PitchAxisHasEveryCFromC0ToC6)
{
    const auto lines = makeValueGrid (true);
    EXPECT_EQ (labelsOf (lines).joinIntoString ("|"), "C0|C1|C2|C3|C4|C5|C6");
    // Positions are in hertz, with C6 64 times C0.
    EXPECT_NEAR (lines.front().position, 32.703, 0.001);
    EXPECT_NEAR (lines.back().position, 2093.005, 0.001);
}

TEST (ValueGrid, PlainAxisHasQuarters)
{
    const auto lines = makeValueGrid (false);
    EXPECT_EQ (labelsOf (lines).joinIntoString ("|"), "0 %|25 %|50 %|75 %|100 %");
    // Plain positions are fractions 0..1 of the axis.
    EXPECT_DOUBLE_EQ (lines[3].position, 0.75);
}

TEST (ZoomReadout, ShowsTheFactorWithOneDecimalAndTheHints)
{
    // The factor is 1 / visible span: 0.5 shows 2.0x, the deepest span 0.004 shows 250.0x.
    EXPECT_EQ (makeZoomReadout (0.5f), "zoom 2.0x   (scroll = zoom, arrows = pan, +/- = zoom, 0 = reset)");
    EXPECT_TRUE (makeZoomReadout (0.004f).startsWith ("zoom 250.0x   ("));
}

TEST (PointInfo, NamesTheValueTimeAndLock)
{
    CurvePoint pitchPoint { 0.06f, 140.0f };
    CurvePoint locked { 0.5f, 55.0f, 0.0f, true, 0.25f };
    CurvePoint ampPoint { 0.999f, 0.125f };      // 12.5 %: halves go up, not to even
    CurvePoint offTheKeyboard { 0.0f, 8000.0f }; // note 143 with offset +24: no name

    // Hertz is the stored value times pitchFactor, so 140 shows as 280 at factor 2. Time is t *
    // lengthMs truncated: 0.06 * 600 = 36 ms and 0.999 * 600 = 599.4 shows as 599.
    const struct
    {
        const char* name;
        CurvePoint point;
        bool pitchAxis;
        float pitchFactor, lengthMs;
        const char* text;
    } table[] = {
        { "pitch with cents", pitchPoint, true, 1.0f, 600.0f, "140.0 Hz  C#2 +18 ct   36 ms" },
        { "pitch an octave up", pitchPoint, true, 2.0f, 600.0f, "280.0 Hz  C#3 +18 ct   36 ms" },
        { "pitch exactly on A, locked", locked, true, 1.0f, 300.0f, "55.0 Hz  A0   150 ms   locked" },
        { "pitch above the note", { 0.1f, 50.0f }, true, 1.0f, 1000.0f, "50.0 Hz  G0 +35 ct   100 ms" },
        { "pitch below the note", { 0.1f, 57.0f }, true, 1.0f, 1000.0f, "57.0 Hz  A#0 -38 ct   100 ms" },
        { "pitch beyond note 127", offTheKeyboard, true, 4.0f, 600.0f, "32000.0 Hz   +21 ct   0 ms" },
        { "plain, half rounded up, time truncated", ampPoint, false, 1.0f, 600.0f, "13 %   599 ms" },
        { "plain ignores the pitch factor", ampPoint, false, 4.0f, 600.0f, "13 %   599 ms" },
        { "zero hertz has no note", { 0.2f, 0.0f }, true, 1.0f, 600.0f, "0.0 Hz     120 ms" },
    };
    // Where a row has no note name its place stays blank, so the spacing around it is kept, as in
    // "0.0 Hz     120 ms".
    for (const auto& row : table)
        EXPECT_EQ (makePointInfoText (row.point, row.pitchAxis, row.pitchFactor, row.lengthMs), row.text) << row.name;
}
