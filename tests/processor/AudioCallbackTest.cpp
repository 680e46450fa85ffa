#include "BoomwrightProcessor.h"
#include "ParameterIDs.h"
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <future>
#include <thread>

using namespace processorTestSupport;

namespace
{
// Oscillator starting at its crest, no click: the first kick sample is large and known.
void makeFirstSampleLoud (BoomwrightProcessor& processor)
{
    setParameter (processor, ParameterIDs::oscPhase, 0.25f);
    setParameter (processor, ParameterIDs::clickOn, 0.0f);
    flushAsyncUpdate (processor);
}

// 0.85 (amp curve at 0) x sin(pi / 2) x 10^(-2 / 20) (the -2 dB output default).
const float expectedFirstSample = 0.85f * std::pow (10.0f, -0.1f);

// Runs one block on another thread while a third thread, standing in for the message thread,
// holds a lock (taken with enter, given back with exit). True when the block finished within
// five seconds, that is without waiting for the lock.
template <typename Enter, typename Exit>
bool blockFinishesWhileLockHeld (BoomwrightProcessor& processor, juce::AudioBuffer<float>& buffer,
                                 juce::MidiBuffer& midi, Enter enter, Exit exit)
{
    std::promise<void> locked, release;
    std::thread holder (
        [&]
        {
            enter();
            locked.set_value();
            release.get_future().wait();
            exit();
        });
    locked.get_future().wait();

    auto block = std::async (std::launch::async, [&] { processor.processBlock (buffer, midi); });
    const bool finished = block.wait_for (std::chrono::seconds (5)) == std::future_status::ready;
    release.set_value();
    holder.join();
    block.wait();
    return finished;
}
} // namespace

TEST (AudioCallback, NoteComesOutAfterExactlyTheReportedLatency)
{
    const struct
    {
        double rate;
        int latency;
    } rates[] = { { 44100.0, 66 }, { 48000.0, 72 } };

    for (const auto& r : rates)
    {
        for (int notePosition : { 0, 100, 700 })
        {
            SCOPED_TRACE (juce::String (r.rate) + " Hz, note at " + juce::String (notePosition));
            BoomwrightProcessor processor;
            makeFirstSampleLoud (processor);
            processor.prepareToPlay (r.rate, 512);
            EXPECT_EQ (processor.getLatencySamples(), r.latency);

            const auto out = render (processor, 2048, 512, { { notePosition } })[0];
            const int onset = notePosition + r.latency;
            EXPECT_EQ (peakOf (out, 0, onset), 0.0f);
            EXPECT_NEAR (out[(size_t) onset], expectedFirstSample, 1.0e-3f);
            EXPECT_EQ (firstSampleAbove (out, 0.0f), onset);
        }
    }
}

TEST (AudioCallback, SilentUntilTheFirstSnapshotIsTaken)
{
    BoomwrightProcessor processor;
    makeFirstSampleLoud (processor);
    processor.prepareToPlay (48000.0, 256);

    // The message thread holds the snapshot lock: the block cannot take curves and stays silent,
    // even with a note in it.
    processor.publishedEnvelopes.lock.enter();
    auto held = render (processor, 1024, 256, { { 0 } })[0];
    processor.publishedEnvelopes.lock.exit();
    EXPECT_EQ (peakOf (held), 0.0f);
    EXPECT_EQ (processor.audioEnvelopes, nullptr);

    // The next block takes the snapshot and plays.
    const auto played = render (processor, 1024, 256, { { 0 } })[0];
    EXPECT_EQ (firstSampleAbove (played, 0.0f), 72);
    EXPECT_NE (processor.audioEnvelopes, nullptr);
}

TEST (AudioCallback, FailedTryKeepsThePreviousSnapshot)
{
    BoomwrightProcessor processor;
    processor.prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    const auto first = processor.audioEnvelopes;
    ASSERT_NE (first, nullptr);

    processor.publishEnvelopes (EnvelopeSet {});
    const auto published = processor.publishedEnvelopes.getEnvelopeSnapshot();
    ASSERT_NE (published, first);

    processor.publishedEnvelopes.lock.enter();
    processor.processBlock (buffer, midi);
    processor.publishedEnvelopes.lock.exit();
    EXPECT_EQ (processor.audioEnvelopes, first);

    processor.processBlock (buffer, midi);
    EXPECT_EQ (processor.audioEnvelopes, published);
}

