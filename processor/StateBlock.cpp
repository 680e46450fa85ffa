#include "BoomwrightProcessor.h"
#include "UntrustedXml.h"

// The state block is the framework's XML block: a magic number, the length of the text, the state XML
// on one line, and a zero byte.

namespace
{
constexpr juce::uint32 stateBlockMagic = 0x21324356;
constexpr int stateBlockHeaderBytes = 8;
} // namespace

void BoomwrightProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const juce::ScopedLock workLock (messageThreadWorkLock);
    if (auto xml = createStateXml())
        copyXmlToBinary (*xml, destData);
}

void BoomwrightProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const juce::ScopedLock workLock (messageThreadWorkLock);
    if (data == nullptr || sizeInBytes <= stateBlockHeaderBytes)
        return;

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != stateBlockMagic)
        return;

    const auto textLength = (int) juce::ByteOrder::littleEndianInt (bytes + 4);
    if (textLength <= 0)
        return;

    // A length word larger than the block is cut at the block's end. The framework's own reader would
    // hand the text to the framework's parser; this one parses it as outside text. A text that holds
    // text content is no state the system writes.
    const auto available = sizeInBytes - stateBlockHeaderBytes;
    const auto xml = parseUntrustedXml (bytes + stateBlockHeaderBytes, (size_t) std::min (available, textLength));
    if (xml != nullptr && ! holdsText (*xml))
        applyStateXml (*xml);
}
