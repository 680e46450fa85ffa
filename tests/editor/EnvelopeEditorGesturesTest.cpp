/*
 * Drives the envelope editor with mouse, key, wheel, pinch and menu events and checks the working
 * curve, the selection, the processor's undo stack and what gets published. The fixture builds
 * curves, shows one on a tab with showCurve, and replays presses, drags, releases and double
 * clicks at pixel positions. Those positions come from the plain-axis mapping given below, through
 * plainAt and pointPosition. Table-driven tests clear the undo stack before each row, so every
 * row's step count starts from zero. SCOPED_TRACE names the failing row.
 */
#include "CurveExpectations.h"
#include "EnvelopeEditorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace editorTestSupport;

// On the plain axis at the window's size a unit of time is 884 px and a unit of value 264 px:
// time t lies at x = 52 + 884 t and value v at y = 278 - 264 v.
namespace
{
// Shared curve builders and checks for the gesture tests, layered on the editor and processor
// fixture.
class EnvelopeEditorGestures : public EnvelopeEditorFixture
{
protected:
    // Starts at 0.85 and ends at (1, 0). On the amp tab the first and last points are the fixed
    // ones in the tests below.
    static EnvelopeCurve ampCurve() { return plainCurve ({ { 0.0f, 0.85f }, { 0.55f, 0.72f }, { 1.0f, 0.0f } }); }
    static EnvelopeCurve pitchCurveOfThree()
    {
        // Unlike the amp curve, this one's last point lies before the end at t 0.22, and the tests
        // below let it move in time and be deleted.
        return pitchCurve ({ { 0.0f, 1200.0f }, { 0.06f, 140.0f }, { 0.22f, 50.0f } });
    }

    // Each gesture is expected to add exactly one entry here, so this count is how the tests tell
    // one recorded step from several or none.
    size_t undoSteps() const { return processor.undoStack.size(); }

    // The shown curve of the published set.
    const EnvelopeCurve& publishedCurve (const EnvelopeSet& set) const
    {
        // The array order maps editor.envelopeIndex to a curve: 0 pitch, 1 amp, 2 clickAmp, 3
        // dist, 4 harm. This matches the tab numbers that showCurve and setEnvelopeIndex take in
        // these tests.
        const EnvelopeCurve* curves[] = { &set.pitch, &set.amp, &set.clickAmp, &set.dist, &set.harm };
        return *curves[editor.envelopeIndex];
    }

    void expectPublishedMatchesEditor()
    {
        // Compares the editor's working copy with the last published set, which confirms that the
        // gesture reached the processor and not only the screen.
        const auto set = published();
        expectSameCurve (publishedCurve (*set), editor.getCurrentCurve());
    }
};

// Converts curve coordinates to pixels on the unzoomed plain axis; for example (0.5, 0.5) lands at
// (494, 146), and value 0 lies on the plot's bottom edge at y 278.
juce::Point<float> plainAt (float t, float v)
{
    return { 52.0f + 884.0f * t, 278.0f - 264.0f * v };
}
} // namespace

//==============================================================================
TEST_F (EnvelopeEditorGestures, APlainClickOnAPointRecordsOneStepAndChangesNoCurve)
{
    showCurve (1, ampCurve());
    const auto before = published();
    // The counter is read first so that the check below can show that no publish happened.
    const int counter = processor.changeCounter.load();

    press (pointPosition (1));
    release (pointPosition (1));
    // A bare press already records one undo step, even though nothing moves.
    EXPECT_EQ (undoSteps(), 1u);
    EXPECT_EQ (editor.selection, (std::set<int> { 1 }));
    EXPECT_EQ (published(), before) << "nothing published";
    EXPECT_EQ (processor.changeCounter.load(), counter);
    EXPECT_EQ (editor.dragPoint, -1) << "the release ends the drag";

    // Undoing that step must give back the unchanged amp curve.
    processor.undo();
    expectSameCurve (published()->amp, before->amp);
}

TEST_F (EnvelopeEditorGestures, DraggingAPointMovesItFromWhereThePressWas)
{
    // Point 2's neighbours lie 0.05 away on both sides at 0.2 and 0.3. A drag that would pass them
    // stops 0.002 short: 0.298 going right and 0.202 going left.
    const auto confined =
        plainCurve ({ { 0.0f, 1.0f }, { 0.2f, 0.5f }, { 0.25f, 0.5f }, { 0.3f, 0.5f }, { 1.0f, 0.0f } });
    // Each row gives a drag offset in pixels and the time and value point index must reach. For
    // the first row, 88.4 px right is 88.4/884 = 0.1 in time, and 26.4 px down is 0.1 lower in
    // value, so (0.55, 0.72) becomes (0.65, 0.62). With ctrl, a fifth of the move applies: 100 px
    // gives 20/884 in time. Rows 5 and 6 use tabs 3 and 4, where the value is clamped to 0..1.
    const struct
    {
        const char* name;
        int tab;
        EnvelopeCurve curve;
        int index, modifiers;
        juce::Point<float> move;
        float t, v;
    } table[] = {
        { "an inner point, in time and value", 1, ampCurve(), 1, left, { 88.4f, 26.4f }, 0.65f, 0.62f },
        { "with ctrl: a fifth of the way",
          1,
          ampCurve(),
          1,
          left | ctrl,
          { 100.0f, 50.0f },
          0.55f + 20.0f / 884.0f,
          0.72f - 10.0f / 264.0f },
        { "with shift: the time stays", 1, ampCurve(), 1, left | shift, { 88.4f, 26.4f }, 0.55f, 0.62f },
        { "the first point: only its value", 1, ampCurve(), 0, left, { 88.4f, 26.4f }, 0.0f, 0.75f },
        { "the last amp point: only its value", 1, ampCurve(), 2, left, { -88.4f, -26.4f }, 1.0f, 0.1f },
        { "a value stops at the axis' top", 3, ampCurve(), 1, left, { 0.0f, -500.0f }, 0.55f, 1.0f },
        { "a value stops at the axis' bottom", 4, ampCurve(), 1, left, { 0.0f, 500.0f }, 0.55f, 0.0f },
        { "right up to the next point less the gap", 1, confined, 2, left, { 300.0f, 0.0f }, 0.298f, 0.5f },
        { "left down to the previous point plus the gap", 1, confined, 2, left, { -300.0f, 0.0f }, 0.202f, 0.5f },
        { "an inner point stops short of the end",
          2,
          plainCurve ({ { 0.0f, 0.0f }, { 0.9f, 0.5f }, { 1.0f, 0.0f } }),
          1,
          left,
          { 300.0f, 0.0f },
          0.998f,
          0.5f },
        { "the last pitch point moves, up to the end", 0, pitchCurveOfThree(), 2, left, { 900.0f, 0.0f }, 1.0f, 50.0f },
        { "the first pitch point: only its value", 0, pitchCurveOfThree(), 0, left, { 300.0f, 0.0f }, 0.0f, 1200.0f },
    };
    // Clearing the undo stack per row lets every row expect exactly one step.
    for (const auto& row : table)
    {
        SCOPED_TRACE (row.name);
        processor.undoStack.clear();
        showCurve (row.tab, row.curve);
        const int counter = processor.changeCounter.load();
        const auto from = pointPosition (row.index);

        // The modifiers are held through press, drag and release, so ctrl or shift governs every
        // step.
        press (from, row.modifiers);
        dragTo (from + row.move, row.modifiers);
        release (from + row.move, row.modifiers);

        const auto& point = editor.getCurrentCurve().points[(size_t) row.index];
        EXPECT_NEAR (point.t, row.t, 2.0e-5f);
        // The tolerance grows with the value because pitch values run to 1200, where a float's
        // absolute error is larger than at 0.5.
        EXPECT_NEAR (point.v, row.v, 2.0e-5f + 1.0e-5f * row.v);
        EXPECT_EQ (editor.getCurrentCurve().points.size(), row.curve.points.size());
        EXPECT_EQ (editor.selection, (std::set<int> { row.index }));
        EXPECT_EQ (undoSteps(), 1u);
        EXPECT_EQ (processor.changeCounter.load(), counter + 1) << "one drag step, one commit";
        // Checks that the commit on release published the same curve the editor shows.
        expectPublishedMatchesEditor();
    }
}

