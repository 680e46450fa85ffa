#include "BoomwrightProcessor.h"

// For now the state block carries the parameters only, as the framework's XML block.

void BoomwrightProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (auto xml = parameterTree.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void BoomwrightProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    const auto xml = getXmlFromBinary (data, sizeInBytes);
    const auto stateType = parameterTree.state.getType();
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (stateType.toString()))
        return;

    // replaceState wants the exact type; a tag that differs only in letter case is taken too.
    juce::ValueTree restored (stateType);
    restored.copyPropertiesAndChildrenFrom (juce::ValueTree::fromXml (*xml), nullptr);
    parameterTree.replaceState (restored);

    // The curves are not part of this block yet: a restored Length re-lays the current curves,
    // as a turn of the knob would.
    ++changeCounter;
}
