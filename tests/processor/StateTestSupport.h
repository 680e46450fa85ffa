#pragma once

#include "BoomwrightProcessor.h"

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

// Helpers for the state-block and preset tests.
namespace stateTestSupport
{
// A state block in the framework's layout around the given text: the magic, a length word (the text's
// byte count unless given), the text and a zero byte.
juce::MemoryBlock blockAround (const std::string& text, int lengthWord = -1);

// Restores a block through the processor's framework entry point.
void restore (BoomwrightProcessor& processor, const juce::MemoryBlock& block);

// Everything a restore or a preset load could change, so that "nothing changed" can be checked in one
// comparison: the counter, the preset name, the tree as text, the published curves and the click (by
// identity: a restore always makes new ones) and the size of the history.
struct ProcessorFingerprint
{
    int changeCounter = 0;
    juce::String presetName;
    juce::String tree;
    const void* envelopes = nullptr;
    const void* click = nullptr;
    size_t undoSteps = 0;

    bool operator== (const ProcessorFingerprint& other) const;
};

ProcessorFingerprint fingerprintOf (BoomwrightProcessor& processor);

// Renders one kick (note 36 at sample 0) of the given length at 48 kHz on a processor prepared here.
std::vector<float> renderKick (BoomwrightProcessor& processor, int numSamples);

// Curves unlike the defaults in every one of the five, with two locked pitch points.
EnvelopeSet makeEditedCurves();
} // namespace stateTestSupport
