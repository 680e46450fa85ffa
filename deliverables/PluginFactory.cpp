// Where the processor and its window meet: the framework's factory and the processor's
// createEditor. This file belongs to every program that links the processor (both deliverables,
// the tests and the benchmark) through the object library thudmill_plugin_factory, so that the
// processor library itself never links the editor: editor/ calls processor/, and the processor
// reaches the editor only here, to create it.

#include "BoomwrightEditor.h"
#include "BoomwrightProcessor.h"

// The standalone shell and the VST3 wrapper own what it returns.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new BoomwrightProcessor();
}

juce::AudioProcessorEditor* BoomwrightProcessor::createEditor()
{
    return new BoomwrightEditor (*this);
}
