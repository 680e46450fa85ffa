#pragma once

#include <juce_core/juce_core.h>

// The order of factory click names: by the number that all of a name's decimal digits form together
// (0 when it has none; above 2147483647 counts as 2147483647), then by character code (letter case
// counts), so "Click 9" comes before "Click 10". True when a comes first. Any thread.
bool compareNumbersFirst (const juce::String& a, const juce::String& b);