TEST_F (EnvelopeEditorGestures, ASelectedGroupMovesTogetherBetweenItsUnselectedNeighbours)
{
    // Points 2 (t 0.3) and 3 (t 0.35) are selected; their unselected neighbours are point 1 at 0.2
    // and point 4 at 0.5.
    showCurve (
        1, plainCurve (
               { { 0.0f, 1.0f }, { 0.2f, 0.5f }, { 0.3f, 0.6f }, { 0.35f, 0.4f }, { 0.5f, 0.5f }, { 1.0f, 0.0f } }));
    editor.selection = { 2, 3 };

    // Grabbed by either member, the group keeps; past the next unselected point both stop there.
    drag (pointPosition (3), pointPosition (3) + juce::Point<float> (500.0f, -26.4f));
    const auto& points = editor.getCurrentCurve().points;
    EXPECT_EQ (editor.selection, (std::set<int> { 2, 3 }));
    EXPECT_NEAR (points[2].t, 0.498f, 1.0e-6f);
    EXPECT_NEAR (points[3].t, 0.498f, 1.0e-6f) << "members may end on one time";
    EXPECT_NEAR (points[2].v, 0.7f, 1.0e-5f) << "and keep their order";
    EXPECT_NEAR (points[3].v, 0.5f, 1.0e-5f);
    EXPECT_EQ (points[4].t, 0.5f) << "unselected points stay";
    EXPECT_EQ (undoSteps(), 1u);

    // Grabbed now by point 2 and pulled 800 px left: both members stop at 0.2 + 0.002 = 0.202.
    drag (pointPosition (2), pointPosition (2) + juce::Point<float> (-800.0f, 0.0f));
    EXPECT_NEAR (points[2].t, 0.202f, 1.0e-6f);
    EXPECT_NEAR (points[3].t, 0.202f, 1.0e-6f);
    EXPECT_NEAR (points[2].v, 0.7f, 1.0e-5f);

    // A group that holds the first point: the others stop 0.002 after it, where it stays.
    showCurve (1, plainCurve ({ { 0.0f, 1.0f }, { 0.2f, 0.5f }, { 1.0f, 0.0f } }));
    // Point 0 is selected too but can't move in time, so it pins the group's left side.
    editor.selection = { 0, 1 };
    drag (pointPosition (1), pointPosition (1) + juce::Point<float> (-800.0f, 0.0f));
    EXPECT_EQ (points[0].t, 0.0f);
    EXPECT_NEAR (points[1].t, 0.002f, 1.0e-6f);
}

// Each drag step is computed from the press position and the current modifiers, not added to the
// previous step, so changing a modifier mid-drag rescales the whole move.
TEST_F (EnvelopeEditorGestures, EveryDragStepStartsFromThePress)
{
    showCurve (1, ampCurve());
    const auto from = pointPosition (1);
    press (from);
    // With ctrl, 100 px counts as 20 px: 0.55 + 20/884 ≈ 0.5726.
    dragTo (from + juce::Point<float> (100.0f, 0.0f), left | ctrl);
    EXPECT_NEAR (editor.getCurrentCurve().points[1].t, 0.55f + 20.0f / 884.0f, 1.0e-5f);

    // Letting go of ctrl rescales the whole way moved so far.
    dragTo (from + juce::Point<float> (100.0f, 0.0f));
    EXPECT_NEAR (editor.getCurrentCurve().points[1].t, 0.55f + 100.0f / 884.0f, 1.0e-5f);

    // A refresh under the drag (the editor's timer) changes nothing of where the next step lands.
    editor.refreshFromProcessor();
    // 88.4 px left of the press is 0.1 earlier in time, so the result is 0.45, whatever the
    // refresh reloaded.
    dragTo (from + juce::Point<float> (-88.4f, 0.0f));
    EXPECT_NEAR (editor.getCurrentCurve().points[1].t, 0.45f, 1.0e-5f);
    // Releasing back at the press position still leaves one recorded step.
    release (from);
    EXPECT_EQ (undoSteps(), 1u);
    expectPublishedMatchesEditor();
}

TEST_F (EnvelopeEditorGestures, AltSnapsTheSoundingPitchToTheNearestSemitone)
{
    const struct
    {
        // pitchOffset shifts the pitch that sounds. The snap works on the sounding pitch and then
        // stores the value back without the offset; for example, stored 28.5 with +12 sounds 57,
        // which snaps to 55 and is stored as 27.5.
        float pitchOffset, stored, snapped;
    } table[] = {
        { 0.0f, 57.0f, 55.0f },     // A1
        { 12.0f, 28.5f, 27.5f },    // sounds 55 Hz
        { -12.0f, 114.0f, 110.0f }, // sounds 55 Hz
        { 0.0f, 452.0f, 440.0f },
    };
    for (const auto& row : table)
    {
        SCOPED_TRACE (::testing::Message() << "offset " << row.pitchOffset << ", from " << row.stored);
        setParameter (ParameterIDs::pitchOffset, row.pitchOffset);
        showCurve (0, pitchCurve ({ { 0.0f, 1000.0f }, { 0.5f, row.stored }, { 1.0f, 40.0f } }));
        const auto from = pointPosition (1);
        // The target sits 1% above the snapped value, so only the alt snap can give the exact
        // snapped value, while a plain drag leaves it at 1.01 times that value.
        const juce::Point<float> nearTarget (from.x, editor.valueToY (row.snapped * 1.01f));

        press (from, left | alt);
        dragTo (nearTarget, left | alt);
        // Exact equality holds because the snap sets the value outright rather than taking it from
        // the mouse position.
        EXPECT_EQ (editor.getCurrentCurve().points[1].v, row.snapped);
        dragTo (nearTarget);
        EXPECT_NEAR (editor.getCurrentCurve().points[1].v, row.snapped * 1.01f, row.snapped * 1.0e-4f)
            << "without alt: where the mouse is";
        release (nearTarget);
    }
}

