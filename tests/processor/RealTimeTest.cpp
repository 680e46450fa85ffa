#include "AllocationCounter.h"
#include "BoomwrightProcessor.h"
#include "ParameterIDs.h"
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

using namespace processorTestSupport;

namespace
{
void setFullChain (BoomwrightProcessor& processor)
{
    setParameter (processor, ParameterIDs::oscHarm, 1.0f);
    setParameter (processor, ParameterIDs::oscH3, 0.5f);
    setParameter (processor, ParameterIDs::oscH4, 0.25f);
    setParameter (processor, ParameterIDs::oscDrive, 0.6f);
    setParameter (processor, ParameterIDs::clickHP, 300.0f);
    setParameter (processor, ParameterIDs::clickLP, 6000.0f);
    setParameter (processor, ParameterIDs::distType, 2.0f);
    setParameter (processor, ParameterIDs::distHP, 60.0f);
    setParameter (processor, ParameterIDs::distLP, 8000.0f);
    setParameter (processor, ParameterIDs::eqShape, 5.0f);
    flushAsyncUpdate (processor);
}
} // namespace

TEST (RealTime, SteadyBlocksAllocateNothing)
{
    for (bool fullChain : { false, true })
    {
        for (int blockSize : { 64, 512 })
        {
            SCOPED_TRACE ((fullChain ? "full chain, " : "defaults, ") + std::to_string (blockSize));
            BoomwrightProcessor processor;
            if (fullChain)
                setFullChain (processor);
            processor.prepareToPlay (48000.0, blockSize);

            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer withNote, empty;
            withNote.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 110), blockSize / 2);

            // Warm-up: the first blocks take the snapshot and build the filter coefficients.
            for (int i = 0; i < 4; ++i)
                processor.processBlock (buffer, i == 0 ? withNote : empty);

            std::size_t allocations = 0;
            float peak = 0.0f;
            for (int i = 0; i < 400; ++i)
            {
                auto& midi = (i % 50 == 0) ? withNote : empty;
                {
                    const AllocationCounter count;
                    processor.processBlock (buffer, midi);
                    allocations += count.count();
                }
                peak = std::max (peak, buffer.getMagnitude (0, 0, blockSize));
            }

            EXPECT_EQ (allocations, 0u);
            EXPECT_GT (peak, 0.1f) << "the kicks sounded";
        }
    }
}

TEST (RealTime, AllocationCounterSeesAllocations)
{
    // Guards the test above against a counter that never counts.
    std::size_t seen = 0;
    {
        const AllocationCounter count;
        auto* p = new std::vector<int> (100);
        delete p;
        seen = count.count();
    }
    EXPECT_EQ (seen, 2u);
}
