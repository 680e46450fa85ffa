#include "WavBytes.h"

#include <memory>

juce::MemoryBlock encodeMonoWav (const juce::AudioBuffer<float>& audio, double sampleRate, int bitsPerSample)
{
    if (audio.getNumChannels() < 1)
        return {};

    juce::MemoryBlock bytes;
    {
        auto stream = std::make_unique<juce::MemoryOutputStream> (bytes, false);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), sampleRate, juce::AudioChannelSet::mono(), bitsPerSample, {}, 0));
        if (writer == nullptr)
            return {};
        stream.release(); // the writer owns the stream now

        if (! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
            return {};

        // The writer completes the header's sizes as it closes.
    }
    return bytes;
}
