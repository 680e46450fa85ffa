/*
 * Feeds the processor input a host should not send: blocks longer than announced, empty or
 * channel-less blocks, extra output channels, MIDI stamped outside the block, processing before
 * prepareToPlay, extreme and NaN parameter values, and sample rates outside 1 kHz to 1 MHz. Each
 * test checks that output stays finite and bounded and, where a kick should sound, that it still
 * does. Rendering and measuring go through the processorTestSupport helpers.
 */
#include "BoomwrightProcessor.h"
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace processorTestSupport;

TEST (BadInput, LongerBlockThanAnnouncedIsRenderedWhole)
{
    // A host that breaks its promise gets the same audio as one that keeps it.
    BoomwrightProcessor longBlocks, normalBlocks;
    // Both processors announce 256-sample blocks; one is then given 2000-sample blocks and the
    // other 250-sample blocks.
    for (auto* p : { &longBlocks, &normalBlocks })
        p->prepareToPlay (48000.0, 256);

    const std::vector<Note> notes { { 300 }, { 1500, 40, 100 } };
    const auto a = render (longBlocks, 4000, 2000, notes)[0];
    const auto b = render (normalBlocks, 4000, 250, notes)[0];

    ASSERT_GT (peakOf (b), 0.1f);
    for (size_t i = 0; i < a.size(); ++i)
    {
        ASSERT_TRUE (std::isfinite (a[i])) << i;
        ASSERT_NEAR (a[i], b[i], 1.0e-5f) << i;
    }
}

TEST (BadInput, ZeroSampleBlockWithANoteIsHarmless)
{
    BoomwrightProcessor processor;
    processor.prepareToPlay (44100.0, 512);

    // A block of zero samples and then one of zero channels both carry the note; neither may leave
    // state that later blocks turn into non-finite or overloud output.
    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 0);
    processor.processBlock (empty, midi);

    juce::AudioBuffer<float> noChannels (0, 512);
    processor.processBlock (noChannels, midi);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer none;
    for (int i = 0; i < 8; ++i)
    {
        processor.processBlock (buffer, none);
        ASSERT_TRUE (allFinite (buffer));
        EXPECT_LT (buffer.getMagnitude (0, 512), 4.0f);
    }
}

TEST (BadInput, MoreChannelsThanTheBusAllCarryTheKick)
{
    BoomwrightProcessor processor;
    processor.prepareToPlay (48000.0, 512);

    // Six output channels on a stereo bus; channels 1 to 5 must equal channel 0 sample for sample.
    const auto out = render (processor, 8192, 512, { { 17 } }, 6);
    EXPECT_GT (peakOf (out[0]), 0.1f);
    for (int c = 1; c < 6; ++c)
        for (size_t i = 0; i < out[0].size(); ++i)
            ASSERT_EQ (out[(size_t) c][i], out[0][i]) << "channel " << c << " sample " << i;
}

TEST (BadInput, MidiOutsideTheBlockIsTakenAtItsEdges)
{
    // -100 lies before the block, 512 is one past its last sample, and the rest lie further out,
    // up to the largest int.
    const int positions[] = { -100, 512, 513, 10000, std::numeric_limits<int>::max() };

    for (int position : positions)
    {
        SCOPED_TRACE (position);
        BoomwrightProcessor processor;
        processor.prepareToPlay (48000.0, 512);

        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), position);
        processor.processBlock (buffer, midi);
        ASSERT_TRUE (allFinite (buffer));

        float peak = 0.0f;
        juce::MidiBuffer none;
        // Twenty further empty blocks, 10240 samples at 48 kHz, give the note time to sound; its
        // peak must pass 0.1 yet stay below 4.0.
        for (int i = 0; i < 20; ++i)
        {
            processor.processBlock (buffer, none);
            ASSERT_TRUE (allFinite (buffer));
            peak = std::max (peak, buffer.getMagnitude (0, 512));
        }
        EXPECT_GT (peak, 0.1f) << "the note still plays";
        EXPECT_LT (peak, 4.0f);
    }
}

