#pragma once

// Helpers for the tests of the window's menus, file drops and save panel: real preset and click
// files in the scratch folders, and the boxes' menus as readable lines.

#include "BoomwrightEditorTestSupport.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <vector>

namespace menuTestSupport
{
// The window fixture with empty user and factory preset folders (the Clicks folder included) before
// and after every test.
class MenuFixture : public editorTestSupport::WindowFixture
{
protected:
    void SetUp() override;
    void TearDown() override;
};

// A preset file of the processor's current state under name ("Folder/Name" makes subfolders), in
// the user folder or, with factory, in the factory folder. Leaves presetName alone.
void writePreset (BoomwrightProcessor& processor, const juce::String& name, bool factory = false);

// A mono 24-bit WAV file (AIFF or FLAC by the extension) of the samples.
void writeAudioFile (const juce::File& file, const std::vector<float>& samples, double sampleRate = 44100.0);

// A short decaying sine: a click to load.
std::vector<float> testClick (int numSamples = 2000, double sampleRate = 44100.0);

// The file in the user's Clicks folder of a relative name such as "Noise/Air", written as a WAV.
juce::File writeUserClick (const juce::String& name);

// A kick that the import analyses into curves, as a WAV file in the scratch folder.
juce::File writeKick (const juce::String& fileName);

// A box's menu, one line per entry: "text id", "[HEADING]" or "---".
std::vector<juce::String> describeMenu (juce::ComboBox& box);

// Runs the message loop for a while, so that asynchronous closing and deleting happen.
void runMessageLoop (int milliseconds = 50);
} // namespace menuTestSupport
