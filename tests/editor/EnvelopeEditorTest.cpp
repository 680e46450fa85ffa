/*
 * Tests the envelope editor through the fixture's 952 x 300 editor on a fresh processor. The areas
 * covered are its layout, the mappings between curve coordinates and pixels, zooming and panning
 * of the visible time window, and hit testing of points and handles. It also covers which
 * published curve the editor shows, when it copies that curve, and the waveform it keeps. Most
 * expected pixels come from the plot rectangle (52, 14, 884, 264), whose right edge is x 936 and
 * bottom y 278. The editor edits its own copy of the processor's published EnvelopeSet and
 * re-reads it only on refreshFromProcessor or a tab switch.
 */
#include "CurveExpectations.h"
#include "EnvelopeEditorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

using namespace editorTestSupport;

namespace
{
// Named fixture so the tests below share the editor, processor and helpers of
// EnvelopeEditorFixture under one suite name.
class EnvelopeEditorView : public EnvelopeEditorFixture
{};

// Compares each edge with float tolerance, so a failure names the coordinate that differs.
void expectRectangle (juce::Rectangle<float> actual, juce::Rectangle<float> expected)
{
    EXPECT_FLOAT_EQ (actual.getX(), expected.getX());
    EXPECT_FLOAT_EQ (actual.getY(), expected.getY());
    EXPECT_FLOAT_EQ (actual.getWidth(), expected.getWidth());
    EXPECT_FLOAT_EQ (actual.getHeight(), expected.getHeight());
}
} // namespace

TEST_F (EnvelopeEditorView, StartsWithThePublishedCurvesTheFullViewAndNothingPicked)
{
    // The pitch point is changed and published before a second editor is built, so matching the
    // published curve shows the constructor reads the snapshot.
    EnvelopeSet set;
    set.pitch.points[1].v = 99.0f;
    processor.publishEnvelopes (std::move (set));
    EnvelopeEditor fresh (processor);
    expectSameCurve (fresh.envelopes.pitch, processor.publishedEnvelopes.getEnvelopeSnapshot()->pitch);
    EXPECT_EQ (fresh.envelopeIndex, 0);
    EXPECT_EQ (fresh.viewStart, 0.0f);
    EXPECT_EQ (fresh.viewEnd, 1.0f);
    // -1 marks no point or handle being dragged or hovered.
    EXPECT_EQ (fresh.dragPoint, -1);
    EXPECT_EQ (fresh.dragHandle, -1);
    EXPECT_EQ (fresh.hoverPoint, -1);
    EXPECT_EQ (fresh.hoverHandle, -1);
    EXPECT_TRUE (fresh.selection.empty());
    EXPECT_TRUE (fresh.isOpaque());
    EXPECT_TRUE (fresh.getWantsKeyboardFocus());
}

TEST_F (EnvelopeEditorView, LaysOutThePlotAndScrollbarInsideFixedInsets)
{
    // The track sits one pixel below the plot's bottom edge (278) and shares its x range;
    // unzoomed, the thumb fills the whole track.
    expectRectangle (editor.getPlotBounds(), { 52.0f, 14.0f, 884.0f, 264.0f });
    expectRectangle (editor.getTrackBounds(), { 52.0f, 279.0f, 884.0f, 5.0f });
    expectRectangle (editor.getThumbBounds(), { 52.0f, 279.0f, 884.0f, 5.0f });

    // Zoomed to 0.45..0.95: the thumb is half the track and sits at 0.45 / 0.5 of the free room.
    editor.zoomView (0.9f, 0.5f);
    // Width 884 * 0.5 = 442 leaves 884 - 442 = 442 px of free room, of which 0.9 lies before the
    // thumb.
    expectRectangle (editor.getThumbBounds(), { 52.0f + 0.9f * 442.0f, 279.0f, 442.0f, 5.0f });
    // At the deepest zoom the thumb keeps 14 px.
    editor.zoomView (0.5f, 0.0f);
    // The span is now 0.004, which would be 884 * 0.004 = 3.5 px, so the 14 px minimum applies.
    EXPECT_FLOAT_EQ (editor.getThumbBounds().getWidth(), 14.0f);

    // Smaller than the insets: no plot at all.
    editor.setSize (40, 20);
    // The plot keeps its inset origin and its size is held at zero rather than going negative.
    expectRectangle (editor.getPlotBounds(), { 52.0f, 14.0f, 0.0f, 0.0f });
}

