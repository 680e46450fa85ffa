// A host may prepare, restore and save on a thread of its own while the message thread runs the
// processor's timer, its asynchronous update and the window's edits: the processor's message-thread
// work runs one call at a time, whichever thread calls it. The thread sanitizer build
// (scripts/sanitize.sh thread) is what sees a race here; the normal build checks the waiting.

#include "ParameterIDs.h"
#include "ProcessorTestSupport.h"
#include "StateTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

namespace
{
// Two states that differ in curves, Length and preset name, so that every restore publishes new
// curves, moves parameters and retires what it replaced.
struct TwoStates
{
    juce::MemoryBlock plain;
    juce::MemoryBlock edited;
};

TwoStates makeTwoStates()
{
    TwoStates states;
    BoomwrightProcessor source;
    source.getStateInformation (states.plain);
    source.publishEnvelopes (stateTestSupport::makeEditedCurves());
    processorTestSupport::setParameter (source, ParameterIDs::length, 350.0f);
    source.presetName = "Edited";
    source.getStateInformation (states.edited);
    return states;
}

struct HostCall
{
    const char* name;
    std::function<void (BoomwrightProcessor&, const TwoStates&)> call;
};

const HostCall hostCalls[] = {
    { "prepareToPlay", [] (BoomwrightProcessor& p, const TwoStates&) { p.prepareToPlay (96000.0, 256); } },
    { "releaseResources", [] (BoomwrightProcessor& p, const TwoStates&) { p.releaseResources(); } },
    { "setStateInformation", [] (BoomwrightProcessor& p, const TwoStates& s)
      { p.setStateInformation (s.edited.getData(), (int) s.edited.getSize()); } },
    { "getStateInformation",
      [] (BoomwrightProcessor& p, const TwoStates&)
      {
          juce::MemoryBlock saved;
          p.getStateInformation (saved);
      } },
    { "setCurrentProgram", [] (BoomwrightProcessor& p, const TwoStates&) { p.setCurrentProgram (0); } },
};
} // namespace

TEST (MessageThreadWork, AHostCallWaitsForTheWorkInProgress)
{
    const auto states = makeTwoStates();

    for (const auto& row : hostCalls)
    {
        BoomwrightProcessor processor;
        std::atomic<bool> returned { false };
        std::thread host;
        {
            // What the message thread holds while it works, such as the window's timer tick.
            const juce::ScopedLock working (processor.getMessageThreadWorkLock());
            host = std::thread (
                [&]
                {
                    row.call (processor, states);
                    returned = true;
                });
            juce::Thread::sleep (50);
            EXPECT_FALSE (returned.load()) << row.name;
        }
        host.join();
        EXPECT_TRUE (returned.load()) << row.name;
    }
}

TEST (MessageThreadWork, AHostThreadPreparesRestoresAndSavesWhileTheMessageThreadWorks)
{
    const auto states = makeTwoStates();
    BoomwrightProcessor processor;
    constexpr int rounds = 40;

    std::atomic<bool> finished { false };
    std::thread host (
        [&]
        {
            for (int i = 0; i < rounds; ++i)
            {
                // A new rate bakes the curves again; each restore publishes other curves and Length.
                processor.prepareToPlay (i % 2 == 0 ? 44100.0 : 48000.0, 512);
                const auto& state = i % 2 == 0 ? states.edited : states.plain;
                processor.setStateInformation (state.getData(), (int) state.getSize());
                juce::MemoryBlock saved;
                processor.getStateInformation (saved);
                processor.releaseResources();
            }
            finished = true;
        });

    // The message thread meanwhile: the chores timer, the asynchronous update a knob triggers and the
    // edit history, as an open window would drive them.
    for (int i = 0; ! finished.load(); ++i)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        processorTestSupport::setParameter (processor, ParameterIDs::distMix, i % 2 == 0 ? 0.3f : 0.6f);
        processor.pushUndo();
        processor.undo();
    }
    host.join();

    // The last restore was the plain state; one more, and then the tree and the kick are its own.
    processor.setStateInformation (states.edited.getData(), (int) states.edited.getSize());
    processorTestSupport::runMessageLoopUntil ([] { return false; }, 50);
    EXPECT_EQ (processor.presetName, "Edited");
    EXPECT_FLOAT_EQ (processor.getKickParams().length, 350.0f);
    const auto kick = stateTestSupport::renderKick (processor, 4800);
    EXPECT_GT (processorTestSupport::peakOf (kick), 0.1f);
}
