/*
 * Hands the message thread a shared owner of the published curves.
 */
#include "PublishedEnvelopes.h"

std::shared_ptr<const EnvelopeSet> PublishedEnvelopes::getEnvelopeSnapshot()
{
    const juce::SpinLock::ScopedLockType hold (lock);
    return envelopes;
}
