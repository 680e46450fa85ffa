/*
 * Tests the embedding of a click sample in the saved state as Base64 text, with its scale kept
 * beside it. encodeEmbeddedClick writes the text and reports a scale. decodeEmbeddedClick rebuilds
 * a mono click from the text and scale under a name of the caller's choice, and returns an empty
 * pointer for text, lengths or scales it refuses. Further checks cover the processor recording the
 * state keys when encoding fails, and a full state restore falling back to the built-in click.
 */
#include "EmbeddedClick.h"
#include "AudioFileFixtures.h"
#include "BoomwrightProcessor.h"
#include "ProcessorTestSupport.h"
#include "StateKeys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace audioFileFixtures;

namespace
{
// Builds a one-channel click from the testClick fixture, with the given rate, length and peak,
// named "Test".
std::shared_ptr<ClickSample> makeClick (double rate, int numSamples, float peak)
{
    auto click = std::make_shared<ClickSample>();
    const auto samples = testClick (numSamples, rate, peak);
    click->buffer.setSize (1, numSamples);
    click->buffer.copyFrom (0, 0, samples.data(), numSamples);
    click->sampleRate = rate;
    click->name = "Test";
    return click;
}

// Largest absolute difference over channel 0 only; both buffers must have at least a's sample
// count.
float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float worst = 0.0f;
    for (int i = 0; i < a.getNumSamples(); ++i)
        worst = std::max (worst, std::abs (a.getSample (0, i) - b.getSample (0, i)));
    return worst;
}

class EmbeddedClickRates : public ::testing::TestWithParam<double>
{};

TEST_P (EmbeddedClickRates, RoundTripKeepsRateLengthAndSamples)
{
    const double rate = GetParam();
    // A quarter second plus 17 samples, so the length is not a round number at any of the three
    // rates.
    const auto click = makeClick (rate, (int) (rate * 0.25) + 17, 0.9f);

    double scale = 0.0;
    // Encoding sets scale; with a peak of 0.9 it reports 1.0.
    const auto text = encodeEmbeddedClick (*click, scale);
    ASSERT_TRUE (text.isNotEmpty());
    EXPECT_EQ (scale, 1.0);
    // The text length is a multiple of 4 and has no line breaks, so it fits on one line as a state
    // property.
    EXPECT_EQ (text.length() % 4, 0);
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));

    const auto restored = decodeEmbeddedClick (text, scale, "Restored");
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (restored->sampleRate, rate);
    EXPECT_EQ (restored->name, "Restored");
    ASSERT_EQ (restored->buffer.getNumChannels(), 1);
    ASSERT_EQ (restored->buffer.getNumSamples(), click->buffer.getNumSamples());
    // 2.5e-7 is the largest sample error the round trip may add.
    EXPECT_LE (largestDifference (restored->buffer, click->buffer), 2.5e-7f);
}

INSTANTIATE_TEST_SUITE_P (Rates, EmbeddedClickRates, ::testing::Values (44100.0, 48000.0, 96000.0));

TEST (EmbeddedClick, OnlyTheFirstChannelIsEmbedded)
{
    auto click = makeClick (44100.0, 1000, 0.5f);
    // Channel 1 is zeroed, then filled with the negative of channel 0. Any mixing of the two
    // channels would drag the restored samples toward zero.
    click->buffer.setSize (2, 1000, true);
    click->buffer.applyGain (1, 0, 1000, 0.0f);
    click->buffer.addFrom (1, 0, click->buffer, 0, 0, 1000, -1.0f);

    double scale = 0.0;
    const auto text = encodeEmbeddedClick (*click, scale); // before the scale is read
    const auto restored = decodeEmbeddedClick (text, scale, "x");
    ASSERT_NE (restored, nullptr);
    EXPECT_LE (largestDifference (restored->buffer, click->buffer), 2.5e-7f);
}

TEST (EmbeddedClick, NoWriterGivesEmptyText)
{
    auto click = makeClick (44100.0, 100, 0.5f);
    // A zero rate makes encoding return empty text.
    click->sampleRate = 0.0;

    double scale = 0.0;
    EXPECT_TRUE (encodeEmbeddedClick (*click, scale).isEmpty());
}