TEST_F (EnvelopeEditorView, PitchAxisIsLogarithmicFrom20HzTo4kHzOfSoundingFrequency)
{
    showCurve (0, makeDefaultPitchCurve());
    // Worked for 200 Hz: log(200/20) / log(4000/20) = 0.4346 of the height, so y = 278 - 0.4346 *
    // 264 = 163.27.
    EXPECT_NEAR (editor.valueToY (20.0f), 278.0f, 1.0e-3f);
    EXPECT_NEAR (editor.valueToY (4000.0f), 14.0f, 1.0e-3f);
    EXPECT_NEAR (editor.valueToY (200.0f), 163.27f, 0.01f);
    EXPECT_FLOAT_EQ (editor.valueToY (10.0f), 278.0f) << "off the axis: on its edge";
    EXPECT_FLOAT_EQ (editor.valueToY (9000.0f), 14.0f);
    EXPECT_NEAR (editor.yToValue (278.0f), 20.0f, 1.0e-3f);
    EXPECT_NEAR (editor.yToValue (14.0f), 4000.0f, 0.05f);
    EXPECT_NEAR (editor.yToValue (400.0f), 20.0f, 1.0e-3f) << "below the plot reads as its bottom";

    // An octave up: stored values sound twice as high, so each is drawn where twice it would be.
    setParameter (ParameterIDs::pitchOffset, 12.0f);
    // +12 semitones gives 2^(12/12) = 2; the stored range shown becomes 10..2000 Hz, and 100 Hz
    // lands where 200 Hz did.
    EXPECT_FLOAT_EQ (editor.getPitchOffsetFactor(), 2.0f);
    EXPECT_NEAR (editor.valueToY (100.0f), 163.27f, 0.01f);
    EXPECT_NEAR (editor.yToValue (278.0f), 10.0f, 1.0e-3f);
    EXPECT_NEAR (editor.yToValue (14.0f), 2000.0f, 0.05f);
}

TEST_F (EnvelopeEditorView, PlainAxisIsLinearFromZeroToOne)
{
    showCurve (3, makeConstantCurve (0.5f));
    setParameter (ParameterIDs::pitchOffset, 12.0f); // no effect off the pitch tab
    EXPECT_FLOAT_EQ (editor.valueToY (0.0f), 278.0f);
    // Linear: y = 278 - v * 264, so 0.25 gives 278 - 66 = 212; values outside 0..1 are clamped to
    // the plot edges.
    EXPECT_FLOAT_EQ (editor.valueToY (0.25f), 212.0f);
    EXPECT_FLOAT_EQ (editor.valueToY (1.0f), 14.0f);
    EXPECT_FLOAT_EQ (editor.valueToY (1.5f), 14.0f);
    EXPECT_FLOAT_EQ (editor.valueToY (-0.5f), 278.0f);
    // y 146 is 132 px above the bottom, half of 264; y 0 lies above the plot and is clamped to 1.
    EXPECT_FLOAT_EQ (editor.yToValue (146.0f), 0.5f);
    EXPECT_FLOAT_EQ (editor.yToValue (0.0f), 1.0f);
}

TEST_F (EnvelopeEditorView, MappingsRoundTripOnEveryAxisViewAndOffset)
{
    // Pitch values are chosen so that, scaled by 2^(offset/12), they sound within 20..4000 Hz. For
    // example, 6000 Hz at -7.5 semitones sounds near 3894 Hz, and 5 Hz at +24 sounds at 20 Hz, so
    // clamping never spoils the round trip. A zoom of 0.004 is the deepest span.
    const struct
    {
        int tab;
        float pitchOffset, viewStart, zoom;
        std::vector<float> values;
    } table[] = {
        { 0, 0.0f, 0.0f, 1.0f, { 20.0f, 55.0f, 140.0f, 1200.0f, 4000.0f } },
        { 0, -7.5f, 0.2f, 0.25f, { 31.0f, 55.0f, 1200.0f, 6000.0f } },
        { 0, 24.0f, 0.0f, 0.004f, { 5.0f, 50.0f, 1000.0f } },
        { 1, 0.0f, 0.0f, 1.0f, { 0.0f, 0.3f, 0.85f, 1.0f } },
        { 4, 12.0f, 0.5f, 0.1f, { 0.01f, 0.5f, 0.99f } },
    };
    for (const auto& row : table)
    {
        SCOPED_TRACE (::testing::Message()
                      << "tab " << row.tab << ", offset " << row.pitchOffset << ", zoom " << row.zoom);
        editor.setEnvelopeIndex (row.tab);
        setParameter (ParameterIDs::pitchOffset, row.pitchOffset);
        // Resetting first makes each row's zoom start from the full 0..1 view instead of the
        // previous row's window.
        editor.resetView();
        editor.zoomView (row.viewStart, row.zoom);
        for (float v : row.values)
        {
            // The tolerance is relative to the value, with a floor of 0.01 so that 0 on the plain
            // axis still gets a margin.
            EXPECT_NEAR (editor.yToValue (editor.valueToY (v)), v, 2.0e-4f * std::max (v, 0.01f)) << "value " << v;
        }
        for (float f : { 0.0f, 0.1f, 0.5f, 0.77f, 1.0f })
        {
            // Only times inside the view are tried, since xToTime clamps x to the plot.
            const float t = editor.viewStart + f * (editor.viewEnd - editor.viewStart);
            EXPECT_NEAR (editor.xToTime (editor.timeToX (t)), t, 2.0e-6f) << "time " << t;
        }
    }
}

