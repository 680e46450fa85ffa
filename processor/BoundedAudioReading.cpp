#include "BoundedAudioReading.h"

#include <cmath>

bool hasPlausibleHeader (const juce::AudioFormatReader& reader)
{
    const double rate = reader.sampleRate;
    const auto channels = reader.numChannels;

    // A frame of less than one byte would divide by zero in the PCM readers.
    return std::isfinite (rate) && rate > 0.0 && rate <= maxAudioFileSampleRate && channels >= 1 &&
           channels <= maxAudioFileChannels && (juce::uint64) channels * reader.bitsPerSample >= 8 &&
           reader.lengthInSamples >= 0;
}

bool readMono (juce::AudioFormatReader& reader, int numSamples, ChannelFold fold, juce::AudioBuffer<float>& mono)
{
    constexpr int blockSize = 8192;

    const int channels = fold == ChannelFold::firstOnly ? 1 : (int) reader.numChannels;
    const float gain = 1.0f / (float) channels;

    juce::AudioBuffer<float> result (1, numSamples);
    result.clear();
    juce::AudioBuffer<float> block (channels, std::min (blockSize, std::max (numSamples, 1)));

    for (int start = 0; start < numSamples; start += blockSize)
    {
        const int count = std::min (blockSize, numSamples - start);
        if (! reader.read (block.getArrayOfWritePointers(), channels, start, count))
            return false;

        float* out = result.getWritePointer (0, start);
        for (int channel = 0; channel < channels; ++channel)
        {
            const float* in = block.getReadPointer (channel);
            for (int i = 0; i < count; ++i)
                out[i] += std::isfinite (in[i]) ? in[i] * gain : 0.0f;
        }
    }

    mono = std::move (result);
    return true;
}
