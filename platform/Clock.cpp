#include "Clock.h"

juce::int64 getMillisecondsSince1970()
{
    return juce::Time::currentTimeMillis();
}
