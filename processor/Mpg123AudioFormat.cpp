/*
 * Offers MP3 as a read-only format. createReaderFor passes the stream and the delete flag to
 * Mpg123Reader::open, then hands the caller a raw pointer to the reader, or nullptr when opening
 * fails. createWriterFor always returns nullptr.
 */
#include "Mpg123AudioFormat.h"
#include "Mpg123Reader.h"

Mpg123AudioFormat::Mpg123AudioFormat() : juce::AudioFormat ("MP3 file", ".mp3") {}

juce::Array<int> Mpg123AudioFormat::getPossibleSampleRates()
{
    // The rates of MPEG-1, MPEG-2 and MPEG-2.5 audio.
    return { 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000 };
}

juce::Array<int> Mpg123AudioFormat::getPossibleBitDepths()
{
    // Matches the 32-bit float samples that Mpg123Reader produces.
    return { 32 };
}

bool Mpg123AudioFormat::canDoStereo()
{
    return true;
}

bool Mpg123AudioFormat::canDoMono()
{
    return true;
}

bool Mpg123AudioFormat::isCompressed()
{
    return true;
}

juce::AudioFormatReader* Mpg123AudioFormat::createReaderFor (juce::InputStream* sourceStream,
                                                             bool deleteStreamIfOpeningFails)
{
    return Mpg123Reader::open (sourceStream, deleteStreamIfOpeningFails).release();
}

juce::AudioFormatWriter* Mpg123AudioFormat::createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                                             const juce::StringPairArray&, int)
{
    return nullptr;
}
