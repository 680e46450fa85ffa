#include "BoomwrightProcessor.h"

void BoomwrightProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;

    buffer.clear();

    // The editor's notes: one try only; if the message thread holds the queue they wait a block.
    {
        const juce::CriticalSection::ScopedTryLockType queue (guiMidiLock);
        if (queue.isLocked() && ! guiMidi.isEmpty())
        {
            midi.addEvents (guiMidi, 0, -1, 0);
            guiMidi.clear();
        }
    }

    // The latest curves: one try only; on failure the previous snapshot keeps playing.
    if (publishedEnvelopes.lock.tryEnter())
    {
        audioEnvelopes = publishedEnvelopes.envelopes;
        publishedEnvelopes.lock.exit();
    }

    if (audioEnvelopes == nullptr)
        return;

    // A host that processes before preparing gets silence: the renderer has no buffers yet.
    if (liveRenderer.getBlockSize() <= 0)
        return;

    liveRenderer.setClickSample (std::atomic_load (&currentClick));

    const auto params = getKickParams();
    liveRenderer.renderBlock (buffer, midi, params, *audioEnvelopes);
}

void BoomwrightProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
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
}

void BoomwrightProcessor::queueGuiNote (float velocity)
{
    const auto velocityByte = (juce::uint8) juce::jlimit (0, 127, juce::roundToInt (velocity * 127.0f));

    const juce::ScopedLock queue (guiMidiLock);
    guiMidi.addEvent (juce::MidiMessage::noteOn (1, 36, velocityByte), 0);
}

void BoomwrightProcessor::storeCurrentClick (std::shared_ptr<ClickSample> click)
{
    std::atomic_store (&currentClick, std::move (click));
}

std::shared_ptr<ClickSample> BoomwrightProcessor::getCurrentClick() const
{
    return std::atomic_load (&currentClick);
}