TEST_F (EnvelopeEditorView, TimesOutsideTheViewLandOutsideThePlot)
{
    EXPECT_FLOAT_EQ (editor.timeToX (0.0f), 52.0f);
    EXPECT_FLOAT_EQ (editor.timeToX (1.0f), 936.0f);
    EXPECT_FLOAT_EQ (editor.timeToX (2.0f), 936.0f) << "times are clamped to the kick";

    editor.zoomView (0.5f, 0.5f); // 0.25..0.75
    // At span 0.5 one unit of time is 884 / 0.5 = 1768 px, so t 0 lands 0.25 * 1768 = 442 px left
    // of the plot and t 1 lands 0.75 * 1768 - 884 = 442 px right of it.
    EXPECT_FLOAT_EQ (editor.timeToX (0.0f), 52.0f - 442.0f);
    EXPECT_FLOAT_EQ (editor.timeToX (1.0f), 936.0f + 442.0f);
    EXPECT_FLOAT_EQ (editor.xToTime (0.0f), 0.25f) << "x is clamped to the plot";
    EXPECT_FLOAT_EQ (editor.xToTime (2000.0f), 0.75f);
}

TEST_F (EnvelopeEditorView, AComponentSmallerThanItsInsetsMapsWithoutFailing)
{
    // 68 x 36 equals the insets exactly (52 + 16 wide, 14 + 22 high), leaving a plot with no
    // extent, and the smaller sizes leave even less. Every mapping must still return finite
    // numbers.
    for (auto size : { juce::Point<int> (0, 0), juce::Point<int> (40, 20), juce::Point<int> (68, 36) })
    {
        SCOPED_TRACE (size.toString());
        editor.setSize (size.x, size.y);
        for (int tab : { 0, 1 })
        {
            editor.setEnvelopeIndex (tab);
            EXPECT_TRUE (std::isfinite (editor.xToTime (60.0f)));
            EXPECT_TRUE (std::isfinite (editor.yToValue (20.0f)));
            EXPECT_TRUE (std::isfinite (editor.timeToX (0.5f)));
            EXPECT_TRUE (std::isfinite (editor.valueToY (100.0f)));
            // The path is built on a pitch tab and a plain tab; the second argument is true only
            // for tab 0.
            EXPECT_TRUE (editor.buildEnvelopePath (editor.getCurrentCurve(), tab == 0).getBounds().isFinite());
        }
        juce::AudioBuffer<float> kick (1, 4800);
        kick.clear();
        editor.setWaveform (kick, 0.1f, 48000.0);
        EXPECT_TRUE (editor.waveformPath.isEmpty());
        // juce::Image needs at least 1 x 1 pixels, hence the max with 1; painting must simply
        // complete at these sizes.
        juce::Image image (juce::Image::RGB, std::max (size.x, 1), std::max (size.y, 1), true);
        juce::Graphics g (image);
        editor.paint (g);
    }
}

