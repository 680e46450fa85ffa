/*
 * Serves the time from a function set for tests, otherwise from the framework's millisecond clock.
 */
#include "Clock.h"

namespace
{
std::function<juce::int64()>& testClock()
{
    static std::function<juce::int64()> clock;
    return clock;
}
} // namespace

juce::int64 getMillisecondsSince1970()
{
    // An empty function tests false here, so the system clock answers.
    if (const auto& clock = testClock())
        return clock();
    return juce::Time::currentTimeMillis();
}

void setClockForTesting (std::function<juce::int64()> clock)
{
    testClock() = std::move (clock);
}
