/*
 * Checks how the processor carries edited envelope curves across parameter changes. When Length
 * changes, each point keeps its place in milliseconds and the last point stays at the end.
 * Harmonics and Dist Mix scale their curves. A publish moves those knobs to the curve peaks. Each
 * test publishes or sets a parameter, runs the pending asynchronous update with flushAsyncUpdate,
 * then reads the shared envelope snapshot, changeCounter and lastLength, so the update must be
 * flushed before anything is checked.
 */
#include "BoomwrightProcessor.h"
#include "ParameterIDs.h"
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

using namespace processorTestSupport;

namespace
{
// Returns the snapshot the processor currently publishes; tests compare these pointers to tell
// whether a new snapshot went out.
std::shared_ptr<const EnvelopeSet> snapshotOf (BoomwrightProcessor& processor)
{
    return processor.publishedEnvelopes.getEnvelopeSnapshot();
}

// An expected point as normalised time and value; the curvature is left out and checked separately
// where it matters.
struct PointTV
{
    float t, v;
};

// Compares a curve with its expected points, allowing 2e-5 in time and 1e-5 in value so that float
// rounding in the re-lay passes; the curve name tags every failure.
void expectPoints (const EnvelopeCurve& curve, std::initializer_list<PointTV> expected, const char* name)
{
    SCOPED_TRACE (name);
    // In a void function ASSERT returns on a size mismatch, so the loop below never reads past the
    // end of a shorter curve.
    ASSERT_EQ (curve.points.size(), expected.size());
    size_t i = 0;
    for (const auto& e : expected)
    {
        EXPECT_NEAR (curve.points[i].t, e.t, 2.0e-5f) << "point " << i;
        EXPECT_NEAR (curve.points[i].v, e.v, 1.0e-5f) << "point " << i;
        ++i;
    }
}

// Records the parameter changes that reach the host.
struct HostSpy : juce::AudioProcessorListener
{
    // Keeps every notification in arrival order, so a test can check both which parameters reached
    // the host and in what order.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        changes.push_back ({ index, value });
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    // Pairs of parameter index and the normalised value sent to the host.
    std::vector<std::pair<int, float>> changes;
};

// Looks up the host-facing index, which is what audioProcessorParameterChanged reports, from a
// parameter ID.
int indexOf (BoomwrightProcessor& processor, const char* id)
{
    return processor.parameterTree.getParameter (id)->getParameterIndex();
}

// Only DIST is set; every other curve keeps the EnvelopeSet default, so the expectations below
// also show how those defaults are re-laid.
EnvelopeSet withFallingDist()
{
    // DIST falls from 1 to 0, so its value at any time is known: 1 - t.
    EnvelopeSet set;
    set.dist.points = { { 0.0f, 1.0f, 0.0f }, { 1.0f, 0.0f, 0.0f } };
    return set;
}
} // namespace

TEST (CurveHandOff, HalvingLengthKeepsEveryPointInPlaceInMilliseconds)
{
    BoomwrightProcessor processor;
    // Publishing schedules an update of its own; flushing it first keeps that update out of the
    // counts taken after the Length change.
    processor.publishEnvelopes (withFallingDist());
    flushAsyncUpdate (processor);
    const int countBefore = processor.changeCounter.load();

    // Setting Length only schedules the re-lay; nothing moves until the flush runs the
    // asynchronous update.
    setParameter (processor, ParameterIDs::length, 300.0f);
    flushAsyncUpdate (processor);

    const auto s = snapshotOf (processor);
    const float newLength = processor.getKickParams().length;
    ASSERT_NEAR (newLength, 300.0f, 0.01f);
    // lastLength must follow the new length exactly, because the next update measures any further
    // change from it.
    EXPECT_EQ (processor.lastLength, newLength);

    // The sweep keeps its speed; the amp middle point (330 ms, past the new end) is packed just
    // before the end; the last points sit at the end with their end values.
    expectPoints (s->pitch, { { 0.0f, 1200.0f }, { 0.12f, 140.0f }, { 0.44f, 50.0f } }, "pitch");
    // The amp middle point sits at 330 ms, past the new 300 ms end, so it moves to 0.999, just
    // before the end point.
    expectPoints (s->amp, { { 0.0f, 0.85f }, { 0.999f, 0.72f }, { 1.0f, 0.0f } }, "amp");
    // 0.16 of 300 ms is 48 ms, the same moment the point had before the change.
    expectPoints (s->clickAmp, { { 0.0f, 1.0f }, { 0.16f, 0.0f }, { 1.0f, 0.0f } }, "clickAmp");
    // The new end lands where the old curve was halfway along, so its value comes from 1 - 0.5 =
    // 0.5.
    expectPoints (s->dist, { { 0.0f, 1.0f }, { 1.0f, 0.5f } }, "dist");
    expectPoints (s->harm, { { 0.0f, 0.0f }, { 1.0f, 0.0f } }, "harm");

    // Curvatures travel with their points.
    EXPECT_FLOAT_EQ (s->pitch.points[0].c, -0.55f);
    // The re-lay copies each point's curvature unchanged, even though its time has moved.
    EXPECT_FLOAT_EQ (s->pitch.points[1].c, -0.35f);
    EXPECT_FLOAT_EQ (s->amp.points[1].c, 0.55f);

    // The Length change must count as a change the rest of the program can observe.
    EXPECT_GT (processor.changeCounter.load(), countBefore);
}