TEST (BadInput, ProcessingBeforePreparingIsSilent)
{
    BoomwrightProcessor processor;
    juce::AudioBuffer<float> buffer (2, 512);
    // The buffer is zeroed and one sample set to 1.0, so a zero magnitude afterwards shows that
    // processBlock cleared it rather than leaving it untouched.
    buffer.applyGain (0.0f);
    buffer.setSample (0, 3, 1.0f); // stale host content must be cleared
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 0);
    processor.processBlock (buffer, midi);
    EXPECT_EQ (buffer.getMagnitude (0, 512), 0.0f);
    EXPECT_EQ (buffer.getMagnitude (1, 0, 512), 0.0f);
}

TEST (BadInput, ExtremeParametersStayFinite)
{
    for (float normalised : { 0.0f, 1.0f })
    {
        BoomwrightProcessor processor;
        // Every parameter is set to its normalised minimum in one processor and its maximum in
        // another, and flushAsyncUpdate runs before prepareToPlay.
        for (auto* p : processor.getParameters())
            p->setValueNotifyingHost (normalised);
        flushAsyncUpdate (processor);
        processor.prepareToPlay (44100.0, 512);

        // One second at 44.1 kHz with three notes, two of them one sample apart at 9000 and 9001.
        const auto out = render (processor, 44100, 512, { { 0 }, { 9000, 127, 127 }, { 9001, 0, 1 } });
        for (size_t i = 0; i < out[0].size(); ++i)
            ASSERT_TRUE (std::isfinite (out[0][i])) << normalised << " sample " << i;
    }
}

TEST (BadInput, NonFiniteHostValuesPlayAsTheDefaults)
{
    BoomwrightProcessor processor;
    // NaN sent through the host path to every parameter must leave each checked KickParams field
    // at its default value.
    for (auto* p : processor.getParameters())
        p->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());
    flushAsyncUpdate (processor);

    const KickParams defaults;
    const auto k = processor.getKickParams();
    EXPECT_NEAR (k.length, defaults.length, 1.0e-3f);
    EXPECT_EQ (k.oscOn, defaults.oscOn);
    EXPECT_EQ (k.clickOn, defaults.clickOn);
    EXPECT_EQ (k.keytrack, defaults.keytrack);
    EXPECT_EQ (k.distType, defaults.distType);
    EXPECT_EQ (k.outGain, defaults.outGain);
    EXPECT_EQ (k.clickHP, defaults.clickHP);
    EXPECT_EQ (k.clickLP, defaults.clickLP);
    EXPECT_EQ (k.eqShape, defaults.eqShape);

    processor.prepareToPlay (48000.0, 512);
    const auto out = render (processor, 9600, 512, { { 0 } })[0];
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_TRUE (std::isfinite (out[i])) << i;
    EXPECT_GT (peakOf (out), 0.1f);

    // The curves stay finite too: a NaN knob scales nothing.
    const auto s = processor.publishedEnvelopes.getEnvelopeSnapshot();
    // Each point of the harm and dist curves must have a finite v.
    for (const auto* curve : { &s->harm, &s->dist })
        for (const auto& point : curve->points)
            EXPECT_TRUE (std::isfinite (point.v));
}

struct HostileRateCase
{
    const char* name;
    double rate;
};

// Lets gtest print the case name, rather than raw bytes, when a parameterised case fails.
static void PrintTo (const HostileRateCase& c, std::ostream* os)
{
    *os << c.name;
}

class HostileSampleRate : public ::testing::TestWithParam<HostileRateCase>
{};

