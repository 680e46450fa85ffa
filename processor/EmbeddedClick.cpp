#include "EmbeddedClick.h"
#include "Base64Text.h"
#include "BoundedAudioReading.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
constexpr int embeddedBitsPerSample = 24;
constexpr int flacQualityOption = 5;
constexpr int encodeBlockSize = 8192;

} // namespace

juce::String encodeEmbeddedClick (const ClickSample& click, double& scale)
{
    const int numSamples = click.buffer.getNumSamples();
    const bool silent = click.buffer.getNumChannels() == 0 || click.buffer.hasBeenCleared();

    scale = silent ? 1.0 : std::max ((double) click.buffer.getMagnitude (0, 0, numSamples), 1.0);
    const auto gain = (float) (1.0 / scale);

    // Room for the whole stream up front: 24-bit FLAC never needs much more than the raw samples, and
    // one allocation saves the copies of a growing block. The stream trims it to what was written.
    juce::MemoryBlock flacBytes ((size_t) numSamples * 3 + 8192);
    auto stream = std::make_unique<juce::MemoryOutputStream> (flacBytes, false);
    juce::FlacAudioFormat flac;
    std::unique_ptr<juce::AudioFormatWriter> writer (flac.createWriterFor (
        stream.get(), click.sampleRate, 1, embeddedBitsPerSample, juce::StringPairArray(), flacQualityOption));
    if (writer == nullptr)
        return {};
    stream.release(); // the writer owns it now

    // Written a block at a time through a small scaled copy, rather than copying the whole click.
    juce::AudioBuffer<float> block (1, std::min (encodeBlockSize, std::max (numSamples, 1)));
    bool written = true;
    for (int start = 0; start < numSamples && written; start += encodeBlockSize)
    {
        const int count = std::min (encodeBlockSize, numSamples - start);
        if (silent)
            block.clear();
        else
            block.copyFrom (0, 0, click.buffer, 0, start, count);
        if (gain != 1.0f)
            block.applyGain (0, 0, count, gain);
        written = writer->writeFromAudioSampleBuffer (block, 0, count);
    }
    writer.reset(); // finishes the stream and writes its header
    if (! written)
        return {};

    return toBase64Text (flacBytes.getData(), flacBytes.getSize());
}

std::shared_ptr<ClickSample> decodeEmbeddedClick (const juce::String& text, double scale, const juce::String& name)
{
    // Comes from outside: the system writes max(peak, 1) and refuses files louder than
    // maxAudioFileSampleMagnitude, so a larger scale (or one that is not positive) is not one of ours.
    if (! (scale > 0.0 && scale <= (double) maxAudioFileSampleMagnitude))
        return {};

    juce::MemoryBlock flacBytes;
    if (! fromBase64Text (text, flacBytes) || flacBytes.getSize() == 0)
        return {};

    juce::FlacAudioFormat flac;
    std::unique_ptr<juce::AudioFormatReader> reader (
        flac.createReaderFor (new juce::MemoryInputStream (flacBytes, false), true));
    if (reader == nullptr || reader->lengthInSamples <= 0 || ! hasPlausibleHeader (*reader))
        return {};

    // Nothing the system embeds is longer; a stream that claims more is not one of ours.
    if ((double) reader->lengthInSamples > maxEmbeddedClickSeconds * reader->sampleRate)
        return {};

    auto click = std::make_shared<ClickSample>();
    if (! readMono (*reader, (int) reader->lengthInSamples, ChannelFold::firstOnly, click->buffer))
        return {};

    if (scale > 1.0)
        click->buffer.applyGain ((float) scale);
    click->sampleRate = reader->sampleRate;
    click->name = name;
    return click;
}