// When a point's unmoved neighbours lie closer than two gaps (the Length re-layout packs amp
// points 0.0005 apart before the end), the point keeps its time instead of passing one of them:
// passing the end point made the next step rewrite the end point through the still-selected index.
TEST_F (EnvelopeEditorGestures, APointBetweenPackedNeighboursNeverPassesThemOrTheEnd)
{
    // Each length change is followed by handleUpdateNowIfNeeded, so the processor acts on it at
    // once instead of later on the message loop. The curve is published at length 600, and the
    // change to 100 then re-lays it out.
    setParameter (ParameterIDs::length, 600.0f);
    processor.handleUpdateNowIfNeeded();
    EnvelopeSet set;
    set.amp = plainCurve ({ { 0.0f, 0.9f }, { 0.3f, 0.8f }, { 0.55f, 0.5f }, { 0.8f, 0.2f }, { 1.0f, 0.0f } });
    processor.publishEnvelopes (std::move (set));
    setParameter (ParameterIDs::length, 100.0f);
    processor.handleUpdateNowIfNeeded();
    editor.setEnvelopeIndex (1);

    const auto& points = editor.getCurrentCurve().points;
    ASSERT_EQ (points.size(), 5u);
    // The 0.8 point lands at 0.999, just before the end point at 1.0, with its neighbours packed
    // closer than two 0.002 gaps.
    ASSERT_NEAR (points[3].t, 0.999f, 1.0e-6f) << "packed before the end";

    // Point 3, next to the end, and point 2, between packed neighbours, are each dragged in two
    // steps.
    for (int index : { 3, 2 })
    {
        SCOPED_TRACE (index);
        const float timeAtPress = points[(size_t) index].t;
        const float valueAtPress = points[(size_t) index].v;
        const auto from = pointPosition (index);
        press (from);
        // 40 px then 80 px right in time, with 52.8 px up in value, which is +0.2 (52.8/264).
        dragTo (from + juce::Point<float> (40.0f, -26.4f));
        dragTo (from + juce::Point<float> (80.0f, -52.8f));
        release (from);

        // The time must stay exactly as pressed, because neither neighbour leaves room to move.
        EXPECT_EQ (points[(size_t) index].t, timeAtPress);
        EXPECT_NEAR (points[(size_t) index].v, valueAtPress + 0.2f, 1.0e-5f);
        EXPECT_EQ (points.back().t, 1.0f) << "the amp curve still ends at (1, 0)";
        EXPECT_EQ (points.back().v, 0.0f);
        // Times must stay non-decreasing across the whole curve after every drag.
        for (size_t i = 1; i < points.size(); ++i)
            EXPECT_LE (points[i - 1].t, points[i].t);
        expectSameCurve (published()->amp, editor.getCurrentCurve());
    }
}

TEST_F (EnvelopeEditorGestures, AHandleBendsItsSegmentThroughTheMouseHeight)
{
    const struct
    {
        const char* name;
        int tab;
        EnvelopeCurve curve;
        float targetValue;
    } table[] = {
        { "plain, above the chord", 1, plainCurve ({ { 0.0f, 1.0f }, { 1.0f, 0.0f } }), 0.7f },
        { "plain, below the chord", 3, plainCurve ({ { 0.0f, 0.1f, 0.3f }, { 1.0f, 0.9f } }), 0.3f },
        { "pitch, on the log axis", 0, pitchCurve ({ { 0.0f, 1000.0f }, { 1.0f, 50.0f } }), 100.0f },
    };
    for (const auto& row : table)
    {
        SCOPED_TRACE (row.name);
        processor.undoStack.clear();
        showCurve (row.tab, row.curve);
        // A selection is set first so the test can show that a handle press leaves it alone.
        editor.selection = { 1 };
        const float targetY = editor.valueToY (row.targetValue);

        // Handle 0 belongs to the segment between points 0 and 1.
        press (editor.getHandlePosition (0));
        EXPECT_EQ (editor.dragHandle, 0);
        // The mouse's x is arbitrary: the handle stays at the segment's mid time, and only the
        // mouse's height sets the curvature.
        dragTo ({ 400.0f, targetY });
        EXPECT_NEAR (editor.getHandlePosition (0).y, targetY, 0.5f) << "the middle follows the mouse";
        EXPECT_NEAR (editor.getHandlePosition (0).x, editor.timeToX (0.5f), 1.0e-3f);
        const float bend = editor.getCurrentCurve().points[0].c;

        // With ctrl a fifth of the way from the curvature at the press.
        dragTo ({ 400.0f, targetY }, left | ctrl);
        // ctrl scales the change since the press, not the value: from a press curvature of 0.3 and
        // a full bend of 0.8, the result is 0.3 + 0.5 × 0.2 = 0.4.
        EXPECT_NEAR (editor.getCurrentCurve().points[0].c,
                     row.curve.points[0].c + (bend - row.curve.points[0].c) * 0.2f, 1.0e-5f);
        release ({ 400.0f, targetY });

        EXPECT_EQ (editor.selection, (std::set<int> { 1 })) << "a handle leaves the selection alone";
        EXPECT_EQ (editor.dragHandle, -1);
        EXPECT_EQ (undoSteps(), 1u);
        expectPublishedMatchesEditor();
    }
}

