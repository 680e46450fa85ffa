/*
 * Keeps the undo and redo history as snapshots of the published envelope curves plus the Length
 * and Pitch Offset values. pushUndo records the current state before an edit and empties the redo
 * stack. undo and redo each save the current state onto the opposite stack before applying the
 * stored one. Every method holds messageThreadWorkLock and takes it again when it calls another of
 * them.
 */
#include "BoomwrightProcessor.h"
#include "ParameterIDs.h"

UndoSnapshot BoomwrightProcessor::makeSnapshot()
{
    const juce::ScopedLock workLock (messageThreadWorkLock);
    const auto params = getKickParams();

    // A published set never changes, so it is copied outside the lock.
    const auto published = publishedEnvelopes.getEnvelopeSnapshot();
    return { *published, params.length, params.pitchOffset };
}

void BoomwrightProcessor::pushUndo()
{
    const juce::ScopedLock workLock (messageThreadWorkLock);
    undoStack.push_back (makeSnapshot());
    // The stack is capped at maxUndoSteps: pushing one more drops the oldest snapshot from the
    // front.
    if (undoStack.size() > maxUndoSteps)
        undoStack.erase (undoStack.begin());
    redoStack.clear();
}

void BoomwrightProcessor::undo()
{
    const juce::ScopedLock workLock (messageThreadWorkLock);
    if (undoStack.empty())
        return;

    redoStack.push_back (makeSnapshot());
    // The snapshot is applied from back() before pop_back, so the reference stays valid while
    // applySnapshot copies from it.
    applySnapshot (undoStack.back());
    undoStack.pop_back();
}

void BoomwrightProcessor::redo()
{
    const juce::ScopedLock workLock (messageThreadWorkLock);
    if (redoStack.empty())
        return;

    undoStack.push_back (makeSnapshot());
    applySnapshot (redoStack.back());
    redoStack.pop_back();
}

void BoomwrightProcessor::applySnapshot (const UndoSnapshot& snapshot)
{
    const juce::ScopedLock workLock (messageThreadWorkLock);
    // First, so that the asynchronous update the Length change triggers finds nothing to re-lay.
    lastLength = snapshot.length;

    setParameterPlain (ParameterIDs::length, snapshot.length);
    setParameterPlain (ParameterIDs::pitchOffset, snapshot.pitchOffset);

    EnvelopeSet curves = snapshot.curves;
    publishEnvelopes (std::move (curves));
    ++changeCounter;
}