// A rate that is no finite number between 1 kHz and 1 MHz leaves the processor silent, bakes
// nothing and keeps the last usable rate, until a usable rate arrives.
TEST_P (HostileSampleRate, StaysSilentAndBakesNothingUntilAUsableRate)
{
    const double rate = GetParam().rate;
    // Each rate is tried as the very first prepareToPlay and after a usable 48 kHz one, whose
    // rate, latency and snapshot must then survive the bad call.
    for (bool preparedBefore : { false, true })
    {
        SCOPED_TRACE (preparedBefore ? "after 48 kHz" : "first call");
        BoomwrightProcessor processor;
        if (preparedBefore)
            processor.prepareToPlay (48000.0, 512);
        // A set is published first so the snapshot pointer can be compared after the bad
        // prepareToPlay; a new pointer would show a re-bake.
        processor.publishEnvelopes (makeLockedSet());
        const auto snapshot = processor.publishedEnvelopes.getEnvelopeSnapshot();
        const double rateBefore = processor.currentSampleRate;
        const int latencyBefore = processor.getLatencySamples();

        processor.prepareToPlay (rate, 512);
        processor.queueGuiNote (1.0f);
        EXPECT_EQ (processor.publishedEnvelopes.getEnvelopeSnapshot(), snapshot) << "nothing re-baked";
        EXPECT_EQ (processor.currentSampleRate, rateBefore);
        EXPECT_EQ (processor.getLatencySamples(), latencyBefore);
        EXPECT_EQ (processor.offlineRenderer.getSampleRate(), rateBefore);
        // Both output channels must stay zero across 4096 samples, with host notes at 0 and 1000
        // and the queued editor note all unplayed.
        const auto silent = render (processor, 4096, 512, { { 0 }, { 1000 } });
        EXPECT_EQ (peakOf (silent[0]), 0.0f);
        EXPECT_EQ (peakOf (silent[1]), 0.0f);

        // A usable rate brings the sound back; the editor's note waited for it.
        processor.prepareToPlay (44100.0, 512);
        const auto played = render (processor, 4096, 512, {})[0];
        // The latency at 44.1 kHz is round(44100 x 0.0015) = 66, so the queued note starts exactly
        // at sample 66 of the first block after the rate becomes usable.
        EXPECT_EQ (firstSampleAbove (played, 0.0f), 66);
        EXPECT_GT (peakOf (played), 0.1f);
    }
}

// 999.5 and 1e6 + 1 sit just outside the bounds, which the next test shows are inclusive.
INSTANTIATE_TEST_SUITE_P (
    Rates, HostileSampleRate,
    ::testing::Values (HostileRateCase { "NaN", std::numeric_limits<double>::quiet_NaN() },
                       HostileRateCase { "infinity", std::numeric_limits<double>::infinity() },
                       HostileRateCase { "minus infinity", -std::numeric_limits<double>::infinity() },
                       HostileRateCase { "zero", 0.0 }, HostileRateCase { "negative", -48000.0 },
                       HostileRateCase { "just below 1 kHz", 999.5 },
                       HostileRateCase { "just above 1 MHz", 1.0e6 + 1.0 }, HostileRateCase { "1 GHz", 1.0e9 },
                       HostileRateCase { "largest double", std::numeric_limits<double>::max() }));

TEST (BadInput, RatesAtTheEdgesOfTheUsableRangePlay)
{
    for (double rate : { 1000.0, 1.0e6 })
    {
        SCOPED_TRACE (rate);
        BoomwrightProcessor processor;
        processor.publishEnvelopes (makeLockedSet());
        processor.prepareToPlay (rate, 512);
        EXPECT_EQ (processor.currentSampleRate, rate);
        // Latency is 1.5 ms worth of samples with a floor of 16: 1000 Hz gives round(1.5) = 2,
        // raised to 16, and 1 MHz gives 1500.
        EXPECT_EQ (processor.getLatencySamples(), (int) std::max (16.0, std::round (rate * 0.0015)));

        const auto out = render (processor, 8192, 512, { { 0 } })[0];
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_TRUE (std::isfinite (out[i])) << i;
        EXPECT_GT (peakOf (out), 0.1f);
    }
}