TEST (AudioCallback, GuiNotesLandAtSampleZeroOfTheNextBlock)
{
    BoomwrightProcessor fromGui, fromHost;
    for (auto* p : { &fromGui, &fromHost })
    {
        makeFirstSampleLoud (*p);
        p->prepareToPlay (44100.0, 512);
    }

    // Two presses between two blocks: both note-ons play from sample 0 of that block, merged with
    // the host's own events; the host's buffer is left as the host gave it.
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    fromGui.processBlock (buffer, midi);
    fromGui.queueGuiNote (1.0f);
    fromGui.queueGuiNote (1.0f);
    midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 0);
    fromGui.processBlock (buffer, midi);
    EXPECT_EQ (midi.getNumEvents(), 1);
    EXPECT_TRUE (fromGui.guiMidi.isEmpty());
    std::vector<float> gui (buffer.getReadPointer (0), buffer.getReadPointer (0) + 512);

    // The same as three host notes at sample 0 of the second block.
    const auto host = render (fromHost, 1024, 512, { { 512 }, { 512 }, { 512 } })[0];
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ (gui[(size_t) i], host[(size_t) (512 + i)]) << i;
    EXPECT_EQ (firstSampleAbove (gui, 0.0f), 66);

    // Nothing is left for the block after.
    midi.clear();
    fromGui.processBlock (buffer, midi);
    EXPECT_TRUE (midi.isEmpty());
}

TEST (AudioCallback, GuiNoteVelocityIsScaledRoundedAndLimited)
{
    const struct
    {
        float velocity;
        int expected;
    } cases[] = {
        { 1.0f, 127 }, { 0.5f, 64 }, { 0.25f, 32 }, { 2.0f, 127 }, { -1.0f, 0 }, { 0.0f, 0 },
    };
    for (const auto& c : cases)
    {
        BoomwrightProcessor processor;
        processor.queueGuiNote (c.velocity);
        ASSERT_EQ (processor.guiMidi.getNumEvents(), 1);
        const auto event = *processor.guiMidi.begin();
        const auto msg = event.getMessage();
        EXPECT_EQ (event.samplePosition, 0);
        EXPECT_EQ (msg.getChannel(), 1);
        EXPECT_EQ (msg.getNoteNumber(), 36);
        EXPECT_EQ ((int) msg.getRawData()[2], c.expected) << c.velocity;
    }
}

TEST (AudioCallback, HeldNoteQueueDelaysNotesWithoutBlocking)
{
    BoomwrightProcessor processor;
    makeFirstSampleLoud (processor);
    processor.prepareToPlay (48000.0, 512);
    processor.queueGuiNote (1.0f);

    // Another thread (the message thread) holds the queue while the audio block runs.
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    const bool finished = blockFinishesWhileLockHeld (
        processor, buffer, midi, [&] { processor.guiMidiLock.enter(); }, [&] { processor.guiMidiLock.exit(); });
    ASSERT_TRUE (finished) << "processBlock waited for the note queue";
    EXPECT_EQ (buffer.getMagnitude (0, 512), 0.0f);
    EXPECT_EQ (processor.guiMidi.getNumEvents(), 1);

    // Once the queue is free again the note plays from sample 0 of the next block.
    processor.processBlock (buffer, midi);
    EXPECT_TRUE (processor.guiMidi.isEmpty());
    std::vector<float> out (buffer.getReadPointer (0), buffer.getReadPointer (0) + 512);
    EXPECT_EQ (firstSampleAbove (out, 0.0f), 72);
}

TEST (AudioCallback, HeldSnapshotLockDoesNotBlockTheAudioThread)
{
    BoomwrightProcessor processor;
    processor.prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    const bool finished = blockFinishesWhileLockHeld (
        processor, buffer, midi, [&] { processor.publishedEnvelopes.lock.enter(); },
        [&] { processor.publishedEnvelopes.lock.exit(); });
    EXPECT_TRUE (finished) << "processBlock waited for the snapshot lock";
}

