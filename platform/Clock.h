#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Milliseconds since 1 January 1970 (UTC) from the system clock: seconds x 1000 plus the current
// millisecond, as the C runtime's _ftime gives them on Windows. Any thread.
juce::int64 getMillisecondsSince1970();

// For tests only: makes getMillisecondsSince1970 answer from the given function (for example a fixed
// time, so that names made from the time are known in advance). An empty function restores the
// system clock. Call it before anything else asks for the time.
void setClockForTesting (std::function<juce::int64()> clock);
