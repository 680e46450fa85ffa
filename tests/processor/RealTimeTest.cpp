// The audio thread's rules: processBlock allocates nothing, frees nothing and posts nothing, also
// while the host automates, the curves are published and the click changes; what it lets go of
// is freed on the message thread. The blocks run on a thread of their own, as in a host.

#include "AllocationCounter.h"
#include "BoomwrightProcessor.h"
#include "ParameterIDs.h"
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

using namespace processorTestSupport;

namespace
{
struct Tally
{
    std::size_t allocations = 0;
    std::size_t frees = 0;
};

// Runs one block on the calling thread and adds what it allocated and freed to tally.
void countedBlock (BoomwrightProcessor& processor, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi,
                   Tally& tally)
{
    const AllocationCounter counter;
    processor.processBlock (buffer, midi);
    tally.allocations += counter.count();
    tally.frees += counter.frees();
}

// A processor playing at 48 kHz with every stage of the chain working. The warm-up blocks take
// the first snapshot.
struct Playing
{
    explicit Playing (int blockSizeToUse = 512) : blockSize (blockSizeToUse), buffer (2, blockSizeToUse)
    {
        setFullChain (processor);
        processor.prepareToPlay (48000.0, blockSize);
        note.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 110), blockSize / 2);
        runOnAudioThread (
            [this]
            {
                for (int i = 0; i < 4; ++i)
                    processor.processBlock (buffer, i == 0 ? note : none);
            });
    }

    // Blocks on the calling thread, a note every 50th; returns what they allocated and freed.
    Tally play (int blocks)
    {
        Tally tally;
        for (int i = 0; i < blocks; ++i)
        {
            countedBlock (processor, buffer, i % 50 == 0 ? note : none, tally);
            peak = std::max (peak, buffer.getMagnitude (0, 0, blockSize));
        }
        return tally;
    }

    BoomwrightProcessor processor;
    int blockSize;
    juce::AudioBuffer<float> buffer;
    juce::MidiBuffer note, none;
    float peak = 0.0f;
};

// Records on which thread a click was freed.
struct ClickDeletions
{
    std::thread::id messageThread = std::this_thread::get_id();
    std::atomic<int> alive { 0 };
    std::atomic<int> freedElsewhere { 0 };

    std::shared_ptr<ClickSample> make (const ClickSample& content)
    {
        ++alive;
        return std::shared_ptr<ClickSample> (new ClickSample (content),
                                             [this] (ClickSample* click)
                                             {
                                                 if (std::this_thread::get_id() != messageThread)
                                                     ++freedElsewhere;
                                                 --alive;
                                                 delete click;
                                             });
    }
};
} // namespace

TEST (RealTime, SteadyBlocksAllocateAndFreeNothing)
{
    for (int blockSize : { 64, 512 })
    {
        SCOPED_TRACE (blockSize);
        Playing playing (blockSize);
        Tally tally;
        runOnAudioThread ([&] { tally = playing.play (400); });

        EXPECT_EQ (tally.allocations, 0u);
        EXPECT_EQ (tally.frees, 0u);
        EXPECT_GT (playing.peak, 0.1f) << "the kicks sounded";
    }
}

TEST (RealTime, TheFirstShapeDesignAllocatesAndFreesNothing)
{
    BoomwrightProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer none;

    Tally tally;
    runOnAudioThread (
        [&]
        {
            countedBlock (processor, buffer, none, tally); // takes the first snapshot
            tally = {};
            processor.parameterTree.getParameter (ParameterIDs::eqShape)->setValueNotifyingHost (0.75f);
            countedBlock (processor, buffer, none, tally);
        });
    EXPECT_EQ (tally.allocations, 0u);
    EXPECT_EQ (tally.frees, 0u);
}

TEST (RealTime, HostAutomationAllocatesFreesAndPostsNothing)
{
    Playing playing;
    auto& processor = playing.processor;
    const auto setOnAudioThread = [&processor] (const char* id, float plainValue, Tally& tally)
    {
        auto* parameter = processor.parameterTree.getParameter (id);
        const float normalised = parameter->convertTo0to1 (plainValue);
        const AllocationCounter counter;
        parameter->setValueNotifyingHost (normalised);
        tally.allocations += counter.count();
        tally.frees += counter.frees();
    };

    // Shape moves every block, through off and both signs; the four parameters the curves follow
    // move every tenth block.
    Tally tally;
    runOnAudioThread (
        [&]
        {
            for (int i = 0; i < 400; ++i)
            {
                setOnAudioThread (ParameterIDs::eqShape, 10.0f * std::sin (0.07f * (float) i), tally);
                if (i % 10 == 0)
                {
                    setOnAudioThread (ParameterIDs::length, 300.0f + (float) i, tally);
                    setOnAudioThread (ParameterIDs::pitchOffset, (float) (i % 7) - 3.0f, tally);
                    setOnAudioThread (ParameterIDs::oscHarm, (float) (i % 9) / 10.0f, tally);
                    setOnAudioThread (ParameterIDs::distMix, (float) (i % 5) / 5.0f, tally);
                }
                countedBlock (processor, playing.buffer, i % 50 == 0 ? playing.note : playing.none, tally);
            }
        });

    EXPECT_EQ (tally.allocations, 0u);
    EXPECT_EQ (tally.frees, 0u);
    EXPECT_FALSE (processor.isUpdatePending()) << "the audio thread posted a message";

    // The message thread takes the changes up on its own and re-lays the curves for the last Length.
    const int countBefore = processor.changeCounter.load();
    EXPECT_TRUE (runMessageLoopUntil ([&] { return processor.lastLength == 690.0f; }));
    EXPECT_GT (processor.changeCounter.load(), countBefore);
    const auto curves = processor.publishedEnvelopes.getEnvelopeSnapshot();
    float harmPeak = 0.0f;
    for (const auto& point : curves->harm.points)
        harmPeak = std::max (harmPeak, point.v);
    EXPECT_NEAR (harmPeak, 0.3f, 1.0e-4f) << "Harmonics 0.3 was the last value set";
}

