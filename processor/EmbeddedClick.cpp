#include "EmbeddedClick.h"
#include "BoundedAudioReading.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <limits>

namespace
{
constexpr int embeddedBitsPerSample = 24;
constexpr int flacQualityOption = 5;
} // namespace

juce::String encodeEmbeddedClick (const ClickSample& click, double& scale)
{
    const int numSamples = click.buffer.getNumSamples();
    juce::AudioBuffer<float> mono (1, numSamples);
    if (click.buffer.getNumChannels() > 0 && ! click.buffer.hasBeenCleared())
        mono.copyFrom (0, 0, click.buffer, 0, 0, numSamples);
    else
        mono.clear();

    scale = std::max ((double) mono.getMagnitude (0, 0, numSamples), 1.0);
    if (scale > 1.0)
        mono.applyGain ((float) (1.0 / scale));

    juce::MemoryBlock flacBytes;
    auto stream = std::make_unique<juce::MemoryOutputStream> (flacBytes, false);
    juce::FlacAudioFormat flac;
    std::unique_ptr<juce::AudioFormatWriter> writer (flac.createWriterFor (
        stream.get(), click.sampleRate, 1, embeddedBitsPerSample, juce::StringPairArray(), flacQualityOption));
    if (writer == nullptr)
        return {};
    stream.release(); // the writer owns it now

    const bool written = writer->writeFromAudioSampleBuffer (mono, 0, numSamples);
    writer.reset(); // finishes the stream and writes its header
    if (! written)
        return {};

    return juce::Base64::toBase64 (flacBytes.getData(), flacBytes.getSize());
}

std::shared_ptr<ClickSample> decodeEmbeddedClick (const juce::String& text, double scale, const juce::String& name)
{
    // Comes from outside: a scale that would make the samples infinite is refused with the rest.
    if (! std::isfinite (scale) || scale > (double) std::numeric_limits<float>::max())
        return {};

    juce::MemoryOutputStream flacBytes;
    if (! juce::Base64::convertFromBase64 (flacBytes, text) || flacBytes.getDataSize() == 0)
        return {};

    juce::FlacAudioFormat flac;
    std::unique_ptr<juce::AudioFormatReader> reader (
        flac.createReaderFor (new juce::MemoryInputStream (flacBytes.getData(), flacBytes.getDataSize(), false), true));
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
