// The edit history: snapshots of the curves, Length and Pitch Offset, 64 undo steps.

#include "BoomwrightProcessor.h"
#include "CurveExpectations.h"
#include "ParameterIDs.h"
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

using namespace processorTestSupport;

namespace
{
// A state that differs from the defaults in all three things the history keeps; `step` makes
// each one distinct.
void makeEdit (BoomwrightProcessor& processor, int step)
{
    // A default EnvelopeSet with one pitch value and one amp time shifted by step, so every state
    // differs in both curves.
    EnvelopeSet set;
    set.pitch.points[1].v = 100.0f + (float) step;
    set.amp.points[1].t = 0.3f + 0.001f * (float) step;
    // Setting lastLength first means the flush finds no Length change to relay, so the published
    // curves are not re-laid over the chosen times.
    processor.lastLength = 300.0f + (float) step;
    setParameter (processor, ParameterIDs::length, 300.0f + (float) step);
    setParameter (processor, ParameterIDs::pitchOffset, 0.01f * (float) step);
    processor.publishEnvelopes (std::move (set));
    // The flush settles the updates that the parameter changes scheduled before the state is read
    // or pushed.
    flushAsyncUpdate (processor);
}

void expectState (BoomwrightProcessor& processor, const UndoSnapshot& expected)
{
    // Tolerances cover Length at 0.01 ms and Pitch Offset at 1e-4; the curves must match exactly
    // through expectSameCurve.
    const auto now = processor.makeSnapshot();
    EXPECT_NEAR (now.length, expected.length, 0.01f);
    EXPECT_NEAR (now.pitchOffset, expected.pitchOffset, 1.0e-4f);
    expectSameCurve (now.curves.pitch, expected.curves.pitch);
    expectSameCurve (now.curves.amp, expected.curves.amp);
    expectSameCurve (now.curves.clickAmp, expected.curves.clickAmp);
    expectSameCurve (now.curves.dist, expected.curves.dist);
    expectSameCurve (now.curves.harm, expected.curves.harm);
}
} // namespace

TEST (EditHistory, KeepsTheNewest64StepsAndUndoesThemInOrder)
{
    BoomwrightProcessor processor;
    std::vector<UndoSnapshot> states;
    // 65 edits, each followed by a push. The cap of 64 drops the state of step 0.
    for (int step = 0; step < 65; ++step)
    {
        makeEdit (processor, step);
        states.push_back (processor.makeSnapshot());
        processor.pushUndo();
    }
    ASSERT_EQ (processor.undoStack.size(), 64u);

    // The newest undo returns to the state of the last push; 64 undos reach the second push.
    for (int step = 64; step >= 1; --step)
    {
        // Each undo is flushed so its update settles before the state is compared.
        processor.undo();
        flushAsyncUpdate (processor);
        SCOPED_TRACE (step);
        expectState (processor, states[(size_t) step]);
    }
    EXPECT_TRUE (processor.undoStack.empty());

    const int counter = processor.changeCounter.load();
    processor.undo();
    EXPECT_EQ (processor.changeCounter.load(), counter) << "an empty history changes nothing";
    // The failed undo leaves the state at the oldest kept step, 1.
    expectState (processor, states[1]);
}

TEST (EditHistory, UndoThenRedoReturnsExactlyAndANewEditEmptiesRedo)
{
    BoomwrightProcessor processor;
    makeEdit (processor, 1);
    const auto before = processor.makeSnapshot();
    // Only the state of step 1 is pushed; the state of step 2 is live, not on the stack.
    processor.pushUndo();
    makeEdit (processor, 2);
    const auto after = processor.makeSnapshot();

    processor.undo();
    flushAsyncUpdate (processor);
    expectState (processor, before);

    processor.redo();
    flushAsyncUpdate (processor);
    expectState (processor, after);
    // The single redo used up the entry that undo created.
    EXPECT_EQ (processor.redoStack.size(), 0u);

    processor.undo();
    // A push after an undo clears redo, so the following redo changes nothing.
    processor.pushUndo();
    EXPECT_TRUE (processor.redoStack.empty());
    const int counter = processor.changeCounter.load();
    processor.redo();
    EXPECT_EQ (processor.changeCounter.load(), counter);
}

TEST (EditHistory, UndoRestoresLengthWithoutReLayingTheCurves)
{
    BoomwrightProcessor processor;
    const auto atDefault = processor.makeSnapshot();
    processor.pushUndo();

    // A Length change re-lays the curves' point times through the asynchronous update.
    setParameter (processor, ParameterIDs::length, 200.0f);
    flushAsyncUpdate (processor);
    ASSERT_NE (processor.makeSnapshot().curves.pitch.points[1].t, atDefault.curves.pitch.points[1].t);

    processor.undo();
    flushAsyncUpdate (processor);
    expectState (processor, atDefault);
    // lastLength goes back with Length, so the flushed update finds nothing to re-lay and the
    // restored point times stay as saved.
    EXPECT_FLOAT_EQ (processor.lastLength, atDefault.length);
}

TEST (EditHistory, UndoMovesHarmonicsAndDistMixToTheRestoredPeaksButNoOtherParameter)
{
    BoomwrightProcessor processor;
    // The pushed state holds the default curves, whose harm and dist peaks set the knobs to 0 and
    // 1 on undo.
    processor.pushUndo();

    EnvelopeSet set;
    set.harm = makeConstantCurve (0.6f);
    set.dist = makeConstantCurve (0.3f);
    processor.publishEnvelopes (std::move (set));
    // Osc Gain is not kept by the history, so undo must leave it at -6.
    setParameter (processor, ParameterIDs::oscGain, -6.0f);
    flushAsyncUpdate (processor);
    ASSERT_NEAR (processor.readRawParameter (ParameterIDs::oscHarm), 0.6f, 1.0e-6f);

    processor.undo();
    flushAsyncUpdate (processor);
    EXPECT_NEAR (processor.readRawParameter (ParameterIDs::oscHarm), 0.0f, 1.0e-6f);
    EXPECT_NEAR (processor.readRawParameter (ParameterIDs::distMix), 1.0f, 1.0e-6f);
    EXPECT_NEAR (processor.readRawParameter (ParameterIDs::oscGain), -6.0f, 1.0e-4f);
}
