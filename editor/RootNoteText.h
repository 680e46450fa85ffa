#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The root readout's text and what the user may type into it: a note name (F1, G#0, Db3; middle C,
// MIDI note 60, is C3) or a frequency in Hz. Any thread.

// The MIDI note that typed text asks for, with its cents when given as a frequency; nothing when the
// text does not parse or asks for a note of 0 or below.
std::optional<float> parseRootText (const juce::String& typed);

// The readout of a resting frequency in Hz: the nearest note's name (empty outside MIDI notes 0 to
// 127), then, when not exactly on the note, two blanks and the signed cents with " ct" (C1  +12 ct).
juce::String formatRootReadout (float hz);