//==============================================================================
TEST_F (EnvelopeEditorGestures, DoubleClicksInsertDeleteStraightenOrResetTheView)
{
    // Curvature 0.8 on the first segment, so the inserted point must follow the bent curve and not
    // the chord.
    const auto bent = plainCurve ({ { 0.0f, 1.0f, 0.8f }, { 0.55f, 0.72f }, { 1.0f, 0.0f } });
    const struct
    {
        const char* name;
        int tab;
        EnvelopeCurve curve;
        // Double-clicking empty space at x 52.5 gives t = 0.5/884 ≈ 0.0006, and the new point is
        // placed at 0.001. At x 935.9, t ≈ 0.9999 becomes 0.999. So inserts keep the same 0.001
        // distance from both ends. A deletion counts 3 undo steps: two presses plus the delete.
        // Clicking a fixed point counts only the 2 presses.
        int onPoint;           // the point double-clicked on, or -1 for...
        juce::Point<float> at; // ...this position
        int modifiers;
        std::vector<float> times;
        size_t undoSteps;
        std::set<int> selection;
    } table[] = {
        { "empty space far left: a point at 0.001",
          1,
          ampCurve(),
          -1,
          { 52.5f, 250.0f },
          left,
          { 0.0f, 0.001f, 0.55f, 1.0f },
          1,
          { 1 } },
        { "empty space far right: a point at 0.999",
          1,
          ampCurve(),
          -1,
          { 935.9f, 100.0f },
          left,
          { 0.0f, 0.55f, 0.999f, 1.0f },
          1,
          { 2 } },
        { "an inner point goes", 1, ampCurve(), 1, {}, left, { 0.0f, 1.0f }, 3, {} },
        { "the first point stays", 1, ampCurve(), 0, {}, left, { 0.0f, 0.55f, 1.0f }, 2, { 0 } },
        { "the last amp point stays", 1, ampCurve(), 2, {}, left, { 0.0f, 0.55f, 1.0f }, 2, { 2 } },
        { "the last pitch point goes", 0, pitchCurveOfThree(), 2, {}, left, { 0.0f, 0.06f }, 3, {} },
        { "the right button does nothing", 1, ampCurve(), -1, { 300.0f, 250.0f }, right, { 0.0f, 0.55f, 1.0f }, 0, {} },
        { "outside the plot: nothing", 1, ampCurve(), -1, { 30.0f, 250.0f }, left, { 0.0f, 0.55f, 1.0f }, 0, {} },
    };
    for (const auto& row : table)
    {
        SCOPED_TRACE (row.name);
        processor.undoStack.clear();
        showCurve (row.tab, row.curve);
        // Rows on a point aim at its drawn position; the other rows use their fixed pixel.
        const auto at = row.onPoint >= 0 ? pointPosition (row.onPoint) : row.at;
        doubleClick (at, row.modifiers);

        const auto& points = editor.getCurrentCurve().points;
        ASSERT_EQ (points.size(), row.times.size());
        for (size_t i = 0; i < points.size(); ++i)
            EXPECT_NEAR (points[i].t, row.times[i], 1.0e-6f) << "point " << i;
        EXPECT_EQ (undoSteps(), row.undoSteps) << "each press on a point records a step too";
        EXPECT_EQ (editor.selection, row.selection);
        expectPublishedMatchesEditor();
    }

    // An inserted point lies on the curve.
    showCurve (1, bent);
    // The curve's value at t 0.3 before the insert; the new point must carry this value, so the
    // shape doesn't change.
    const float before = editor.getCurrentCurve().valueAt (0.3f);
    // plainAt (0.3, 0).x is 317.2; the height of 250 is away from the curve, so the click lands in
    // empty space.
    doubleClick ({ plainAt (0.3f, 0.0f).x, 250.0f });
    ASSERT_EQ (editor.getCurrentCurve().points.size(), 4u);
    EXPECT_NEAR (editor.getCurrentCurve().points[1].v, before, 1.0e-5f);

    // A handle is made straight.
    processor.undoStack.clear();
    showCurve (1, bent);
    // A double click on a handle straightens the segment: two presses plus the reset make 3 steps,
    // and no point is removed.
    doubleClick (editor.getHandlePosition (0));
    EXPECT_EQ (editor.getCurrentCurve().points[0].c, 0.0f);
    EXPECT_EQ (editor.getCurrentCurve().points.size(), 3u);
    EXPECT_EQ (undoSteps(), 3u);

    // On the first point, with a handle within reach: the handle is made straight.
    processor.undoStack.clear();
    // Point 1 at t 0.012 lies 10.6 px from point 0, so the segment's handle at t 0.006 is only
    // about 5 px from point 0. The double click there goes to the handle, and the fixed first
    // point is left alone.
    showCurve (1, plainCurve ({ { 0.0f, 0.5f, 0.5f }, { 0.012f, 0.5f }, { 1.0f, 0.0f } }));
    doubleClick (pointPosition (0));
    EXPECT_EQ (editor.getCurrentCurve().points.size(), 3u);
    EXPECT_EQ (editor.getCurrentCurve().points[0].c, 0.0f);
    EXPECT_EQ (undoSteps(), 3u);

    // Below the scrollbar: the whole kick again, nothing recorded.
    processor.undoStack.clear();
    editor.zoomView (0.3f, 0.25f);
    // Value 0 lies at y 278, so 284.5 is 6.5 px below the plot, inside the scrollbar band that a
    // zoomed view shows.
    doubleClick ({ 400.0f, 278.0f + 6.5f });
    EXPECT_EQ (editor.viewStart, 0.0f);
    EXPECT_EQ (editor.viewEnd, 1.0f);
    EXPECT_EQ (undoSteps(), 0u);
}

