#pragma once

#include "EnvelopeSet.h"

#include <juce_core/juce_core.h>

#include <memory>

// The latest published curve snapshot. Never empty; a published set is never changed again.
// The message thread waits for the lock; the audio thread only tries it once per block.
struct PublishedEnvelopes
{
    juce::SpinLock lock;
    std::shared_ptr<const EnvelopeSet> envelopes;

    // Message thread only: waits (spinning, then yielding) for the lock.
    std::shared_ptr<const EnvelopeSet> getEnvelopeSnapshot();
};
