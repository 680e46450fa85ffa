#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <vector>

struct mpg123_handle_struct;

// Reads an MPEG audio stream (MP3, and layers 1 and 2) through Debian's libmpg123, a decoder made for
// untrusted input, as 32-bit float samples at the stream's own rate and channel count. The length is
// the exact one of a full scan of the stream. Any thread, one thread at a time.
class Mpg123Reader : public juce::AudioFormatReader
{
public:
    // A reader that owns stream, or nullptr when the stream is not seekable, does not begin with a
    // frame or an ID3v2 tag, or holds no frame the decoder can read; the stream is then deleted only
    // when deleteStreamIfOpeningFails is true.
    static std::unique_ptr<Mpg123Reader> open (juce::InputStream* stream, bool deleteStreamIfOpeningFails);

    ~Mpg123Reader() override;

    // A format change in the middle of the stream ends the read as a failure; past the end of the
    // stream the samples are silence.
    bool readSamples (int* const* destSamples, int numDestChannels, int startOffsetInDestBuffer,
                      juce::int64 startSampleInFile, int numSamples) override;

private:
    explicit Mpg123Reader (juce::InputStream* stream);
    bool start();

    mpg123_handle_struct* handle = nullptr;
    long streamRate = 0;
    int streamChannels = 0;
    juce::int64 nextSample = 0; // the frame the decoder gives next
    std::vector<float> interleaved;
};