//==============================================================================
TEST_F (EnvelopeEditorView, ZoomKeepsTheAnchorInPlaceWithinTheKick)
{
    // The anchor is a time, not a fraction of the view. The span is scaled about it, kept within
    // 0.004..1, then shifted back inside 0..1. Worked for the left-end row: span 0.2 becomes 0.4,
    // the anchor sits 0.75 along it, giving -0.05..0.35, shifted right to 0..0.4.
    const struct
    {
        const char* name;
        float startFrom, endFrom, anchor, factor, start, end;
    } table[] = {
        { "in around 0.9", 0.0f, 1.0f, 0.9f, 0.5f, 0.45f, 0.95f },
        { "in around the start", 0.0f, 1.0f, 0.0f, 0.5f, 0.0f, 0.5f },
        { "in around the end", 0.0f, 1.0f, 1.0f, 0.5f, 0.5f, 1.0f },
        { "in past the deepest zoom", 0.0f, 1.0f, 0.5f, 0.001f, 0.498f, 0.502f },
        { "out past the whole kick", 0.45f, 0.95f, 0.7f, 100.0f, 0.0f, 1.0f },
        { "out against the right end", 0.6f, 0.8f, 0.7f, 4.0f, 0.2f, 1.0f },
        { "out against the left end", 0.1f, 0.3f, 0.25f, 2.0f, 0.0f, 0.4f },
    };
    for (const auto& row : table)
    {
        SCOPED_TRACE (row.name);
        // The view fields are set directly so each row starts from its own window, not the
        // previous row's result.
        editor.viewStart = row.startFrom;
        editor.viewEnd = row.endFrom;
        editor.zoomView (row.anchor, row.factor);
        EXPECT_NEAR (editor.viewStart, row.start, 1.0e-6f);
        EXPECT_NEAR (editor.viewEnd, row.end, 1.0e-6f);
    }
}

TEST_F (EnvelopeEditorView, DeepestZoomIs250Times)
{
    // Twenty halvings would reach a span of about 1e-6, so the span stops at 0.004, a 250x zoom.
    for (int i = 0; i < 20; ++i)
        editor.zoomView (0.3f, 0.5f);
    EXPECT_NEAR (editor.viewEnd - editor.viewStart, 0.004f, 1.0e-6f);
    // The anchor 0.3 was 0.3 along the full view and keeps that fraction: start = 0.3 - 0.3 *
    // 0.004.
    EXPECT_NEAR (editor.viewStart, 0.3f - 0.004f * 0.3f, 1.0e-5f) << "the anchor keeps its place";
}

TEST_F (EnvelopeEditorView, PanKeepsTheSpanAndStopsAtTheEnds)
{
    const struct
    {
        float delta, start;
    } table[] = { { -1.0f, 0.0f }, { 1.0f, 0.5f }, { 0.02f, 0.47f }, { -0.3f, 0.15f } };
    for (const auto& row : table)
    {
        SCOPED_TRACE (row.delta);
        editor.viewStart = 0.45f;
        editor.viewEnd = 0.95f;
        editor.panView (row.delta);
        EXPECT_NEAR (editor.viewStart, row.start, 1.0e-6f);
        EXPECT_NEAR (editor.viewEnd - editor.viewStart, 0.5f, 1.0e-6f);
    }

    editor.resetView();
    editor.panView (0.3f);
    EXPECT_EQ (editor.viewStart, 0.0f) << "the whole kick cannot move";
    EXPECT_EQ (editor.viewEnd, 1.0f);
}

//==============================================================================
TEST_F (EnvelopeEditorView, PointsAreHitWithinNinePixelsTheLaterOneWinning)
{
    // Amp tab: t 0.25 lies at x 273, v 0.5 at y 146.
    showCurve (1, plainCurve ({ { 0.0f, 1.0f }, { 0.25f, 0.5f }, { 0.25f, 0.5f }, { 0.6f, 0.2f }, { 1.0f, 0.0f } }));
    EXPECT_EQ (editor.findPointAt ({ 273.0f, 146.0f }), 2) << "two points in one place: the later";
    EXPECT_EQ (editor.findPointAt ({ 273.0f + 8.9f, 146.0f }), 2);
    // The hit radius is under 9 px: 8.9 px away is hit, exactly 9 px is not.
    EXPECT_EQ (editor.findPointAt ({ 273.0f + 9.0f, 146.0f }), -1);
    EXPECT_EQ (editor.findPointAt ({ 273.0f - 6.3f, 146.0f + 6.3f }), 2) << "Euclidean: 8.91 px";
    EXPECT_EQ (editor.findPointAt ({ 273.0f - 6.4f, 146.0f + 6.4f }), -1) << "Euclidean: 9.05 px";
    // The plot's corners are (52, 14) for t 0, v 1 and (936, 278) for t 1, v 0.
    EXPECT_EQ (editor.findPointAt ({ 52.0f, 14.0f }), 0);
    EXPECT_EQ (editor.findPointAt ({ 936.0f, 278.0f }), 4);
    EXPECT_EQ (editor.findPointAt ({ 600.0f, 100.0f }), -1);
}

