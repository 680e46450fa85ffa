#include "BoundedAudioReading.h"

#include <cmath>
#include <cstring>

namespace
{
// The framework's WAV and AIFF readers convert through a buffer of this many bytes, a whole number of
// frames per pass: a larger frame makes every pass read 0 frames, and the read never ends.
constexpr juce::uint64 frameworkPassBytes = 480 * 3 * 4;
static_assert (maxAudioFileChannels * maxAudioFileBitsPerSample / 8 <= frameworkPassBytes,
               "the largest plausible frame must fit one pass of the framework's PCM readers");
} // namespace

bool hasPlausibleHeader (const juce::AudioFormatReader& reader)
{
    const double rate = reader.sampleRate;
    const auto channels = reader.numChannels;
    const auto bits = reader.bitsPerSample;

    // A frame of less than one byte would divide by zero in the PCM readers, and one larger than their
    // pass buffer would never be read.
    return std::isfinite (rate) && rate > 0.0 && rate <= maxAudioFileSampleRate && channels >= 1 &&
           channels <= maxAudioFileChannels && bits >= minAudioFileBitsPerSample && bits <= maxAudioFileBitsPerSample &&
           reader.lengthInSamples >= 0;
}

bool wavChunksFitTheStream (juce::InputStream& stream)
{
    const auto total = stream.getTotalLength();
    char head[12] = {};
    if (total < 12 || ! stream.setPosition (0) || stream.read (head, 12) != 12)
        return true;

    const bool riff = std::memcmp (head, "RIFF", 4) == 0;
    if ((! riff && std::memcmp (head, "RF64", 4) != 0) || std::memcmp (head + 8, "WAVE", 4) != 0)
        return true;

    // The reader stops at the end the RIFF header gives (RF64 gives none here).
    juce::int64 end = total;
    if (riff)
        end = std::min (end, (juce::int64) 8 + (juce::uint32) juce::ByteOrder::littleEndianInt (head + 4));

    for (juce::int64 position = 12; position + 8 <= end;)
    {
        char id[4] = {};
        if (! stream.setPosition (position) || stream.read (id, 4) != 4)
            break;
        const auto size = (juce::uint32) stream.readInt();
        const juce::int64 rest = total - (position + 8);

        if ((juce::int64) size > rest)
        {
            // Audio data past the end is read as silence, and the reader parses nothing after it.
            if (std::memcmp (id, "data", 4) == 0)
                break;
            if (std::memcmp (id, "ds64", 4) != 0)
                return false;
        }

        position += 8 + (juce::int64) size + (size & 1);
    }
    return true;
}

bool readMono (juce::AudioFormatReader& reader, int numSamples, ChannelFold fold, juce::AudioBuffer<float>& mono)
{
    constexpr int blockSize = 8192;

    // Checked here too, not only by the callers: the framework's readers loop forever on some headers.
    if (numSamples < 0 || ! hasPlausibleHeader (reader))
        return false;

    const int channels = fold == ChannelFold::firstOnly ? 1 : (int) reader.numChannels;
    const float gain = 1.0f / (float) channels;

    juce::AudioBuffer<float> result (1, numSamples);
    result.clear();
    juce::AudioBuffer<float> block (channels, std::min (blockSize, std::max (numSamples, 1)));

    for (int start = 0; start < numSamples; start += blockSize)
    {
        const int count = std::min (blockSize, numSamples - start);
        // A reader that fills nothing (a sample size it has no conversion for) leaves silence.
        block.clear();
        if (! reader.read (block.getArrayOfWritePointers(), channels, start, count))
            return false;

        float* out = result.getWritePointer (0, start);
        for (int channel = 0; channel < channels; ++channel)
        {
            const float* in = block.getReadPointer (channel);
            for (int i = 0; i < count; ++i)
            {
                if (! std::isfinite (in[i]))
                    continue;
                if (std::abs (in[i]) > maxAudioFileSampleMagnitude)
                    return false;
                out[i] += in[i] * gain;
            }
        }
    }

    // The caller takes the rate from the reader after reading: a reader whose header changed while it
    // read (the FLAC reader has come back with rate 0) is refused.
    if (! hasPlausibleHeader (reader) || reader.numChannels < (unsigned int) channels)
        return false;

    mono = std::move (result);
    return true;
}
