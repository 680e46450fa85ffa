#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

// Reading audio whose header comes from outside (a user's file, a preset, a host's state block). The
// framework's readers believe their headers; these checks come first, so a crafted header is refused
// before anything is allocated for it. Message thread.

// The largest sample rate and channel count a click or kick file may claim.
inline constexpr double maxAudioFileSampleRate = 1.0e6;
inline constexpr unsigned int maxAudioFileChannels = 64;

// The sample sizes, in bits, a click or kick file may claim.
inline constexpr unsigned int minAudioFileBitsPerSample = 8;
inline constexpr unsigned int maxAudioFileBitsPerSample = 32;

// The largest sample magnitude a click or kick file may hold: anything louder is no recording but a
// float file that would carry its huge values through every gain to the output.
inline constexpr float maxAudioFileSampleMagnitude = 1000.0f;

// True when the reader's header describes audio this system can hold: a finite rate above 0 and at
// most 1 MHz, 1 to 64 channels, 8 to 32 bits per sample and a length that is not negative.
bool hasPlausibleHeader (const juce::AudioFormatReader& reader);

// False for a RIFF WAVE stream with a chunk, other than the audio data, that claims more bytes than
// the stream holds: the framework's WAV reader allocates such claims in full and loops over them
// (a cue list claiming a gigabyte runs for minutes; a LIST claiming more than is there never ends).
// True for every other stream, WAV or not. Reads from the stream's start and leaves it anywhere.
bool wavChunksFitTheStream (juce::InputStream& stream);

// Which channels make the one channel of a click.
enum class ChannelFold
{
    meanOfAll, // every channel added with gain 1 / channel count
    firstOnly
};

// Reads numSamples from the start of the reader into mono (one channel, numSamples long), a block at
// a time, so memory stays at the output plus one block however many channels there are. NaN and
// infinite samples (from a float file) are read as 0. Returns false, leaving mono as it was, when the
// header is not plausible before or after reading (a reader may change its rate while it reads), when
// the reader reports a failure, or when a sample exceeds maxAudioFileSampleMagnitude. Callers check
// the header first as well, to size what they read by it.
bool readMono (juce::AudioFormatReader& reader, int numSamples, ChannelFold fold, juce::AudioBuffer<float>& mono);