//==============================================================================
TEST_F (EnvelopeEditorGestures, DeleteRemovesTheSelectedPointsThatMayGo)
{
    // Points 0 and 3 are the amp curve's fixed first and last points.
    const auto four = plainCurve ({ { 0.0f, 0.85f }, { 0.3f, 0.8f }, { 0.55f, 0.72f }, { 1.0f, 0.0f } });
    // A pitch curve whose last point may go; only its first point survives deleting everything.
    const auto pitch = pitchCurve ({ { 0.0f, 1200.0f }, { 0.06f, 140.0f }, { 0.22f, 50.0f }, { 0.5f, 45.0f } });
    const struct
    {
        const char* name;
        int tab;
        EnvelopeCurve curve;
        std::set<int> selection;
        juce::KeyPress key;
        bool used;
        std::vector<float> times;
    } table[] = {
        { "Delete", 1, four, { 1 }, juce::KeyPress (juce::KeyPress::deleteKey), true, { 0.0f, 0.55f, 1.0f } },
        { "Backspace", 1, four, { 1, 2 }, juce::KeyPress (juce::KeyPress::backspaceKey), true, { 0.0f, 1.0f } },
        { "first and last amp points stay",
          1,
          four,
          { 0, 2, 3 },
          juce::KeyPress (juce::KeyPress::deleteKey),
          true,
          { 0.0f, 0.3f, 1.0f } },
        { "only the first selected: nothing goes",
          1,
          four,
          { 0 },
          juce::KeyPress (juce::KeyPress::deleteKey),
          true,
          { 0.0f, 0.3f, 0.55f, 1.0f } },
        { "a pitch curve down to one point",
          0,
          pitch,
          { 0, 1, 2, 3 },
          juce::KeyPress (juce::KeyPress::deleteKey),
          true,
          { 0.0f } },
        { "with shift: not for us",
          1,
          four,
          { 1 },
          juce::KeyPress (juce::KeyPress::deleteKey, juce::ModifierKeys::shiftModifier, 0),
          false,
          { 0.0f, 0.3f, 0.55f, 1.0f } },
        { "nothing selected: not for us",
          1,
          four,
          {},
          juce::KeyPress (juce::KeyPress::deleteKey),
          false,
          { 0.0f, 0.3f, 0.55f, 1.0f } },
    };
    for (const auto& row : table)
    {
        SCOPED_TRACE (row.name);
        processor.undoStack.clear();
        showCurve (row.tab, row.curve);
        editor.selection = row.selection;
        const int counter = processor.changeCounter.load();

        // keyPressed's return tells whether the editor used the key. Shift+Delete and a Delete
        // with nothing selected are left to other handlers.
        EXPECT_EQ (editor.keyPressed (row.key), row.used);
        const auto& points = editor.getCurrentCurve().points;
        ASSERT_EQ (points.size(), row.times.size());
        for (size_t i = 0; i < points.size(); ++i)
            EXPECT_EQ (points[i].t, row.times[i]) << "point " << i;
        // A used key records one step and publishes once, even when every selected point is one
        // that must stay.
        EXPECT_EQ (undoSteps(), row.used ? 1u : 0u);
        EXPECT_EQ (processor.changeCounter.load(), counter + (row.used ? 1 : 0)) << "published even if unchanged";
        // A used delete clears the selection, because the indices it held no longer match the
        // points.
        EXPECT_EQ (editor.selection, row.used ? std::set<int>() : row.selection);
        expectPublishedMatchesEditor();
    }
}

