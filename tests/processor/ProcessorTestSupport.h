#pragma once

#include "BoomwrightProcessor.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

namespace processorTestSupport
{
// Sets a parameter from its plain value, as a host or the editor would.
void setParameter (BoomwrightProcessor& processor, const char* id, float plainValue);

// Runs the asynchronous update now if one is pending (as the message thread would).
void flushAsyncUpdate (BoomwrightProcessor& processor);

// Runs the message loop (timers, posted updates) until condition holds or timeoutMs has passed;
// returns the condition's last value.
bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMs = 5000);

// Runs fn on a thread of its own, standing in for a host's audio thread, and waits for it.
void runOnAudioThread (const std::function<void()>& fn);

// The first sample index whose magnitude exceeds the threshold, or -1.
int firstSampleAbove (const std::vector<float>& signal, float threshold);

float peakOf (const std::vector<float>& signal, int start = 0, int end = -1);

bool allFinite (const juce::AudioBuffer<float>& buffer);

// Renders a whole signal in blocks; notes maps absolute sample positions to note-ons (note 36,
// velocity 127). Returns channel `channel` of the output.
struct Note
{
    int position;
    int note = 36;
    juce::uint8 velocity = 127;
};

std::vector<std::vector<float>> render (BoomwrightProcessor& processor, int totalSamples, int blockSize,
                                        const std::vector<Note>& notes, int channels = 2);

// The maker folders below the (redirected) documents and common application-data folders, where the
// processor keeps presets and clicks; every folder test starts and ends with both removed, because
// the folder names are fixed within a test process.
juce::File userMakerFolder();
juce::File commonMakerFolder();
void removeUserFolders();

class UserFolders : public ::testing::Test
{
protected:
    void SetUp() override { removeUserFolders(); }
    void TearDown() override { removeUserFolders(); }
};

// Every stage of the chain working: harmonics, drive, click filters, Hard distortion, Shape +5.
void setFullChain (BoomwrightProcessor& processor);

// A pitch curve with one locked point, so that the phase-lock plan is not empty.
EnvelopeSet makeLockedSet();
} // namespace processorTestSupport
