#include "BoundedAudioReading.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace
{
// A reader with a header set by the test that gives a constant value, and may change its own header
// while it reads, as a decoder that meets new stream info does.
class StubReader : public juce::AudioFormatReader
{
public:
    StubReader() : juce::AudioFormatReader (nullptr, "stub")
    {
        sampleRate = 44100.0;
        numChannels = 1;
        bitsPerSample = 32;
        usesFloatingPointData = true;
        lengthInSamples = 1000;
    }

    bool readSamples (int* const* destSamples, int numDestChannels, int startOffsetInDestBuffer, juce::int64,
                      int numSamples) override
    {
        ++reads;
        for (int channel = 0; channel < numDestChannels; ++channel)
            if (destSamples[channel] != nullptr)
                std::fill_n (reinterpret_cast<float*> (destSamples[channel]) + startOffsetInDestBuffer, numSamples,
                             value);
        if (duringRead)
            duringRead (*this);
        return true;
    }

    float value = 0.25f;
    std::function<void (StubReader&)> duringRead;
    int reads = 0;
};

// What readMono gives for a stub, and whether it left the output as it was.
struct Outcome
{
    bool read;
    bool outputUntouched;
};

Outcome readStub (StubReader& reader)
{
    juce::AudioBuffer<float> mono (1, 3);
    mono.clear();
    const bool read = readMono (reader, 1000, ChannelFold::meanOfAll, mono);
    return { read, mono.getNumSamples() == 3 };
}

struct HeaderChangeCase
{
    const char* name;
    std::function<void (StubReader&)> change;
};

void PrintTo (const HeaderChangeCase& c, std::ostream* os)
{
    *os << c.name;
}

class HeaderChangedWhileReading : public ::testing::TestWithParam<HeaderChangeCase>
{};

// The caller takes the rate from the reader after reading: a rate of 0 would reach the click.
TEST_P (HeaderChangedWhileReading, FailsTheRead)
{
    StubReader reader;
    reader.duringRead = GetParam().change;
    const auto outcome = readStub (reader);
    EXPECT_FALSE (outcome.read);
    EXPECT_TRUE (outcome.outputUntouched);
}

INSTANTIATE_TEST_SUITE_P (
    Changes, HeaderChangedWhileReading,
    ::testing::Values (HeaderChangeCase { "RateZero", [] (StubReader& r) { r.sampleRate = 0.0; } },
                       HeaderChangeCase { "RateNaN", [] (StubReader& r)
                                          { r.sampleRate = std::numeric_limits<double>::quiet_NaN(); } },
                       HeaderChangeCase { "RateAbove1MHz", [] (StubReader& r) { r.sampleRate = 2.0e6; } },
                       HeaderChangeCase { "NoChannels", [] (StubReader& r) { r.numChannels = 0; } }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (BoundedAudioReading, UnchangedHeaderReadsTheSamples)
{
    StubReader reader;
    reader.duringRead = [] (StubReader& r) { r.sampleRate = 48000.0; }; // still usable
    juce::AudioBuffer<float> mono;
    ASSERT_TRUE (readMono (reader, 1000, ChannelFold::meanOfAll, mono));
    ASSERT_EQ (mono.getNumSamples(), 1000);
    EXPECT_EQ (mono.getSample (0, 999), 0.25f);
}

struct LoudnessCase
{
    float value;
    bool read;
};

void PrintTo (const LoudnessCase& c, std::ostream* os)
{
    *os << c.value;
}

class SampleMagnitude : public ::testing::TestWithParam<LoudnessCase>
{};

// A float file's huge samples would pass every gain to the output; up to 1000 is a (loud) recording.
TEST_P (SampleMagnitude, AboveOneThousandFailsTheRead)
{
    StubReader reader;
    reader.value = GetParam().value;
    EXPECT_EQ (readStub (reader).read, GetParam().read);
}

INSTANTIATE_TEST_SUITE_P (Samples, SampleMagnitude,
                          ::testing::Values (LoudnessCase { 1000.0f, true }, LoudnessCase { -1000.0f, true },
                                             LoudnessCase { 1000.001f, false }, LoudnessCase { -1.0e6f, false },
                                             LoudnessCase { 3.0e38f, false },
                                             // Not a number at all: read as silence, as before.
                                             LoudnessCase { std::numeric_limits<float>::infinity(), true }));

class SampleSize : public ::testing::TestWithParam<std::pair<unsigned int, bool>>
{};

// The framework's PCM readers loop forever on frames larger than their pass buffer and leave sizes
// they cannot convert unwritten; the header is refused before anything is read.
TEST_P (SampleSize, OutsideEightToThirtyTwoBitsIsRefusedUnread)
{
    StubReader reader;
    reader.numChannels = 2;
    reader.bitsPerSample = GetParam().first;
    EXPECT_EQ (hasPlausibleHeader (reader), GetParam().second);
    EXPECT_EQ (readStub (reader).read, GetParam().second);
    EXPECT_EQ (reader.reads > 0, GetParam().second);
}

INSTANTIATE_TEST_SUITE_P (Bits, SampleSize,
                          ::testing::Values (std::make_pair (4u, false), std::make_pair (7u, false),
                                             std::make_pair (8u, true), std::make_pair (32u, true),
                                             std::make_pair (33u, false), std::make_pair (64u, false),
                                             std::make_pair (32767u, false)));
} // namespace
