#include "Mpg123Reader.h"

#include <mpg123.h>

#include <algorithm>
#include <climits>
#include <cstdio>

namespace
{
const char* const mpg123FormatName = "MP3 file";

// Decoded frames per call into the decoder.
constexpr int framesPerPass = 4096;

// Calls in a row that give no samples before a read counts as failed, so that a decoder that stops
// making progress ends the read instead of looping.
constexpr int maxIdlePasses = 64;

mpg123_ssize_t readFromStream (void* source, void* buffer, size_t bytes)
{
    auto* stream = static_cast<juce::InputStream*> (source);
    return (mpg123_ssize_t) stream->read (buffer, (int) std::min (bytes, (size_t) INT_MAX));
}

off_t seekInStream (void* source, off_t offset, int whence)
{
    auto* stream = static_cast<juce::InputStream*> (source);
    juce::int64 base = 0;
    if (whence == SEEK_CUR)
        base = stream->getPosition();
    else if (whence == SEEK_END)
        base = stream->getTotalLength();
    else if (whence != SEEK_SET)
        return -1;

    const juce::int64 target = base + (juce::int64) offset;
    if (base < 0 || target < 0 || ! stream->setPosition (target))
        return -1;
    return (off_t) stream->getPosition();
}

// An MPEG audio stream begins with an ID3v2 tag or a frame's 11 sync bits. The decoder would search
// further for something that looks like a frame and decode noise from any other file.
bool beginsLikeMpegAudio (juce::InputStream& stream)
{
    unsigned char head[3] = {};
    if (! stream.setPosition (0) || stream.read (head, 3) != 3 || ! stream.setPosition (0))
        return false;
    return (head[0] == 'I' && head[1] == 'D' && head[2] == '3') || (head[0] == 0xff && (head[1] & 0xe0) == 0xe0);
}
} // namespace

std::unique_ptr<Mpg123Reader> Mpg123Reader::open (juce::InputStream* stream, bool deleteStreamIfOpeningFails)
{
    if (stream == nullptr)
        return {};

    std::unique_ptr<Mpg123Reader> reader (new Mpg123Reader (stream));
    if (reader->start())
        return reader;

    // The decoder lets go of the stream before the reader would delete it.
    if (reader->handle != nullptr)
        mpg123_close (reader->handle);
    if (! deleteStreamIfOpeningFails)
        reader->input = nullptr;
    return {};
}

Mpg123Reader::Mpg123Reader (juce::InputStream* stream) : juce::AudioFormatReader (stream, mpg123FormatName) {}

Mpg123Reader::~Mpg123Reader()
{
    if (handle != nullptr)
    {
        mpg123_close (handle);
        mpg123_delete (handle);
    }
}

bool Mpg123Reader::start()
{
    // Needed by libraries before 1.27 only, and harmless after; the first call is made once.
    static const int initialised = mpg123_init();
    if (initialised != MPG123_OK || ! beginsLikeMpegAudio (*input))
        return false;

    int error = MPG123_OK;
    handle = mpg123_new (nullptr, &error);
    if (handle == nullptr)
        return false;

    // Float output in every rate, mono or stereo; nothing printed to the console.
    if (mpg123_param (handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0) != MPG123_OK ||
        mpg123_format_none (handle) != MPG123_OK ||
        mpg123_format2 (handle, 0, MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32) != MPG123_OK ||
        mpg123_replace_reader_handle (handle, readFromStream, seekInStream, nullptr) != MPG123_OK ||
        mpg123_open_handle (handle, input) != MPG123_OK)
        return false;

    // The scan reads every frame header once, for the exact length the file holds.
    int encoding = 0;
    if (mpg123_scan (handle) != MPG123_OK ||
        mpg123_getformat (handle, &streamRate, &streamChannels, &encoding) != MPG123_OK ||
        encoding != MPG123_ENC_FLOAT_32 || streamRate <= 0 || streamChannels < 1 || streamChannels > 2)
        return false;

    const auto length = mpg123_length (handle);
    if (length < 0)
        return false;

    sampleRate = (double) streamRate;
    numChannels = (unsigned int) streamChannels;
    bitsPerSample = 32;
    usesFloatingPointData = true;
    lengthInSamples = (juce::int64) length;
    interleaved.resize ((size_t) framesPerPass * (size_t) streamChannels);
    return true;
}

bool Mpg123Reader::readSamples (int* const* destSamples, int numDestChannels, int startOffsetInDestBuffer,
                                juce::int64 startSampleInFile, int numSamples)
{
    clearSamplesBeyondAvailableLength (destSamples, numDestChannels, startOffsetInDestBuffer, startSampleInFile,
                                       numSamples, lengthInSamples);
    if (numSamples <= 0)
        return true;

    if (startSampleInFile != nextSample)
    {
        if (mpg123_seek (handle, (off_t) startSampleInFile, SEEK_SET) != (off_t) startSampleInFile)
            return false;
        nextSample = startSampleInFile;
    }

    const int channels = streamChannels;
    const int written = std::min (numDestChannels, channels);
    int done = 0;
    int idlePasses = 0;

    while (done < numSamples)
    {
        const int wanted = std::min (framesPerPass, numSamples - done);
        size_t bytes = 0;
        const int result =
            mpg123_read (handle, interleaved.data(), (size_t) wanted * (size_t) channels * sizeof (float), &bytes);
        const int frames = std::min (wanted, (int) (bytes / (sizeof (float) * (size_t) channels)));

        for (int channel = 0; channel < written; ++channel)
        {
            if (destSamples[channel] == nullptr)
                continue;
            auto* out = reinterpret_cast<float*> (destSamples[channel]) + startOffsetInDestBuffer + done;
            for (int i = 0; i < frames; ++i)
                out[i] = interleaved[(size_t) (i * channels + channel)];
        }
        done += frames;
        nextSample += frames;

        if (result == MPG123_DONE)
            break;

        if (result == MPG123_NEW_FORMAT)
        {
            // A stream that changes its rate or channels midway is not one click.
            long rate = 0;
            int newChannels = 0, encoding = 0;
            if (mpg123_getformat (handle, &rate, &newChannels, &encoding) != MPG123_OK || rate != streamRate ||
                newChannels != streamChannels || encoding != MPG123_ENC_FLOAT_32)
                return false;
        }
        else if (result != MPG123_OK)
        {
            return false;
        }

        idlePasses = frames > 0 ? 0 : idlePasses + 1;
        if (idlePasses > maxIdlePasses)
            return false;
    }

    for (int channel = 0; channel < numDestChannels; ++channel)
        if (destSamples[channel] != nullptr && done < numSamples)
            std::fill_n (reinterpret_cast<float*> (destSamples[channel]) + startOffsetInDestBuffer + done,
                         numSamples - done, 0.0f);
    return true;
}
