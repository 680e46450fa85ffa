/*
 * Supplies the building blocks of the state tests. blockAround and restore feed hand-written text
 * to setStateInformation as a framework-layout block. fingerprintOf takes a snapshot of everything
 * a restore could change, so a single == shows whether anything happened. renderKick renders one
 * kick for comparing sounds, and makeEditedCurves gives curves that differ from the defaults. The
 * envelope and click fields hold the raw pointers of the current snapshots, so equal fingerprints
 * mean nothing was published anew.
 */
#include "StateTestSupport.h"
#include "ProcessorTestSupport.h"

namespace stateTestSupport
{
juce::MemoryBlock blockAround (const std::string& text, int lengthWord)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    // A negative lengthWord means the text's own byte count; a given one lets a test write a
    // length that disagrees with the text that follows.
    out.writeInt (lengthWord >= 0 ? lengthWord : (int) text.size());
    out.write (text.data(), text.size());
    // The trailing zero byte is not counted in the default length word: for "<a/>" the word is 4
    // and the block carries 5 text bytes after the two ints.
    out.writeByte (0);
    // Flushed before the block is returned, so every byte written is in it.
    out.flush();
    return block;
}

void restore (BoomwrightProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

bool ProcessorFingerprint::operator== (const ProcessorFingerprint& other) const
{
    // Pointer fields are compared by address, so two fingerprints match only if no new envelope
    // set or click was made in between.
    return changeCounter == other.changeCounter && presetName == other.presetName && tree == other.tree &&
           envelopes == other.envelopes && click == other.click && undoSteps == other.undoSteps;
}

ProcessorFingerprint fingerprintOf (BoomwrightProcessor& processor)
{
    ProcessorFingerprint f;
    f.changeCounter = processor.changeCounter.load();
    f.presetName = processor.presetName;
    f.tree = processor.parameterTree.copyState().toXmlString();
    // Only the address of the shared snapshot is kept, as identity, not its contents.
    f.envelopes = processor.publishedEnvelopes.getEnvelopeSnapshot().get();
    f.click = processor.getCurrentClick().get();
    f.undoSteps = processor.undoStack.size();
    return f;
}

std::vector<float> renderKick (BoomwrightProcessor& processor, int numSamples)
{
    // Prepared at 48 kHz with 512-sample blocks on each call, so every render sets the same rate
    // and block size.
    processor.prepareToPlay (48000.0, 512);
    return processorTestSupport::render (processor, numSamples, 512, { { 0 } }, 1)[0];
}

EnvelopeSet makeEditedCurves()
{
    EnvelopeSet set;
    // The second and third pitch points carry the true flag with a fifth value; they are the two
    // locked points.
    set.pitch.points = { { 0.0f, 900.0f, -0.4f },
                         { 0.05f, 160.0f, -0.2f, true, 0.25f },
                         { 0.3f, 55.0f, 0.1f, true, 0.75f },
                         { 0.8f, 48.0f, 0.0f } };
    set.amp.points = { { 0.0f, 1.0f, 0.0f }, { 0.4f, 0.6f, 0.3f }, { 1.0f, 0.0f, 0.0f } };
    set.clickAmp.points = { { 0.0f, 0.7f, 0.0f }, { 0.1f, 0.0f, -0.5f } };
    set.dist.points = { { 0.0f, 0.8f, 0.0f }, { 0.5f, 0.2f, 0.4f }, { 1.0f, 0.1f, 0.0f } };
    set.harm.points = { { 0.0f, 0.6f, 0.2f }, { 1.0f, 0.3f, 0.0f } };
    return set;
}
} // namespace stateTestSupport
