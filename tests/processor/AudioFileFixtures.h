#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <vector>

// Audio files and byte streams made on the spot for the click-library tests: real files written with
// the framework's writers, and hand-made headers that lie about their content.
namespace audioFileFixtures
{
// Writes a WAV (or, by the file's extension, AIFF or FLAC) file with one vector per channel.
// Float data is written when bitsPerSample is 32 and the format is WAV.
void writeAudioFile (const juce::File& file, double sampleRate, const std::vector<std::vector<float>>& channels,
                     int bitsPerSample = 24);

// A constant-level mono signal of the given length.
std::vector<float> constant (int numSamples, float value);

// A deterministic test click: a decaying sine plus seeded noise, peaking at about peak.
std::vector<float> testClick (int numSamples, double sampleRate, float peak);

// A 44-byte PCM WAV header: RIFF, a 16-byte "fmt " chunk with the given fields, then a "data" chunk
// header that claims dataBytes bytes, with no data after it.
juce::MemoryBlock craftedWav (juce::uint16 channels, juce::uint32 sampleRate, juce::uint16 bitsPerSample,
                              juce::uint32 dataBytes, juce::uint16 formatTag = 1);

// A mono 16-bit 44.1 kHz WAV with a chunk of the given id before its audio: the chunk's size field
// claims claimedBytes, while the payload actually present is payload (little-endian 32-bit words).
juce::MemoryBlock craftedWavWithChunk (const char* chunkId, juce::uint32 claimedBytes,
                                       const std::vector<juce::uint32>& payload);

// A FORM/AIFF header with a COMM chunk (sample rate as an 80-bit float from exponent and mantissa) and
// an SSND chunk that claims ssndBytes bytes (no SSND chunk at all when ssndBytes is 0).
juce::MemoryBlock craftedAiff (juce::uint16 channels, juce::uint32 numFrames, juce::uint16 bitsPerSample,
                               juce::uint16 rateExponent, juce::uint64 rateMantissa, juce::uint32 ssndBytes);

// "fLaC" and a STREAMINFO block alone (42 bytes): no audio frames follow.
juce::MemoryBlock craftedFlac (juce::uint32 sampleRate, unsigned int channels, unsigned int bitsPerSample,
                               juce::uint64 totalSamples);

void writeBytes (const juce::File& file, const juce::MemoryBlock& bytes);
} // namespace audioFileFixtures
