#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Preset and click names become the items of a flat drop-down list, grouped by their folder.
// Message thread only.

// Appends entry i of names as item idOffset + i, shown by the text after its last "/". Each change of
// folder starts a section heading of the whole folder path in capitals (Kicks/Deep/Long is listed as
// Long under KICKS/DEEP); a return to names without a folder is marked by a separator.
void addItemsByCategory (juce::ComboBox& box, const juce::StringArray& names, int idOffset);

// The names without a "/" first, then those with one, each group in the given order.
juce::StringArray topLevelNamesFirst (const juce::StringArray& names);

// The text a box shows for a name: the part after its last "/", the whole name when it has none.
juce::String lastNameComponent (const juce::String& name);