TEST_F (EnvelopeEditorView, PointsOutsideTheViewOrPastTheEndAreNotHit)
{
    showCurve (0, pitchCurve ({ { 0.0f, 1000.0f }, { 0.3f, 100.0f }, { 0.5f, 60.0f }, { 1.0002f, 40.0f } }));
    // Maps point i of the shown curve to pixels; points outside the view get positions outside the
    // plot.
    const auto at = [this] (int i)
    {
        const auto& p = editor.getCurrentCurve().points[(size_t) i];
        return juce::Point<float> (editor.timeToX (p.t), editor.valueToY (p.v));
    };
    EXPECT_EQ (editor.findPointAt (at (3)), -1) << "past t = 1.0001";
    EXPECT_EQ (editor.findHandleAt (editor.getHandlePosition (2)), -1) << "its segment has no handle";

    editor.zoomView (0.5f, 0.25f); // 0.375..0.625
    EXPECT_EQ (editor.findPointAt (at (1)), -1) << "left of the view";
    EXPECT_EQ (editor.findPointAt (at (2)), 2);
    // Handles are hit wherever they are, even off the plot.
    const auto offPlot = editor.getHandlePosition (0);
    EXPECT_LT (offPlot.x, 52.0f);
    // Segment 0 runs from t 0 to 0.3, so its handle's time middle is 0.15, left of the view start
    // 0.375.
    EXPECT_EQ (editor.findHandleAt (offPlot), 0);

    // A point just inside the tolerance at the view's edge is still hit.
    showCurve (1, plainCurve ({ { 0.0f, 1.0f }, { 0.3754f, 0.5f }, { 1.0f, 0.0f } }));
    // 0.3754 is 0.0004 before the view start; at 884 / 0.25 = 3536 px per unit that is about 1.4
    // px left of the plot, inside the 9 px radius.
    editor.viewStart = 0.3758f;
    editor.viewEnd = 0.6258f;
    EXPECT_EQ (editor.findPointAt (at (1)), 1);
}

TEST_F (EnvelopeEditorView, HandlesSitOnTheCurveAtEachSegmentsTimeMiddle)
{
    // The first two points carry a nonzero third field, and the test expects their segments to be
    // bent, so handle heights come from valueAt rather than the chord.
    showCurve (1, plainCurve ({ { 0.0f, 1.0f, 0.8f }, { 0.5f, 0.0f, -0.5f }, { 1.0f, 0.6f } }));
    const auto& curve = editor.getCurrentCurve();
    for (int i : { 0, 1 })
    {
        SCOPED_TRACE (i);
        const float tm = i == 0 ? 0.25f : 0.75f;
        const auto handle = editor.getHandlePosition (i);
        EXPECT_FLOAT_EQ (handle.x, editor.timeToX (tm));
        EXPECT_FLOAT_EQ (handle.y, editor.valueToY (curve.valueAt (tm)));
        EXPECT_NE (handle.y, editor.valueToY (i == 0 ? 0.5f : 0.3f)) << "bent: off the chord's middle";

        EXPECT_EQ (editor.findHandleAt (handle), i);
        // The handle radius is under 7 px: 6.9 px away is hit, 7 px is not.
        EXPECT_EQ (editor.findHandleAt (handle + juce::Point<float> (0.0f, 6.9f)), i);
        EXPECT_EQ (editor.findHandleAt (handle + juce::Point<float> (0.0f, 7.0f)), -1);
    }
}

//==============================================================================
TEST_F (EnvelopeEditorView, ShowsTheCurveItsIndexNames)
{
    // Each curve gets a distinct first value, so the shown curve can be told apart by it.
    EnvelopeSet set;
    set.pitch.points[0].v = 1000.0f;
    set.amp.points[0].v = 0.11f;
    set.clickAmp.points[0].v = 0.22f;
    set.dist.points[0].v = 0.33f;
    set.harm.points[0].v = 0.44f;
    processor.publishEnvelopes (std::move (set));

    const struct
    {
        int index;
        float firstValue;
    } table[] = { { 0, 1000.0f }, { 1, 0.11f }, { 2, 0.22f }, { 3, 0.33f }, { 4, 0.44f }, { 5, 0.22f }, { -1, 0.22f } };
    for (const auto& row : table)
    {
        editor.setEnvelopeIndex (row.index);
        EXPECT_EQ (editor.getCurrentCurve().points[0].v, row.firstValue) << "index " << row.index;
        // The const overload of getCurrentCurve must pick the same curve.
        EXPECT_EQ (std::as_const (editor).getCurrentCurve().points[0].v, row.firstValue) << "index " << row.index;
    }
}

