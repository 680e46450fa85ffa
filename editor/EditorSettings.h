#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The editor's settings file, "Thudmill.settings" in the folder "Velmora Audio" of the user's
// application-data folder: the framework's XML properties format (a "PROPERTIES" root with one
// "VALUE" element per key, attributes "name" and "val"). Every Thudmill window of the user reads and
// writes it on its own; the last write wins. Message thread only.

// The settings file; an empty File when the platform gives no application-data folder, in which
// case nothing is read or written.
juce::File getSettingsFile();

// The interface scale the user chose last: the file's "guiScale" read as a number. Nothing when the
// file, or the key in it, is missing or unreadable, or the value is not finite.
std::optional<double> readSettingsScale();

// Stores the interface scale in the file, creating its folder, keeping the file's other keys and
// writing only when the value changes. A file that cannot be written is left as it is.
void writeSettingsScale (double scale);