TEST (AudioCallback, PublishedEditReachesTheOutputInTheNextBlock)
{
    // Two processors play the same kick; one gets silent curves published between blocks 1 and 2.
    BoomwrightProcessor edited, reference;
    for (auto* p : { &edited, &reference })
    {
        setParameter (*p, ParameterIDs::clickOn, 0.0f);
        flushAsyncUpdate (*p);
        p->prepareToPlay (48000.0, 512);
    }

    const int latency = 72;
    juce::AudioBuffer<float> a (2, 512), b (2, 512);
    juce::MidiBuffer noteAtZero;
    noteAtZero.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 0);
    juce::MidiBuffer copy = noteAtZero;
    edited.processBlock (a, noteAtZero);
    reference.processBlock (b, copy);

    EnvelopeSet silent;
    silent.amp = makeConstantCurve (0.0f);
    silent.clickAmp = makeConstantCurve (0.0f);
    edited.publishEnvelopes (std::move (silent));

    juce::MidiBuffer none;
    edited.processBlock (a, none);
    reference.processBlock (b, none);

    // The first `latency` samples were rendered before the edit and still leave the delay line.
    for (int i = 0; i < latency; ++i)
        ASSERT_EQ (a.getSample (0, i), b.getSample (0, i)) << i;
    EXPECT_EQ (a.getMagnitude (0, latency, 512 - latency), 0.0f);
    EXPECT_GT (b.getMagnitude (0, latency, 512 - latency), 0.1f);
}

TEST (AudioCallback, MonoAndStereoOutputsCarryTheSameSignal)
{
    BoomwrightProcessor mono, stereo;
    ASSERT_TRUE (mono.setBusesLayout ({ {}, { juce::AudioChannelSet::mono() } }));
    mono.prepareToPlay (44100.0, 256);
    stereo.prepareToPlay (44100.0, 256);

    const std::vector<Note> notes { { 10 }, { 5000, 48, 90 } };
    const auto m = render (mono, 16384, 256, notes, 1);
    const auto s = render (stereo, 16384, 256, notes, 2);

    EXPECT_GT (peakOf (m[0]), 0.1f);
    for (size_t i = 0; i < m[0].size(); ++i)
    {
        ASSERT_EQ (s[0][i], m[0][i]) << i;
        ASSERT_EQ (s[1][i], m[0][i]) << i;
    }
}

TEST (AudioCallback, ClickChangeReachesTheRendererAtTheNextBlock)
{
    BoomwrightProcessor withClick, withoutClick;
    for (auto* p : { &withClick, &withoutClick })
    {
        setParameter (*p, ParameterIDs::oscOn, 0.0f);
        flushAsyncUpdate (*p);
        p->prepareToPlay (48000.0, 512);
    }

    // A silent click sample replaces the built-in click: only the click layer sounds, so nothing.
    auto silentClick = std::make_shared<ClickSample>();
    silentClick->buffer.setSize (1, 4800);
    silentClick->buffer.clear();
    withoutClick.storeCurrentClick (silentClick);

    const auto a = render (withClick, 4096, 512, { { 0 } })[0];
    const auto b = render (withoutClick, 4096, 512, { { 0 } })[0];
    EXPECT_GT (peakOf (a), 0.05f);
    EXPECT_EQ (peakOf (b), 0.0f);
}

TEST (AudioCallback, HeldClickLockKeepsThePreviousClickWithoutBlocking)
{
    // Two processors play the click layer alone; one gets a silent click while its lock is held.
    BoomwrightProcessor changed, reference;
    for (auto* p : { &changed, &reference })
    {
        setParameter (*p, ParameterIDs::oscOn, 0.0f);
        flushAsyncUpdate (*p);
        p->prepareToPlay (48000.0, 512);
    }

    juce::AudioBuffer<float> a (2, 512), b (2, 512);
    juce::MidiBuffer none, note;
    note.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 0);
    changed.processBlock (a, none); // the renderers take the built-in click
    reference.processBlock (b, none);

    auto silentClick = std::make_shared<ClickSample>();
    silentClick->buffer.setSize (1, 4800);
    silentClick->buffer.clear();
    changed.storeCurrentClick (silentClick);

    // The message thread holds the click lock: the block does not wait and plays the click it had.
    const bool finished = blockFinishesWhileLockHeld (
        changed, a, note, [&] { changed.currentClickLock.enter(); }, [&] { changed.currentClickLock.exit(); });
    ASSERT_TRUE (finished) << "processBlock waited for the click lock";
    reference.processBlock (b, note);
    EXPECT_GT (b.getMagnitude (0, 512), 0.05f);
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ (a.getSample (0, i), b.getSample (0, i)) << i;

    // The next block takes the new, silent click: once the old kick has left the delay line
    // (72 samples) and its declick fade, nothing sounds.
    changed.processBlock (a, note);
    EXPECT_EQ (a.getMagnitude (0, 144, 512 - 144), 0.0f);
}
