#include "BoomwrightProcessor.h"

#include "AtomicFileWrite.h"
#include "Clock.h"
#include "SpecialFolders.h"
#include "WavBytes.h"

#include <cmath>
#include <limits>

namespace
{
constexpr int referenceNote = 36;
constexpr int exportBitsPerSample = 32;

juce::uint8 velocityByte (float velocity)
{
    return (juce::uint8) juce::jlimit (0, 127, juce::roundToInt (velocity * 127.0f));
}

// The kick plus 50 ms at the rate, truncated, counted in 64 bits. 0 for a rate that is not a finite
// positive number, and for a kick too long for buffers that count their samples in int (with the
// delay line and one chunk to spare).
int kickSampleCount (float lengthMs, double rate, int delay, int chunk)
{
    if (! std::isfinite (rate) || rate <= 0.0)
        return 0;

    const double wanted = ((double) lengthMs * 0.001 + 0.05) * rate;
    const auto longest = (juce::int64) std::numeric_limits<int>::max() - delay - chunk;
    if (! (wanted > 0.0 && wanted < (double) longest))
        return 0;

    return (int) (juce::int64) wanted;
}
} // namespace

void BoomwrightProcessor::renderKick (juce::AudioBuffer<float>& out, float velocity)
{
    const juce::ScopedLock workLock (messageThreadWorkLock);
    offlineRenderer.setClickSample (getCurrentClick());
    const auto curves = publishedEnvelopes.getEnvelopeSnapshot();
    const auto params = getKickParams();

    offlineRenderer.reset();

    const int delay = offlineRenderer.getDeclickLength();
    const int chunk = std::max (offlineRenderer.getBlockSize(), 1);
    const int length = kickSampleCount (params.length, offlineRenderer.getSampleRate(), delay, chunk);
    if (length == 0)
    {
        out.setSize (1, 0);
        return;
    }

    juce::AudioBuffer<float> render (1, length + delay);
    render.clear();

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, referenceNote, velocityByte (velocity)), 0);

    for (int position = 0; position < length + delay; position += chunk)
    {
        const int count = std::min (chunk, length + delay - position);
        juce::AudioBuffer<float> view (render.getArrayOfWritePointers(), 1, position, count);
        offlineRenderer.renderBlock (view, midi, params, *curves);
        midi.clear();
    }

    // The renderer's delay line is skipped: sample 0 is the kick's first sample.
    out.setSize (1, length);
    out.copyFrom (0, 0, render, 0, delay, length);

    offlineRenderer.reset();
}

juce::String BoomwrightProcessor::exportKickToTempWav (float velocity)
{
    const juce::ScopedLock workLock (messageThreadWorkLock);
    juce::AudioBuffer<float> kick;
    renderKick (kick, velocity);
    if (kick.getNumSamples() == 0)
        return {};

    const auto folder = getTempFolder().getChildFile ("Thudmill");
    folder.createDirectory();

    // The last five digits of the time in milliseconds: names recur every 100 seconds.
    const auto stamp = getMillisecondsSince1970() % 100000;
    const auto noteName = juce::MidiMessage::getMidiNoteName (referenceNote, true, true, 3);
    const auto file = folder.getChildFile ("Thudmill_" + noteName + "_" + juce::String (stamp) + ".wav");

    // Floats: the kick often peaks above full scale, where integer samples would clip it. An older file
    // of the same name is replaced whole, so a caller never takes that earlier kick for this one.
    const auto bytes = encodeMonoWav (kick, currentSampleRate, exportBitsPerSample);
    if (bytes.isEmpty() || ! writeFileAtomically (file, bytes))
        return {};
    return file.getFullPathName();
}