TEST_F (EnvelopeEditorView, TakesThePublishedCurvesOnlyWhenTold)
{
    EnvelopeSet set;
    set.amp.points[1].v = 0.3f;
    set.harm = makeConstantCurve (0.7f);
    set.pitch.points[1].lock = true;
    processor.publishEnvelopes (std::move (set));
    EXPECT_NE (editor.envelopes.amp.points[1].v, 0.3f) << "a working copy";

    // Copies all five curves and the phase-lock plan from the current snapshot.
    editor.refreshFromProcessor();
    const auto published = processor.publishedEnvelopes.getEnvelopeSnapshot();
    expectSameCurve (editor.envelopes.pitch, published->pitch);
    expectSameCurve (editor.envelopes.amp, published->amp);
    expectSameCurve (editor.envelopes.clickAmp, published->clickAmp);
    expectSameCurve (editor.envelopes.dist, published->dist);
    expectSameCurve (editor.envelopes.harm, published->harm);
    EXPECT_EQ (editor.envelopes.phaseLockPlan.size(), published->phaseLockPlan.size());
    // With pitch point 1 locked the plan is expected to be non-empty, so equal sizes show it was
    // actually copied.
    EXPECT_FALSE (editor.envelopes.phaseLockPlan.empty());

    // Editing the copy leaves the published set alone.
    editor.getCurrentCurve().points[0].v = 3000.0f;
    EXPECT_NE (processor.publishedEnvelopes.getEnvelopeSnapshot()->pitch.points[0].v, 3000.0f);
}

TEST_F (EnvelopeEditorView, SwitchingTabsClearsTheSelectionAndKeepsTheViewAndHover)
{
    // The selection, hover and zoom are set before the switch, and dist is republished so the
    // switch can be seen to re-read the processor.
    editor.selection = { 1, 2 };
    editor.hoverPoint = 1;
    editor.zoomView (0.5f, 0.5f);
    EnvelopeSet set;
    set.dist = makeConstantCurve (0.25f);
    processor.publishEnvelopes (std::move (set));

    editor.setEnvelopeIndex (3);
    EXPECT_EQ (editor.envelopeIndex, 3);
    EXPECT_TRUE (editor.selection.empty());
    EXPECT_EQ (editor.getCurrentCurve().points[0].v, 0.25f) << "refreshed";
    EXPECT_FLOAT_EQ (editor.viewStart, 0.25f);
    EXPECT_FLOAT_EQ (editor.viewEnd, 0.75f);
    EXPECT_EQ (editor.hoverPoint, 1);
}

TEST_F (EnvelopeEditorView, LeavingWithTheMouseForgetsTheHover)
{
    editor.hoverPoint = 2;
    editor.hoverHandle = 1;
    editor.selection = { 2 };
    // The exit event carries no position or modifiers; the checks depend only on the exit
    // happening.
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    editor.mouseExit (
        juce::MouseEvent (source, {}, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &editor, &editor, now, {}, now, 1, false));
    EXPECT_EQ (editor.hoverPoint, -1);
    EXPECT_EQ (editor.hoverHandle, -1);
    // Leaving clears only the hover; the selection survives.
    EXPECT_EQ (editor.selection.size(), 1u);
}

//==============================================================================
TEST_F (EnvelopeEditorView, KeepsItsOwnCopyOfTheWaveform)
{
    // The buffer has two channels, of which only channel 0 is checked.
    juce::AudioBuffer<float> kick (2, 1000);
    kick.clear();
    kick.setSample (0, 10, 0.5f);
    editor.setWaveform (kick, 0.02f, 48000.0);
    // Changing the caller's buffer after the call must not reach the editor's copy.
    kick.setSample (0, 10, -0.5f);
    EXPECT_EQ (editor.waveform.getSample (0, 10), 0.5f);
    EXPECT_EQ (editor.waveformSeconds, 0.02f);
    EXPECT_EQ (editor.waveformSampleRate, 48000.0);
    EXPECT_FALSE (editor.waveformPath.isEmpty());

    // An empty buffer clears the drawn path.
    editor.setWaveform (juce::AudioBuffer<float>(), 0.6f, 44100.0);
    EXPECT_TRUE (editor.waveformPath.isEmpty());
}
