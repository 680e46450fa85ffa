#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <string_view>

// Numbers stored as text in a state, a preset or a settings file. The framework's own number reader
// accumulates a long exponent in a signed int ("1e9999999999" overflows it), so outside text is read
// here instead. Pure functions; any thread; no locale involved.

// The finite number the whole text spells in decimal (white space around it allowed, a leading "+"
// too); nothing for an empty, partly numeric, hexadecimal, non-finite or out-of-range text.
std::optional<double> readNumberText (std::string_view text);

// A stored value as a finite number: text is read as above, a number as itself (when finite), a
// boolean as 0 or 1; nothing for anything else (a missing value, binary data, an object).
std::optional<double> readStoredNumber (const juce::var& stored);
