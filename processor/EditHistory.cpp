#include "BoomwrightProcessor.h"
#include "ParameterIDs.h"

UndoSnapshot BoomwrightProcessor::makeSnapshot()
{
    const auto params = getKickParams();

    // A published set never changes, so it is copied outside the lock.
    const auto published = publishedEnvelopes.getEnvelopeSnapshot();
    return { *published, params.length, params.pitchOffset };
}

void BoomwrightProcessor::pushUndo()
{
    undoStack.push_back (makeSnapshot());
    if (undoStack.size() > maxUndoSteps)
        undoStack.erase (undoStack.begin());
    redoStack.clear();
}

void BoomwrightProcessor::undo()
{
    if (undoStack.empty())
        return;

    redoStack.push_back (makeSnapshot());
    applySnapshot (undoStack.back());
    undoStack.pop_back();
}

void BoomwrightProcessor::redo()
{
    if (redoStack.empty())
        return;

    undoStack.push_back (makeSnapshot());
    applySnapshot (redoStack.back());
    redoStack.pop_back();
}

void BoomwrightProcessor::applySnapshot (const UndoSnapshot& snapshot)
{
    // First, so that the asynchronous update the Length change triggers finds nothing to re-lay.
    lastLength = snapshot.length;

    setParameterPlain (ParameterIDs::length, snapshot.length);
    setParameterPlain (ParameterIDs::pitchOffset, snapshot.pitchOffset);

    EnvelopeSet curves = snapshot.curves;
    publishEnvelopes (std::move (curves));
    ++changeCounter;
}