TEST (EmbeddedClick, ClickThatCannotBeEncodedStillRecordsItsScaleAndName)
{
    BoomwrightProcessor processor;
    auto click = makeClick (44100.0, 100, 1.5f);
    click->sampleRate = 0.0;

    // Even with empty encoded text, the processor writes the data key, the scale (the 1.5 peak)
    // and the name, and still uses the click.
    processor.setClickSample (click, {});

    const auto& state = processor.parameterTree.state;
    EXPECT_TRUE (state.hasProperty (StateKeys::clickData));
    EXPECT_TRUE (state[StateKeys::clickData].toString().isEmpty());
    EXPECT_NEAR ((double) state[StateKeys::clickScale], 1.5, 1.0e-6);
    EXPECT_EQ (state[StateKeys::clickName].toString(), "Test");
    EXPECT_EQ (processor.getCurrentClick(), click);
}

juce::String base64Of (const juce::MemoryBlock& bytes)
{
    // Base64 of raw bytes, used to make text that is valid Base64 but not an encoded click.
    return juce::Base64::toBase64 (bytes.getData(), bytes.getSize());
}

juce::String encodedClick (double rate, int numSamples)
{
    double scale = 0.0;
    return encodeEmbeddedClick (*makeClick (rate, numSamples, 0.5f), scale);
}

// A text and scale that the decoder must refuse; what names the case in test output.
struct BadTextCase
{
    const char* what;
    juce::String text;
    double scale;
};

// Prints only the description, so failures name the case rather than dumping the text.
void PrintTo (const BadTextCase& c, std::ostream* os)
{
    *os << c.what;
}

class EmbeddedClickRefuses : public ::testing::TestWithParam<BadTextCase>
{};

TEST_P (EmbeddedClickRefuses, WithAnEmptyPointer)
{
    EXPECT_EQ (decodeEmbeddedClick (GetParam().text, GetParam().scale, "x"), nullptr);
}

INSTANTIATE_TEST_SUITE_P (
    Texts, EmbeddedClickRefuses,
    ::testing::Values (
        BadTextCase { "empty text", "", 1.0 }, BadTextCase { "characters outside Base64", "fLaC!!**", 1.0 },
        BadTextCase { "Base64 of text", base64Of (juce::MemoryBlock ("not a flac stream", 17)), 1.0 },
        BadTextCase { "a stream with no samples", encodedClick (44100.0, 0), 1.0 },
        BadTextCase { "a truncated header", encodedClick (44100.0, 1000).substring (0, 24), 1.0 },
        BadTextCase { "longer than 4 seconds", encodedClick (8000.0, 32001), 1.0 },
        BadTextCase { "an infinite scale", encodedClick (44100.0, 100), std::numeric_limits<double>::infinity() },
        BadTextCase { "a NaN scale", encodedClick (44100.0, 100), std::numeric_limits<double>::quiet_NaN() },
        BadTextCase { "a scale beyond float range", encodedClick (44100.0, 100), 1.0e39 }),
    [] (const auto& testInfo)
    {
        // gtest accepts only letters, digits and underscores in parameter names, so every other
        // character is dropped from the description.
        auto name = juce::String (testInfo.param.what)
                        .retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
        return name.toStdString();
    });

struct ScaleCase
{
    double scale;
    float gain; // what the stored samples come back multiplied by; 0 when the click counts as absent
};

void PrintTo (const ScaleCase& c, std::ostream* os)
{
    *os << c.scale;
}

class StoredScale : public ::testing::TestWithParam<ScaleCase>
{};

