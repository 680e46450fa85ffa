#pragma once

#include <juce_core/juce_core.h>

// Milliseconds since 1 January 1970 (UTC) from the system clock: seconds x 1000 plus the current
// millisecond, as the C runtime's _ftime gives them on Windows. Any thread.
juce::int64 getMillisecondsSince1970();