TEST (CurveHandOff, DoublingLengthStretchesOnlyTheLastSegment)
{
    BoomwrightProcessor processor;
    processor.publishEnvelopes (withFallingDist());
    flushAsyncUpdate (processor);

    setParameter (processor, ParameterIDs::length, 1200.0f);
    flushAsyncUpdate (processor);

    const auto s = snapshotOf (processor);
    // 0.03 of 1200 ms is 36 ms and 0.11 is 132 ms; these match 0.12 and 0.44 of 300 ms in the
    // halving test.
    expectPoints (s->pitch, { { 0.0f, 1200.0f }, { 0.03f, 140.0f }, { 0.11f, 50.0f } }, "pitch");
    // 0.275 of 1200 ms is 330 ms, so the amp point stays at the same moment, while the end point
    // stretches to the new length.
    expectPoints (s->amp, { { 0.0f, 0.85f }, { 0.275f, 0.72f }, { 1.0f, 0.0f } }, "amp");
    expectPoints (s->clickAmp, { { 0.0f, 1.0f }, { 0.04f, 0.0f }, { 1.0f, 0.0f } }, "clickAmp");
    // The new end lies beyond the old curve: its value there is the old last value.
    expectPoints (s->dist, { { 0.0f, 1.0f }, { 1.0f, 0.0f } }, "dist");
}

TEST (CurveHandOff, PackedPointsKeepTheirOrderBeforeTheEnd)
{
    BoomwrightProcessor processor;
    EnvelopeSet set;
    // Five amp points; at a quarter of the length the three middle points all fall past the new
    // end.
    set.amp.points = { { 0.0f, 1.0f }, { 0.3f, 0.9f }, { 0.6f, 0.8f }, { 0.9f, 0.7f }, { 1.0f, 0.1f } };
    processor.publishEnvelopes (std::move (set));
    flushAsyncUpdate (processor);

    setParameter (processor, ParameterIDs::length, 150.0f); // four times shorter
    flushAsyncUpdate (processor);

    // The three points past the end are packed 0.0005 apart below 1.0 (0.998, 0.9985, 0.999), so
    // their order and values survive.
    expectPoints (snapshotOf (processor)->amp,
                  { { 0.0f, 1.0f }, { 0.998f, 0.9f }, { 0.9985f, 0.8f }, { 0.999f, 0.7f }, { 1.0f, 0.1f } }, "amp");
}

TEST (CurveHandOff, TinyLengthChangeRelaysNothingButStillPublishes)
{
    // Each case offsets lastLength from the real length. An offset of ±0.009 is too small to
    // re-lay the curves; ±0.02 is large enough.
    const struct
    {
        float lastLengthOffset;
        bool relays;
    } cases[] = {
        { 0.009f, false },
        { -0.009f, false },
        { 0.02f, true },
        { -0.02f, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.lastLengthOffset);
        BoomwrightProcessor processor;
        // This schedules an update but does not run it; lastLength is rewritten before the flush,
        // so the flush sees only the chosen offset.
        setParameter (processor, ParameterIDs::length, 400.0f);
        const float length = processor.getKickParams().length;
        processor.lastLength = length + c.lastLengthOffset;

        const auto before = snapshotOf (processor);
        const int countBefore = processor.changeCounter.load();
        flushAsyncUpdate (processor);
        const auto after = snapshotOf (processor);

        // Publishing and the counter step happen whether or not the points move; only the re-lay
        // and the lastLength update depend on the offset.
        EXPECT_NE (after, before) << "a new snapshot is published either way";
        EXPECT_EQ (processor.changeCounter.load(), countBefore + 1);
        EXPECT_EQ (after->pitch.points[1].t == before->pitch.points[1].t, ! c.relays);
        // lastLength moves to the real length only when the curves were re-laid; otherwise it
        // keeps the offset value.
        EXPECT_EQ (processor.lastLength, c.relays ? length : length + c.lastLengthOffset);
    }
}