// The system stores at most the loudest sample a click file may hold (1000); a larger or non-positive
// scale in a state would carry the click far beyond anything the curves and gains allow.
TEST_P (StoredScale, OutsideZeroToOneThousandCountsAsNoClick)
{
    // The same encoded click decoded at scale 1 is the reference that each scaled result is
    // compared against.
    const auto text = encodedClick (44100.0, 500);
    const auto plain = decodeEmbeddedClick (text, 1.0, "x");
    ASSERT_NE (plain, nullptr);

    const auto restored = decodeEmbeddedClick (text, GetParam().scale, "x");
    // A gain of 0 marks a scale the decoder must refuse. Scales of 0, -1, 1e6, 1e30, 3e38 and NaN
    // all fall outside (0, 1000].
    if (GetParam().gain == 0.0f)
    {
        EXPECT_EQ (restored, nullptr);
        return;
    }
    ASSERT_NE (restored, nullptr);
    juce::AudioBuffer<float> expected (plain->buffer);
    expected.applyGain (GetParam().gain);
    // Within range, the samples come back multiplied exactly: at 1000 by 1000, and at 0.5 by 1.
    EXPECT_EQ (largestDifference (restored->buffer, expected), 0.0f);
}

INSTANTIATE_TEST_SUITE_P (Scales, StoredScale,
                          ::testing::Values (ScaleCase { 0.0, 0.0f }, ScaleCase { -1.0, 0.0f },
                                             ScaleCase { 1.0e6, 0.0f }, ScaleCase { 1.0e30, 0.0f },
                                             ScaleCase { 3.0e38, 0.0f },
                                             ScaleCase { std::numeric_limits<double>::quiet_NaN(), 0.0f },
                                             ScaleCase { 1000.0, 1000.0f }, ScaleCase { 0.5, 1.0f }));

// Through a whole restore: the state names no file, so the click falls through to the built-in one,
// and the kick peaks as it does with that click.
TEST (EmbeddedClick, HugeStoredScaleLeavesTheKickAtItsUsualPeak)
{
    // Restores a state into a new processor, checks that the built-in click is in use, then
    // renders 9600 samples at 48 kHz from a note at sample 0 and returns channel 0's peak.
    auto renderedPeak = [] (const juce::ValueTree& state)
    {
        BoomwrightProcessor processor;
        processor.applyStateXml (*state.createXml());
        EXPECT_EQ (processor.getCurrentClick(), processor.builtInClick);
        processor.prepareToPlay (48000.0, 512);
        return processorTestSupport::peakOf (processorTestSupport::render (processor, 9600, 512, { { 0 } })[0]);
    };

    // The state a new processor saves, with no click stored; its peak is the baseline.
    const auto plain = juce::ValueTree::fromXml (*BoomwrightProcessor().createStateXml());
    const float usualPeak = renderedPeak (plain);

    for (const double scale : { 1.0e6, 3.0e38 })
    {
        SCOPED_TRACE (scale);
        auto state = plain.createCopy();
        // Only the scale is out of range; the data and name are valid. The refused decode must
        // leave the kick identical to the baseline.
        state.setProperty (StateKeys::clickData, encodedClick (48000.0, 4800), nullptr);
        state.setProperty (StateKeys::clickScale, scale, nullptr);
        state.setProperty (StateKeys::clickName, "Stored", nullptr);
        EXPECT_NEAR (renderedPeak (state), usualPeak, 1.0e-6f);
    }
}

TEST (EmbeddedClick, ExactlyFourSecondsIsAccepted)
{
    // 32000 samples at 8000 Hz is exactly 4 s; one sample more is refused in the bad-text cases.
    const auto restored = decodeEmbeddedClick (encodedClick (8000.0, 32000), 1.0, "x");
    ASSERT_NE (restored, nullptr);
    EXPECT_EQ (restored->buffer.getNumSamples(), 32000);
}

TEST (EmbeddedClick, ScaleOfOneOrLessLeavesTheSamples)
{
    const auto text = encodedClick (44100.0, 500);
    const auto plain = decodeEmbeddedClick (text, 1.0, "x");
    // A scale of 0.25 leaves the samples exactly as they are at scale 1, so quiet clicks are never
    // turned down.
    const auto small = decodeEmbeddedClick (text, 0.25, "x");
    ASSERT_NE (plain, nullptr);
    ASSERT_NE (small, nullptr);
    EXPECT_EQ (largestDifference (plain->buffer, small->buffer), 0.0f);
}
} // namespace
