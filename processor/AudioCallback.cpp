#include "BoomwrightProcessor.h"

#include <cmath>

namespace
{
// Room in the MIDI buffers, in bytes (a note-on takes 9): the editor's queue, and the host's
// events of one block plus that queue in the merged buffer.
constexpr size_t queuedNoteRoom = 1024;
constexpr size_t hostMidiRoom = 4096;
} // namespace

void BoomwrightProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;

    buffer.clear();

    // A host that processes before preparing, or prepared at an unusable rate, gets silence; the
    // editor's notes wait for a usable rate.
    if (! readyToPlay)
        return;

    // The editor's notes: one try only; if the message thread holds the queue they wait a block.
    // They join the host's events in a buffer of our own whose room is reserved, so merging does
    // not allocate (the host's buffer may have no room to spare).
    const juce::MidiBuffer* blockMidi = &midi;
    {
        const juce::SpinLock::ScopedTryLockType queue (guiMidiLock);
        if (queue.isLocked() && ! guiMidi.isEmpty())
        {
            mergedMidi.clear();
            mergedMidi.addEvents (midi, 0, -1, 0);
            mergedMidi.addEvents (guiMidi, 0, -1, 0);
            guiMidi.clear();
            blockMidi = &mergedMidi;
        }
    }

    // The latest curves: one try only; on failure the previous snapshot keeps playing. The one
    // let go of here is never the last reference: the message thread frees it.
    if (publishedEnvelopes.lock.tryEnter())
    {
        audioEnvelopes = publishedEnvelopes.envelopes;
        publishedEnvelopes.lock.exit();
    }

    if (audioEnvelopes == nullptr)
        return;

    // Prepared for blocks of no samples: the renderer has no buffers.
    if (liveRenderer.getBlockSize() <= 0)
        return;

    // The current click the same way: on a failed try the renderer keeps the click it has.
    if (currentClickLock.tryEnter())
    {
        liveRenderer.setClickSample (currentClick);
        currentClickLock.exit();
    }

    const auto params = getKickParams();
    liveRenderer.renderBlock (buffer, *blockMidi, params, *audioEnvelopes);
}

bool BoomwrightProcessor::isUsableSampleRate (double sampleRate) noexcept
{
    return std::isfinite (sampleRate) && sampleRate >= lowestSampleRate && sampleRate <= highestSampleRate;
}

void BoomwrightProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    const juce::ScopedLock workLock (messageThreadWorkLock);
    // A rate that is no finite number in the usable range would design filters at 0 Hz, overflow
    // the latency or bake the phase-lock plan for minutes: stay silent and bake nothing until a
    // usable rate arrives. The last usable rate stays in force for the message thread's work.
    if (! isUsableSampleRate (sampleRate))
    {
        readyToPlay = false;
        return;
    }

    const bool rateChanged = std::abs (currentSampleRate - sampleRate) > 0.5;
    currentSampleRate = sampleRate;

    liveRenderer.prepare (sampleRate, samplesPerBlock);

    // The phase-lock plan belongs to one sample rate: bake it again for the new one.
    if (rateChanged)
    {
        EnvelopeSet copy = *publishedEnvelopes.getEnvelopeSnapshot();
        publishEnvelopes (std::move (copy));
    }

    offlineRenderer.prepare (sampleRate, 512);

    setLatencySamples (liveRenderer.getDeclickLength());

    mergedMidi.ensureSize (hostMidiRoom + queuedNoteRoom);
    {
        const juce::SpinLock::ScopedLockType queue (guiMidiLock);
        guiMidi.ensureSize (queuedNoteRoom);
    }

    readyToPlay = true;
}

void BoomwrightProcessor::queueGuiNote (float velocity)
{
    const juce::ScopedLock workLock (messageThreadWorkLock);
    const auto velocityByte = (juce::uint8) juce::jlimit (0, 127, juce::roundToInt (velocity * 127.0f));
    const auto note = juce::MidiMessage::noteOn (1, 36, velocityByte);

    const juce::SpinLock::ScopedLockType queue (guiMidiLock);
    guiMidi.addEvent (note, 0);
}

void BoomwrightProcessor::storeCurrentClick (std::shared_ptr<ClickSample> click)
{
    const juce::ScopedLock workLock (messageThreadWorkLock);
    {
        const juce::SpinLock::ScopedLockType hold (currentClickLock);
        std::swap (currentClick, click);
    }

    // The replaced click may still sound on the audio thread: it is freed here once it does not.
    retiredObjects.retire (std::move (click));
    retiredObjects.releaseUnused();
}

std::shared_ptr<ClickSample> BoomwrightProcessor::getCurrentClick() const
{
    const juce::ScopedLock workLock (messageThreadWorkLock);
    const juce::SpinLock::ScopedLockType hold (currentClickLock);
    return currentClick;
}
