#include "BoomwrightProcessor.h"

namespace
{
// The Length parameter's default, in ms.
constexpr float initialLength = 600.0f;
} // namespace

void BoomwrightProcessor::resetToInit()
{
    const juce::ScopedLock workLock (messageThreadWorkLock);
    pushUndo();

    // Before Length moves, so that the asynchronous update leaves the default curves' times alone.
    lastLength = initialLength;

    for (auto* parameter : getParameters())
        parameter->setValueNotifyingHost (parameter->getDefaultValue());

    clearImportedTop();

    // A new set holds the default curves and an empty plan.
    publishEnvelopes (EnvelopeSet {});

    presetName = {};
    ++changeCounter;
}
