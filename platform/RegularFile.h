#pragma once

#include <juce_core/juce_core.h>

// True when file names a plain file on disk (after following symbolic links): not a folder, a named
// pipe, a device or a socket. The framework's existsAsFile is true for all of these, and opening a
// named pipe for reading blocks until someone writes to it. Any thread.
bool isRegularFile (const juce::File& file);
