#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

// Channel 0 of audio as the bytes of a mono WAV file, laid out by the framework's WAV writer with no
// metadata: 24 bits a sample as integers, or 32 as floats, which hold every sample exactly, beyond full
// scale too. Made in memory so that the file can be written whole or not at all (writeFileAtomically).
// An empty block when the writer cannot be made or the audio holds no channel. Any thread.
juce::MemoryBlock encodeMonoWav (const juce::AudioBuffer<float>& audio, double sampleRate, int bitsPerSample);
