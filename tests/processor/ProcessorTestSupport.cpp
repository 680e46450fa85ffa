/*
 * Shared helpers for the processor tests. A global test environment holds the framework's GUI
 * initialiser for the whole run, so a message manager exists for every test. The other helpers set
 * parameters, flush or wait for asynchronous work, measure signals, and render through
 * processBlock. render is the central path: it cuts the signal into blocks, turns absolute note
 * positions into block-relative MIDI events, calls processBlock, and copies each block into
 * per-channel vectors. The remaining helpers remove the maker folders and build the full-chain and
 * locked-curve setups.
 */
#include "ProcessorTestSupport.h"
#include "ParameterIDs.h"
#include "SpecialFolders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <thread>

namespace
{
// One message manager for the whole test program. The shared test main has already moved HOME, the
// XDG folders, TMPDIR and the special folders into this process's scratch folder.
class JuceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // Like a music host, the test program ignores SIGPIPE: a loaded plug-in carries its own
        // copy of the framework, whose message queue may be written to while it shuts down.
        std::signal (SIGPIPE, SIG_IGN);

        // The initialiser creates the message manager, which runMessageLoopUntil uses, and keeps
        // it until TearDown.
        initialiser = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }

    void TearDown() override { initialiser.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> initialiser;
};

// Registering during static initialisation makes the test framework run SetUp before the first
// test and TearDown after the last. The framework takes ownership of the environment object.
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new JuceEnvironment());
} // namespace

namespace processorTestSupport
{
void setParameter (BoomwrightProcessor& processor, const char* id, float plainValue)
{
    auto* parameter = processor.parameterTree.getParameter (id);
    ASSERT_NE (parameter, nullptr) << id;
    // The plain value is mapped into the parameter's 0 to 1 range. Notifying the host also
    // notifies the processor's listeners, which is how a curve parameter schedules its update.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

void flushAsyncUpdate (BoomwrightProcessor& processor)
{
    // The update runs at once on the calling thread instead of waiting for the message loop to
    // deliver it.
    processor.handleUpdateNowIfNeeded();
}

bool runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMs)
{
    // The deadline is in the 32-bit millisecond counter. After the deadline the condition is
    // checked once more, so a change that lands during the last dispatch still counts.
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return condition();
        // The loop is dispatched in 5 ms slices, so the condition is polled about every 5 ms.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}

void runOnAudioThread (const std::function<void()>& fn)
{
    // The function runs on a thread other than the caller's, and the call returns only after that
    // thread has finished.
    std::thread audioThread (fn);
    audioThread.join();
}

int firstSampleAbove (const std::vector<float>& signal, float threshold)
{
    for (size_t i = 0; i < signal.size(); ++i)
        if (std::abs (signal[i]) > threshold)
            return (int) i;
    return -1;
}

float peakOf (const std::vector<float>& signal, int start, int end)
{
    // A negative end means the end of the signal. An empty range gives a peak of 0.
    if (end < 0)
        end = (int) signal.size();
    float peak = 0.0f;
    for (int i = start; i < end; ++i)
        peak = std::max (peak, std::abs (signal[(size_t) i]));
    return peak;
}

bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (c, i)))
                return false;
    return true;
}

std::vector<std::vector<float>> render (BoomwrightProcessor& processor, int totalSamples, int blockSize,
                                        const std::vector<Note>& notes, int channels)
{
    std::vector<std::vector<float>> out ((size_t) channels, std::vector<float> ((size_t) totalSamples));
    juce::AudioBuffer<float> buffer (channels, blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < totalSamples; start += blockSize)
    {
        // The last block may be short. For example, 17640 samples in blocks of 512 make 35 blocks,
        // and the last one has 17640 - 34*512 = 232 samples.
        const int n = std::min (blockSize, totalSamples - start);
        // The buffer is resized to this block's length and reuses its allocation instead of
        // reallocating.
        buffer.setSize (channels, n, false, false, true);
        midi.clear();
        // A note goes into the block holding its position, at a block-relative offset on MIDI
        // channel 1. Positions at or beyond totalSamples are never sent.
        for (const auto& note : notes)
            if (note.position >= start && note.position < start + n)
                midi.addEvent (juce::MidiMessage::noteOn (1, note.note, note.velocity), note.position - start);

        processor.processBlock (buffer, midi);

        for (int c = 0; c < channels; ++c)
            std::copy (buffer.getReadPointer (c), buffer.getReadPointer (c) + n, out[(size_t) c].begin() + start);
    }
    return out;
}

juce::File userMakerFolder()
{
    return getDocumentsFolder().getChildFile ("Velmora Audio");
}

juce::File commonMakerFolder()
{
    return getCommonApplicationDataFolder().getChildFile ("Velmora Audio");
}

void removeUserFolders()
{
    // Both maker folders are removed, whether or not they exist.
    userMakerFolder().deleteRecursively();
    commonMakerFolder().deleteRecursively();
}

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
    // The curve update runs before returning, so a following render already uses the new curves.
    flushAsyncUpdate (processor);
}

EnvelopeSet makeLockedSet()
{
    EnvelopeSet set;
    // This requires the default pitch curve to have at least three points. Points 1 and 2 are
    // locked with different lp values.
    set.pitch.points[1].lock = true;
    set.pitch.points[1].lp = 0.3f;
    set.pitch.points[2].lock = true;
    set.pitch.points[2].lp = 0.8f;
    return set;
}
} // namespace processorTestSupport
