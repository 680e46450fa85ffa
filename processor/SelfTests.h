#pragma once

#include "BoomwrightProcessor.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

// The developer self-tests. Each builds temporary processors of its own beside the running one, whose
// members it never touches, and returns a plain-text report in Dutch (lines as SelfTestReport writes
// them). Nothing in the program calls them but the editor's developer hooks. Message thread only;
// they block it for as long as their renders and file operations take.

// 1e9 when the buffers differ in sample count; else the largest absolute difference between their
// first channels (0 for empty buffers). A difference that is not a number counts as infinite, and a
// buffer without a channel as differing, so that neither can pass a comparison.
float maxAbsDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);

// One kick of the processor at velocity 1 (BoomwrightProcessor::renderKick).
juce::AudioBuffer<float> renderTestKick (BoomwrightProcessor& processor);

// Checks on a real kick sample that the state block, presets and the three kinds of stored click
// (imported top, user click file, factory click) come back in fresh processors, sample for sample:
// 13 check lines, a "  state: " line with the block's size, then "STATE TEST OK" or "STATE TEST
// FAILED". Works in the folder "thudmill-statetest" of the temporary folder, which it deletes at the
// end, and writes and deletes the user preset "__statetest". A kick file that lies inside that folder
// is kept in memory and put back afterwards; a folder of that name that is a symbolic link is refused
// (one FAIL line and the failed verdict) before anything is written.
juce::String runStateSelfTest (const juce::File& kickFile);

// Rewrites every "*.bwpreset" below the folder whose click is a user file or an imported kick so that
// the click's audio is embedded, once a round trip through two fresh processors has shown that the
// rewritten preset sounds exactly like the original. One ok, skip or FAIL line per preset; no verdict.
juce::String reembedPresetClicks (const juce::File& presetFolder);

// Where the hooks write their reports unless told otherwise: "thudmill-statetest.txt" and
// "thudmill-reembed.txt" in the temporary folder.
juce::File getDefaultStateTestReportFile();
juce::File getDefaultReembedReportFile();

// Writes a report as the hooks do: UTF-8 without byte-order mark, every line ending "\r\n", through a
// temporary file beside the target that then replaces it. False when the file could not be written.
bool writeDeveloperReport (const juce::File& target, const juce::String& report);