TEST_F (EnvelopeEditorGestures, CtrlASelectsTheInnerPointsAndEscapeNone)
{
    showCurve (1, plainCurve ({ { 0.0f, 0.85f }, { 0.3f, 0.8f }, { 0.55f, 0.72f }, { 1.0f, 0.0f } }));
    // Selects only the points between the first and the last, here indices 1 and 2.
    EXPECT_TRUE (editor.keyPressed (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 'a')));
    EXPECT_EQ (editor.selection, (std::set<int> { 1, 2 }));
    EXPECT_TRUE (editor.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (editor.selection.empty());

    showCurve (3, makeConstantCurve (0.5f));
    // A constant curve has only the two end points, so ctrl+A finds none to select, yet still
    // reports the key as handled.
    EXPECT_TRUE (editor.keyPressed (juce::KeyPress ('A', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_TRUE (editor.selection.empty()) << "two points: nothing inside";
    EXPECT_EQ (undoSteps(), 0u);

    EXPECT_FALSE (editor.keyPressed (juce::KeyPress ('a', 0, 'a'))) << "plain a is not ours";
    // Space is refused, so it passes on to the window.
    EXPECT_FALSE (editor.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey, 0, ' '))) << "the window plays it";
}

TEST_F (EnvelopeEditorGestures, CtrlZUndoesAndCtrlShiftZRedoesIntoTheWorkingCopy)
{
    showCurve (1, ampCurve());
    const auto original = editor.getCurrentCurve();
    // Dragging 26.4 px down lowers point 1 by 0.1 and records one step to undo.
    drag (pointPosition (1), pointPosition (1) + juce::Point<float> (0.0f, 26.4f));
    const auto edited = editor.getCurrentCurve();

    EXPECT_TRUE (editor.keyPressed (juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 'z')));
    expectSameCurve (editor.getCurrentCurve(), original);
    EXPECT_TRUE (editor.keyPressed (
        juce::KeyPress ('Z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0)));
    expectSameCurve (editor.getCurrentCurve(), edited);

    // Nothing left to redo: the key still takes the published curves again.
    editor.getCurrentCurve().points[1].v = 0.01f;
    EXPECT_TRUE (editor.keyPressed (
        juce::KeyPress ('z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0)));
    expectSameCurve (editor.getCurrentCurve(), edited);
    // z with only alt is not an undo or redo shortcut.
    EXPECT_FALSE (editor.keyPressed (juce::KeyPress ('z', juce::ModifierKeys::altModifier, 'z')));
}

//==============================================================================
TEST_F (EnvelopeEditorGestures, KeysWheelAndPinchZoomAndPanTheView)
{
    using Key = juce::KeyPress;
    // commandModifier is ctrl on Windows and Linux and the command key on macOS, so the same key
    // rows test both.
    const auto ctrlKey = juce::ModifierKeys::commandModifier;
    // Every row starts from the view 0.25..0.75, 0.5 wide, where plainAt (0.5, 0.5).x = 494 falls
    // at t 0.5, the view's middle.
    const auto middle = plainAt (0.5f, 0.5f); // t 0.5 in the view 0.25..0.75
    const struct
    {
        const char* name;
        std::function<bool()> act;
        float start, end;
    } table[] = {
        { "left arrow", [&] { return editor.keyPressed (Key (Key::leftKey)); }, 0.2f, 0.7f },
        { "right arrow", [&] { return editor.keyPressed (Key (Key::rightKey)); }, 0.3f, 0.8f },
        { "ctrl+left: not ours", [&] { return ! editor.keyPressed (Key (Key::leftKey, ctrlKey, 0)); }, 0.25f, 0.75f },
        { "up arrow", [&] { return editor.keyPressed (Key (Key::upKey)); }, 0.375f, 0.625f },
        { "+", [&] { return editor.keyPressed (Key ('=', juce::ModifierKeys::shiftModifier, '+')); }, 0.375f, 0.625f },
        { "=", [&] { return editor.keyPressed (Key ('=', 0, '=')); }, 0.375f, 0.625f },
        { "down arrow", [&] { return editor.keyPressed (Key (Key::downKey)); }, 0.0f, 1.0f },
        { "-", [&] { return editor.keyPressed (Key ('-', 0, '-')); }, 0.0f, 1.0f },
        { "_", [&] { return editor.keyPressed (Key ('-', juce::ModifierKeys::shiftModifier, '_')); }, 0.0f, 1.0f },
        { "0", [&] { return editor.keyPressed (Key ('0', 0, '0')); }, 0.0f, 1.0f },
        { "wheel away: in", [&] { return wheel (middle, 0.0f, 0.5f), true; }, 0.375f, 0.625f },
        { "wheel toward: out", [&] { return wheel (middle, 0.0f, -0.5f), true; }, 0.0f, 1.0f },
        { "a wheel too small", [&] { return wheel (middle, 0.0f, 1.0e-6f), true; }, 0.25f, 0.75f },
        { "shift+wheel: left by half the span", [&] { return wheel (middle, 0.0f, 1.0f, shift), true; }, 0.0f, 0.5f },
        { "sideways wheel pans", [&] { return wheel (middle, 0.2f, 0.1f), true; }, 0.2f, 0.7f },
        { "sideways wheel pans right", [&] { return wheel (middle, -0.4f, 0.1f), true; }, 0.35f, 0.85f },
        { "pinch open", [&] { return editor.mouseMagnify (mouseEvent (middle), 2.0f), true; }, 0.375f, 0.625f },
        { "pinch shut", [&] { return editor.mouseMagnify (mouseEvent (middle), 0.0f), true; }, 0.0f, 1.0f },
    };
    for (const auto& row : table)
    {
        SCOPED_TRACE (row.name);
        editor.resetView();
        // Each row starts from the same zoomed view, so its expected range follows from 0.25..0.75
        // alone.
        editor.zoomView (0.5f, 0.5f);
        EXPECT_TRUE (row.act());
        EXPECT_NEAR (editor.viewStart, row.start, 1.0e-5f);
        EXPECT_NEAR (editor.viewEnd, row.end, 1.0e-5f);
    }
    // View changes never record undo steps.
    EXPECT_EQ (undoSteps(), 0u);
}

TEST_F (EnvelopeEditorGestures, TheScrollbarBandDragsTheThumbWhileZoomedIn)
{
    // A point on the plot's bottom edge, right where the scrollbar band begins.
    showCurve (1, plainCurve ({ { 0.0f, 1.0f }, { 0.5f, 0.0f }, { 1.0f, 0.0f } }));
    // The thumb's width is 0.5 × 884 = 442 px, and its left edge is at 52 + 0.25 × 884 = 273.
    editor.zoomView (0.5f, 0.5f); // 0.25..0.75: the thumb is 442 px wide at x 273

    // y 281 lies 3 px below value 0 at y 278, inside the band; x 300 lands 27 px into the thumb.
    press ({ 300.0f, 281.0f });
    EXPECT_TRUE (editor.draggingThumb);
    EXPECT_FLOAT_EQ (editor.thumbGrabOffset, 27.0f);
    EXPECT_NEAR (editor.viewStart, 0.25f, 1.0e-6f) << "grabbed on the thumb: it stays";
    dragTo ({ 400.0f, 250.0f });
    // The thumb's left edge follows the mouse less the grab offset: (400 − 27 − 52)/884 ≈ 0.363
    // for the new start, with the span kept at 0.5.
    EXPECT_NEAR (editor.viewStart, 0.5f * (400.0f - 27.0f - 52.0f) / 442.0f, 1.0e-6f);
    EXPECT_NEAR (editor.viewEnd - editor.viewStart, 0.5f, 1.0e-6f);
    release ({ 400.0f, 250.0f });
    EXPECT_FALSE (editor.draggingThumb);

    // Beside the thumb: the thumb's middle jumps to the mouse.
    press ({ 600.0f, 287.0f });
    // A press outside the thumb takes half its width (221) as the offset, so the thumb centres on
    // the mouse: the start becomes (600 − 221 − 52)/884 ≈ 0.370.
    EXPECT_FLOAT_EQ (editor.thumbGrabOffset, 221.0f);
    EXPECT_NEAR (editor.viewStart, 0.5f * (600.0f - 221.0f - 52.0f) / 442.0f, 1.0e-6f);
    release ({ 600.0f, 287.0f });

    // 3 px above the bottom edge the band wins over the point there; 4 px above the point does.
    editor.resetView();
    editor.zoomView (0.5f, 0.5f);
    // Point 1 has value 0, so it sits on the plot's bottom edge, where the band begins.
    const auto onEdge = pointPosition (1);
    press (onEdge + juce::Point<float> (0.0f, -3.0f));
    EXPECT_TRUE (editor.draggingThumb);
    EXPECT_EQ (editor.dragPoint, -1);
    release (onEdge);
    press (onEdge + juce::Point<float> (0.0f, -4.0f));
    EXPECT_FALSE (editor.draggingThumb);
    EXPECT_EQ (editor.dragPoint, 1);
    release (onEdge);
    EXPECT_EQ (undoSteps(), 1u) << "only the point press";

    // The whole kick in view: no scrollbar, the point is pressed.
    editor.resetView();
    // With no zoom there is no band, so even a press 3 px below the edge reaches the point.
    press (onEdge + juce::Point<float> (0.0f, 3.0f));
    EXPECT_FALSE (editor.draggingThumb);
    EXPECT_EQ (editor.dragPoint, 1);
    release (onEdge);
}

TEST_F (EnvelopeEditorGestures, TheRubberBandSelectsWhatItCoversAndCommitsNothing)
{
    // Point 1 lies at (317.2, 146) and point 2 at about (538.2, 87.9); the band from (300, 20) to
    // (560, 200) covers both.
    showCurve (1, plainCurve ({ { 0.0f, 0.85f }, { 0.3f, 0.5f }, { 0.55f, 0.72f }, { 1.0f, 0.0f } }));
    const auto before = published();
    // A press on empty space without shift clears this earlier selection first.
    editor.selection = { 3 };

    press ({ 300.0f, 20.0f });
    EXPECT_TRUE (editor.selection.empty()) << "a press on nothing clears";
    EXPECT_TRUE (editor.marqueeActive);
    dragTo ({ 560.0f, 200.0f });
    EXPECT_EQ (editor.marqueeRect, juce::Rectangle<float> (300.0f, 20.0f, 260.0f, 180.0f));
    EXPECT_EQ (editor.selection, (std::set<int> { 1, 2 }));
    dragTo ({ 400.0f, 200.0f });
    EXPECT_EQ (editor.selection, (std::set<int> { 1 })) << "points the band leaves drop out";
    dragTo ({ 100.0f, 10.0f }); // up and left of the press
    // A drag up and to the left of the press still gives a normalised rectangle spanning both
    // corners.
    EXPECT_EQ (editor.marqueeRect, juce::Rectangle<float> (100.0f, 10.0f, 200.0f, 10.0f));
    EXPECT_TRUE (editor.selection.empty());
    release ({ 100.0f, 10.0f });
    EXPECT_FALSE (editor.marqueeActive);

    // With shift the selection is kept and added to.
    editor.selection = { 3 };
    // With shift, the band adds what it covers to point 3, which is already selected.
    press ({ 300.0f, 20.0f }, left | shift);
    dragTo ({ 340.0f, 200.0f }, left | shift);
    EXPECT_EQ (editor.selection, (std::set<int> { 1, 3 }));
    release ({ 340.0f, 200.0f });

    // Points beyond the view are taken too.
    editor.zoomView (0.0f, 0.5f); // 0..0.5: point 2 lies right of the plot
    // In the view 0..0.5, point 2 at t 0.55 maps to x = 52 + 1.1 × 884 = 1024.4, past the plot but
    // inside the band from 600 to 1200. Point 1 at x 582.4 lies outside the band.
    press ({ 600.0f, 20.0f });
    dragTo ({ 1200.0f, 200.0f });
    EXPECT_EQ (editor.selection, (std::set<int> { 2 }));
    release ({ 1200.0f, 200.0f });

    // Selecting never publishes or records a step.
    EXPECT_EQ (published(), before);
    EXPECT_EQ (undoSteps(), 0u);
}

TEST_F (EnvelopeEditorGestures, HoverMarksThePointOrHandleUnderTheMouseAndSetsTheCursor)
{
    showCurve (1, ampCurve());
    // Buttonless moves: only hover state and the cursor change.
    const auto move = [this] (juce::Point<float> at) { editor.mouseMove (mouseEvent (at, 0)); };

    move (pointPosition (1));
    EXPECT_EQ (editor.hoverPoint, 1);
    EXPECT_EQ (editor.hoverHandle, -1);
    EXPECT_TRUE (editor.getMouseCursor() == juce::MouseCursor::DraggingHandCursor);

    move (editor.getHandlePosition (1));
    EXPECT_EQ (editor.hoverPoint, -1);
    EXPECT_EQ (editor.hoverHandle, 1);
    EXPECT_TRUE (editor.getMouseCursor() == juce::MouseCursor::UpDownResizeCursor);

    move ({ 700.0f, 30.0f });
    EXPECT_EQ (editor.hoverPoint, -1);
    EXPECT_EQ (editor.hoverHandle, -1);
    EXPECT_TRUE (editor.getMouseCursor() == juce::MouseCursor::NormalCursor);
}

//==============================================================================
namespace
{
// A flat record of one popup entry, so whole menus can be compared field by field.
struct MenuItem
{
    int id;
    juce::String text;
    bool enabled, ticked;
};

// Walks the menu's top-level entries in order, with their id, text, enabled and ticked state.
std::vector<MenuItem> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<MenuItem> items;
    for (juce::PopupMenu::MenuItemIterator i (menu); i.next();)
    {
        const auto& item = i.getItem();
        items.push_back ({ item.itemID, item.text, item.isEnabled, item.isTicked });
    }
    return items;
}
} // namespace

TEST_F (EnvelopeEditorGestures, ARightPressSelectsThePointAndOpensTheMenuThere)
{
    showCurve (1, ampCurve());
    editor.selection = { 2 };
    // The small offset checks that the menu target is the mouse position rounded to whole pixels,
    // not the point's centre.
    const auto at = pointPosition (1) + juce::Point<float> (0.4f, -0.3f);
    press (at, right);

    EXPECT_EQ (editor.selection, (std::set<int> { 1 }));
    ASSERT_EQ (editor.caughtMenus.size(), 1u);
    EXPECT_EQ (editor.caughtMenus[0].target, juce::Rectangle<int> (at.roundToInt().x, at.roundToInt().y, 1, 1));
    EXPECT_EQ (editor.dragPoint, -1) << "no drag starts";
    // Dragging and releasing with the right button must neither move the point nor record a step.
    dragTo (at + juce::Point<float> (50.0f, 50.0f), right);
    release (at, right);
    EXPECT_EQ (undoSteps(), 0u);
    EXPECT_EQ (editor.getCurrentCurve().points[1].t, 0.55f);

    // On a selected point the group stays; on nothing the selection stays too.
    editor.selection = { 1, 2 };
    press (pointPosition (2), right);
    EXPECT_EQ (editor.selection, (std::set<int> { 1, 2 }));
    press ({ 700.0f, 30.0f }, right);
    EXPECT_EQ (editor.selection, (std::set<int> { 1, 2 }));
    // Three menus were caught: one on point 1, one on selected point 2 and one on empty space. The
    // last still offers to delete the 2 kept selected points.
    ASSERT_EQ (editor.caughtMenus.size(), 3u);
    EXPECT_EQ (itemsOf (editor.caughtMenus[2].menu)[0].text, "Delete 2 points");
}

TEST_F (EnvelopeEditorGestures, ThePointMenuOffersWhatTheTabAndSelectionAllow)
{
    // A copy of the pitch curve with point 1 already locked, to check the ticked menu state.
    auto locked = pitchCurveOfThree();
    locked.points[1].lock = true;
    const struct
    {
        const char* name;
        int tab;
        EnvelopeCurve curve;
        std::set<int> selection;
        int point;
        std::vector<MenuItem> items;
    } table[] = {
        { "amp, one point", 1, ampCurve(), { 1 }, 1, { { 2, "Delete", true, false } } },
        { "amp, three points",
          1,
          plainCurve ({ { 0.0f, 1.0f }, { 0.2f, 0.5f }, { 0.4f, 0.5f }, { 1.0f, 0.0f } }),
          { 0, 1, 2 },
          1,
          { { 2, "Delete 3 points", true, false } } },
        { "amp, nothing", 1, ampCurve(), {}, -1, { { 2, "Delete", false, false } } },
        { "pitch, the first point",
          0,
          pitchCurveOfThree(),
          { 0 },
          0,
          { { 1, "Phase lock", false, false }, { 2, "Delete", true, false } } },
        { "pitch, a locked point",
          0,
          locked,
          { 1 },
          1,
          { { 1, "Phase lock", true, true }, { 2, "Delete", true, false } } },
        { "pitch, nothing", 0, locked, {}, -1, { { 1, "Phase lock", false, false }, { 2, "Delete", false, false } } },
    };
    for (const auto& row : table)
    {
        SCOPED_TRACE (row.name);
        showCurve (row.tab, row.curve);
        editor.selection = row.selection;
        const auto items = itemsOf (editor.makePointMenu (row.point));
        ASSERT_EQ (items.size(), row.items.size());
        for (size_t i = 0; i < items.size(); ++i)
        {
            EXPECT_EQ (items[i].id, row.items[i].id);
            EXPECT_EQ (items[i].text, row.items[i].text);
            EXPECT_EQ (items[i].enabled, row.items[i].enabled);
            EXPECT_EQ (items[i].ticked, row.items[i].ticked);
        }
    }
}

TEST_F (EnvelopeEditorGestures, PhaseLockFromTheMenuLocksAtTheReachedPhaseAndUnlocksKeepingIt)
{
    // The sample rate given here also goes into the expected lock phase below, so editor and
    // expectation use the same rate.
    processor.prepareToPlay (48000.0, 512);
    showCurve (0, pitchCurveOfThree());
    auto expected = pitchCurveOfThree();
    // The expected phase is computed on a separate copy, so the editor's result is checked against
    // enablePhaseLock itself.
    expected.enablePhaseLock (2, processor.getKickParams().length * 0.001f, 48000.0); // the kick, in seconds
    ASSERT_GT (expected.points[2].lp, 0.0f);

    // Result 1 (Phase lock) toggles point 2: the first call locks it.
    editor.handlePointMenuResult (1, 2);
    const auto& point = editor.getCurrentCurve().points[2];
    EXPECT_TRUE (point.lock);
    EXPECT_EQ (point.lp, expected.points[2].lp);
    EXPECT_EQ (undoSteps(), 1u);
    expectPublishedMatchesEditor();
    EXPECT_EQ (published()->phaseLockPlan.size(), 1u) << "baked on publishing";

    // The second call unlocks it, one more step, and lp stays set.
    editor.handlePointMenuResult (1, 2);
    EXPECT_FALSE (point.lock);
    EXPECT_EQ (point.lp, expected.points[2].lp) << "the phase stays for a later lock";
    EXPECT_EQ (undoSteps(), 2u);
    expectPublishedMatchesEditor();

    // A point that cannot be locked: the step is recorded, nothing changes.
    const auto before = published();
    // Point 0 can't be locked and index 7 is past the three points; each call still records a
    // step, making 4, but publishes nothing.
    editor.handlePointMenuResult (1, 0);
    editor.handlePointMenuResult (1, 7);
    EXPECT_EQ (undoSteps(), 4u);
    EXPECT_EQ (published(), before);

    // Dismissed: nothing at all.
    editor.handlePointMenuResult (0, 2);
    EXPECT_EQ (undoSteps(), 4u);
}

TEST_F (EnvelopeEditorGestures, DeleteFromTheMenuTakesThePressedPointOrTheSelection)
{
    const auto four = plainCurve ({ { 0.0f, 0.85f }, { 0.3f, 0.8f }, { 0.55f, 0.72f }, { 1.0f, 0.0f } });
    showCurve (1, four);
    editor.selection.clear();
    // With no selection, Delete removes the pressed point 2 (t 0.55), so index 1 still holds t
    // 0.3.
    editor.handlePointMenuResult (2, 2);
    EXPECT_EQ (editor.getCurrentCurve().points.size(), 3u);
    EXPECT_EQ (editor.getCurrentCurve().points[1].t, 0.3f);
    EXPECT_EQ (undoSteps(), 1u);

    showCurve (1, four);
    editor.selection = { 1, 2 };
    // With a selection, Delete removes the selection, here points 1 and 2, whatever point was
    // pressed.
    editor.handlePointMenuResult (2, 1);
    EXPECT_EQ (editor.getCurrentCurve().points.size(), 2u);
    EXPECT_TRUE (editor.selection.empty());
    EXPECT_EQ (undoSteps(), 2u);
    expectPublishedMatchesEditor();
}

TEST_F (EnvelopeEditorGestures, AMenuResultForAClosedEditorIsDropped)
{
    showCurve (1, ampCurve());
    // A second editor on the same processor, showing the amp tab, whose right press catches its
    // own menu.
    auto other = std::make_unique<MenuCatchingEnvelopeEditor> (processor);
    other->setSize (952, 300);
    other->setEnvelopeIndex (1);
    other->mouseDown (mouseEvent (pointPosition (1), right));
    ASSERT_EQ (other->caughtMenus.size(), 1u);
    // The callback is copied out, so it can be called after its editor is destroyed.
    const auto onResult = other->caughtMenus[0].onResult;

    // Through the callback, the result acts on the pressed point...
    const auto before = published();
    onResult (0);
    EXPECT_EQ (published(), before);

    // ...unless the editor has gone meanwhile.
    other.reset();
    // Result 2 would delete point 1, but the editor is gone, so nothing is published or recorded.
    onResult (2);
    EXPECT_EQ (published(), before);
    EXPECT_EQ (undoSteps(), 0u);

    editor.mouseDown (mouseEvent (pointPosition (1), right));
    ASSERT_EQ (editor.caughtMenus.size(), 1u);
    // The same call on a live editor does delete, leaving 2 amp points and one step.
    editor.caughtMenus[0].onResult (2);
    EXPECT_EQ (published()->amp.points.size(), 2u);
    EXPECT_EQ (undoSteps(), 1u);
}

//==============================================================================
// The sound follows the hand: the block after a drag step plays the dragged curve.
TEST_F (EnvelopeEditorGestures, ADragStepReachesTheNextAudioBlock)
{
    setParameter (ParameterIDs::clickOn, 0.0f);
    processor.prepareToPlay (48000.0, 512);
    // A flat amp curve at full level, so any block after the note is loud until the drag pulls it
    // down.
    showCurve (1, plainCurve ({ { 0.0f, 1.0f }, { 0.5f, 1.0f }, { 1.0f, 1.0f } }));

    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    // Note-on at sample 0 of the first block; midi is cleared afterwards, so later blocks don't
    // retrigger the note.
    midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 0);
    processor.processBlock (block, midi);
    midi.clear();
    processor.processBlock (block, midi);
    EXPECT_GT (block.getMagnitude (0, 0, 512), 0.1f) << "the kick sounds";

    // Take every point in a rubber band and pull them to the bottom.
    drag ({ 40.0f, 5.0f }, { 945.0f, 295.0f });
    ASSERT_EQ (editor.selection, (std::set<int> { 0, 1, 2 }));
    press (pointPosition (1));
    // 400 px down is far past value 0, so every selected point clamps to 0 and the curve falls
    // silent. There is no release yet, so only a drag step has published.
    dragTo (pointPosition (1) + juce::Point<float> (0.0f, 400.0f));

    processor.processBlock (block, midi); // the declick delay still holds a little of the old level
    processor.processBlock (block, midi);
    EXPECT_EQ (block.getMagnitude (0, 0, 512), 0.0f) << "silent from the drag step on";
    EXPECT_EQ (block.getMagnitude (1, 0, 512), 0.0f);
    // The release comes after the silence checks, so those checks show the effect of the drag
    // step, not of the commit.
    release (pointPosition (1));
}