TEST (RealTime, SupersededSnapshotsAreFreedOnTheMessageThread)
{
    Playing playing;
    auto& processor = playing.processor;

    std::vector<std::weak_ptr<const EnvelopeSet>> superseded;
    Tally tally;
    for (int round = 0; round < 30; ++round)
    {
        superseded.push_back (processor.publishedEnvelopes.getEnvelopeSnapshot());
        EnvelopeSet edited = *superseded.back().lock();
        edited.amp.points[1].v = 0.5f + 0.01f * (float) round;
        processor.publishEnvelopes (std::move (edited));

        // The audio thread takes the new snapshot and lets go of the one it rendered with.
        runOnAudioThread (
            [&]
            {
                const auto blockTally = playing.play (2);
                tally.allocations += blockTally.allocations;
                tally.frees += blockTally.frees;
            });
        EXPECT_FALSE (superseded.back().expired()) << "kept for the message thread to free";
    }

    EXPECT_EQ (tally.allocations, 0u);
    EXPECT_EQ (tally.frees, 0u);
    EXPECT_TRUE (runMessageLoopUntil (
        [&] { return std::all_of (superseded.begin(), superseded.end(), [] (auto& s) { return s.expired(); }); }))
        << "a timer tick frees what the audio thread let go of";
}

TEST (RealTime, ReplacedClicksAreFreedOnTheMessageThread)
{
    ClickDeletions deletions; // outlives the processor, which frees the last click
    Playing playing;
    auto& processor = playing.processor;
    const auto builtIn = makeBuiltInClick();

    Tally tally;
    for (int round = 0; round < 30; ++round)
    {
        processor.storeCurrentClick (deletions.make (*builtIn));
        runOnAudioThread ([&] { tally = playing.play (2); });
        EXPECT_EQ (tally.allocations, 0u) << round;
        EXPECT_EQ (tally.frees, 0u) << round;
    }

    EXPECT_TRUE (runMessageLoopUntil ([&] { return deletions.alive == 1; })) << "only the current click is left";
    EXPECT_EQ (processor.getCurrentClick().use_count(), 3) << "current click, renderer and this copy";
    EXPECT_EQ (deletions.freedElsewhere, 0);
}

// The message thread swaps clicks, silent and loud in turn, as fast as it can while the audio
// thread renders a note with the oscillator off every block. The audio thread never waits, never
// allocates or frees, and plays both kinds of click; every replaced click is freed on the message
// thread.
TEST (RealTime, ClickHandOffHoldsWhileTheMessageThreadSwapsClicks)
{
    ClickDeletions deletions; // outlives the processor, which frees the last click
    BoomwrightProcessor processor;
    setParameter (processor, ParameterIDs::oscOn, 0.0f);
    flushAsyncUpdate (processor);
    processor.prepareToPlay (48000.0, 256);

    const auto builtIn = makeBuiltInClick();
    ClickSample silent;
    silent.buffer.setSize (1, builtIn->buffer.getNumSamples());
    silent.buffer.clear();

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 }, loudBlocks { 0 }, silentBlocks { 0 };
    Tally tally;
    std::thread audioThread (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer note;
            note.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 0);
            while (! stop)
            {
                countedBlock (processor, buffer, note, tally);
                ++(buffer.getMagnitude (0, 256) > 0.0f ? loudBlocks : silentBlocks);
                ++blocks;
            }
        });

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);
    int swaps = 0;
    while ((blocks < 2000 || loudBlocks < 50 || silentBlocks < 50) && std::chrono::steady_clock::now() < deadline)
    {
        processor.storeCurrentClick (deletions.make (swaps % 2 == 0 ? silent : *builtIn));
        ++swaps;
        if (swaps % 64 == 0)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }
    stop = true;
    audioThread.join();

    // One more block lets the renderer take the current click and let go of the one it had.
    runOnAudioThread (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer none;
            countedBlock (processor, buffer, none, tally);
        });

    EXPECT_GE (blocks.load(), 2000);
    EXPECT_GE (loudBlocks.load(), 50);
    EXPECT_GE (silentBlocks.load(), 50);
    EXPECT_EQ (tally.allocations, 0u);
    EXPECT_EQ (tally.frees, 0u);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return deletions.alive == 1; })) << "only the current click is left";
    EXPECT_EQ (deletions.freedElsewhere, 0);
}