TEST (CurveHandOff, PitchOffsetChangePublishesWithoutMovingPoints)
{
    BoomwrightProcessor processor;
    const auto before = snapshotOf (processor);
    setParameter (processor, ParameterIDs::pitchOffset, 5.0f);
    flushAsyncUpdate (processor);
    const auto after = snapshotOf (processor);

    EXPECT_NE (after, before);
    // A new processor starts the counter at 0, so exactly one update ran.
    EXPECT_EQ (processor.changeCounter.load(), 1);
    for (size_t i = 0; i < before->pitch.points.size(); ++i)
        EXPECT_EQ (after->pitch.points[i].t, before->pitch.points[i].t);
}

TEST (CurveHandOff, KnobsScaleTheirCurvesToTheirValue)
{
    BoomwrightProcessor processor;
    EnvelopeSet set;
    set.harm.points = { { 0.0f, 0.5f }, { 0.4f, 0.25f }, { 1.0f, 0.1f } };
    processor.publishEnvelopes (std::move (set));
    flushAsyncUpdate (processor);
    // Publishing sets Harmonics to the harm curve's peak, 0.5.
    ASSERT_NEAR (processor.readRawParameter (ParameterIDs::oscHarm), 0.5f, 1.0e-6f);

    setParameter (processor, ParameterIDs::oscHarm, 1.0f);
    flushAsyncUpdate (processor);
    // Moving the knob from 0.5 to 1.0 multiplies every value by 2: 0.25 becomes 0.5 and 0.1
    // becomes 0.2. Point times stay put.
    expectPoints (snapshotOf (processor)->harm, { { 0.0f, 1.0f }, { 0.4f, 0.5f }, { 1.0f, 0.2f } }, "harm");

    setParameter (processor, ParameterIDs::distMix, 0.25f);
    flushAsyncUpdate (processor);
    // The set's own dist curve is left untouched here; after Dist Mix moves to 0.25 it reads 0.25
    // at both ends.
    expectPoints (snapshotOf (processor)->dist, { { 0.0f, 0.25f }, { 1.0f, 0.25f } }, "dist");
}

TEST (CurveHandOff, AFlatZeroCurveBecomesFlatAtTheKnobValue)
{
    BoomwrightProcessor processor;
    setParameter (processor, ParameterIDs::oscHarm, 0.6f);
    flushAsyncUpdate (processor);
    // A curve whose peak is zero cannot be scaled by a ratio, so both points take the knob value
    // instead.
    expectPoints (snapshotOf (processor)->harm, { { 0.0f, 0.6f }, { 1.0f, 0.6f } }, "harm");
}

TEST (CurveHandOff, PublishingMovesTheKnobsToTheCurvePeaksAndTellsTheHost)
{
    BoomwrightProcessor processor;
    HostSpy spy;
    processor.addListener (&spy);

    EnvelopeSet set;
    set.harm.points = { { 0.0f, 0.2f }, { 0.3f, 0.7f }, { 1.0f, 0.0f } };
    set.dist.points = { { 0.0f, 0.4f }, { 1.0f, 0.1f } };
    processor.publishEnvelopes (std::move (set));

    // The knobs move during publishEnvelopes itself, not in a later update: harm's peak is 0.7 at
    // t = 0.3, and dist's peak is its first point, 0.4.
    EXPECT_NEAR (processor.readRawParameter (ParameterIDs::oscHarm), 0.7f, 1.0e-6f);
    EXPECT_NEAR (processor.readRawParameter (ParameterIDs::distMix), 0.4f, 1.0e-6f);
    // Harmonics is reported before Dist Mix; each report carries the new peak.
    ASSERT_EQ (spy.changes.size(), 2u);
    EXPECT_EQ (spy.changes[0].first, indexOf (processor, ParameterIDs::oscHarm));
    EXPECT_NEAR (spy.changes[0].second, 0.7f, 1.0e-6f);
    EXPECT_EQ (spy.changes[1].first, indexOf (processor, ParameterIDs::distMix));
    EXPECT_NEAR (spy.changes[1].second, 0.4f, 1.0e-6f);

    // The update that these changes schedule finds the peaks equal: it publishes the curves as they are.
    const auto published = snapshotOf (processor);
    // Notifying the host left an update scheduled. Flushing it republishes the curves unscaled and
    // sends nothing further to the host.
    ASSERT_TRUE (processor.isUpdatePending());
    flushAsyncUpdate (processor);
    EXPECT_NE (snapshotOf (processor), published);
    expectPoints (snapshotOf (processor)->harm, { { 0.0f, 0.2f }, { 0.3f, 0.7f }, { 1.0f, 0.0f } }, "harm");
    expectPoints (snapshotOf (processor)->dist, { { 0.0f, 0.4f }, { 1.0f, 0.1f } }, "dist");
    EXPECT_EQ (spy.changes.size(), 2u);
    EXPECT_FALSE (processor.isUpdatePending());

    processor.removeListener (&spy);
}

