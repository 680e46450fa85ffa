#include "BoomwrightProcessor.h"

// The framework's factory: the standalone shell and the VST3 wrapper own what it returns.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new BoomwrightProcessor();
}