TEST (CurveHandOff, PeaksWithinTheToleranceLeaveTheKnobsAlone)
{
    BoomwrightProcessor processor;
    HostSpy spy;
    processor.addListener (&spy);

    EnvelopeSet set;
    // Both peaks lie within 0.00005 of the knob values, so nothing is sent to the host and no
    // update is scheduled.
    set.harm = makeConstantCurve (0.00005f); // Harmonics is 0
    set.dist = makeConstantCurve (0.99995f); // Dist Mix is 1
    processor.publishEnvelopes (std::move (set));

    EXPECT_TRUE (spy.changes.empty());
    EXPECT_FALSE (processor.isUpdatePending());
    processor.removeListener (&spy);
}

TEST (CurveHandOff, PublishingBakesThePhaseLockPlanForLengthAndRate)
{
    BoomwrightProcessor processor;
    setParameter (processor, ParameterIDs::length, 450.0f);
    flushAsyncUpdate (processor);

    processor.publishEnvelopes (makeLockedSet());
    const auto s = snapshotOf (processor);

    PhaseLockPlan expected;
    // Length is in ms and the plan wants seconds; 44100 is the rate this processor uses before
    // prepareToPlay has been called.
    s->pitch.computePhaseLockSegments (processor.getKickParams().length * 0.001f, 44100.0, expected);
    // makeLockedSet yields a plan of two segments. The loop checks each one against a fresh
    // computation, field for field.
    ASSERT_EQ (s->phaseLockPlan.size(), 2u);
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (s->phaseLockPlan[i].tStart, expected[i].tStart);
        EXPECT_EQ (s->phaseLockPlan[i].tEnd, expected[i].tEnd);
        EXPECT_EQ (s->phaseLockPlan[i].offsetHz, expected[i].offsetHz);
    }
}

TEST (CurveHandOff, SampleRateChangeAboveHalfAHertzRebakesThePlan)
{
    BoomwrightProcessor processor;
    processor.publishEnvelopes (makeLockedSet());
    flushAsyncUpdate (processor);
    const auto at44k = snapshotOf (processor);

    // A change of 0.5 Hz keeps the same snapshot pointer, yet currentSampleRate still takes the
    // new value.
    processor.prepareToPlay (44100.5, 512);
    EXPECT_EQ (snapshotOf (processor), at44k) << "0.5 Hz is no change";
    EXPECT_EQ (processor.currentSampleRate, 44100.5);

    processor.prepareToPlay (48000.0, 512);
    const auto at48k = snapshotOf (processor);
    // Going to 48 kHz publishes a new snapshot that carries a plan rebaked for that rate.
    ASSERT_NE (at48k, at44k);

    PhaseLockPlan expected;
    at48k->pitch.computePhaseLockSegments (processor.getKickParams().length * 0.001f, 48000.0, expected);
    ASSERT_EQ (at48k->phaseLockPlan.size(), expected.size());
    // At least one segment offset must differ from the 44.1 kHz plan, which shows the rebake used
    // the new rate.
    bool differsFrom44k = false;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (at48k->phaseLockPlan[i].offsetHz, expected[i].offsetHz);
        differsFrom44k = differsFrom44k || at48k->phaseLockPlan[i].offsetHz != at44k->phaseLockPlan[i].offsetHz;
    }
    EXPECT_TRUE (differsFrom44k);

    // prepareToPlay also hands the rate to both renderers, and the block size to the offline one.
    EXPECT_EQ (processor.offlineRenderer.getSampleRate(), 48000.0);
    EXPECT_EQ (processor.offlineRenderer.getBlockSize(), 512);
    EXPECT_EQ (processor.liveRenderer.getSampleRate(), 48000.0);
}
