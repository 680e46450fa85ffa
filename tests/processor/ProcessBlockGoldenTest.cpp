// Golden renders of the audio callback: checksums of the exact output bits of processBlock, taken
// before the parameter reading and the renderer were restructured for speed. Every parameter
// sits away from its default, so a parameter read into the wrong field changes the checksum. The
// checksums hold for this toolchain and C library (x86-64, glibc).

#include "BoomwrightProcessor.h"
#include "ParameterIDs.h"
#include "ProcessorTestSupport.h"
#include "RenderChecksum.h"

#include <gtest/gtest.h>

using namespace processorTestSupport;

namespace
{
// Moves every listed parameter away from its default. It then runs the pending curve update, so
// the render already uses the rebuilt curves.
void setEveryParameter (BoomwrightProcessor& processor)
{
    setParameter (processor, ParameterIDs::length, 450.0f);
    setParameter (processor, ParameterIDs::pitchOffset, -2.5f);
    setParameter (processor, ParameterIDs::keytrack, 1.0f);
    setParameter (processor, ParameterIDs::velocity, 0.8f);
    setParameter (processor, ParameterIDs::oscHarm, 0.7f);
    setParameter (processor, ParameterIDs::oscH2, 0.9f);
    setParameter (processor, ParameterIDs::oscH3, 0.45f);
    setParameter (processor, ParameterIDs::oscH4, 0.2f);
    setParameter (processor, ParameterIDs::oscDrive, 0.55f);
    setParameter (processor, ParameterIDs::oscGain, -1.2f);
    setParameter (processor, ParameterIDs::oscPhase, 0.3f);
    setParameter (processor, ParameterIDs::clickGain, 1.5f);
    setParameter (processor, ParameterIDs::clickPitch, 3.0f);
    setParameter (processor, ParameterIDs::clickStart, 0.05f);
    setParameter (processor, ParameterIDs::clickLength, 0.8f);
    setParameter (processor, ParameterIDs::clickHP, 250.0f);
    setParameter (processor, ParameterIDs::clickLP, 7000.0f);
    setParameter (processor, ParameterIDs::distType, 3.0f);
    setParameter (processor, ParameterIDs::distAmt, 0.65f);
    setParameter (processor, ParameterIDs::distMix, 0.85f);
    setParameter (processor, ParameterIDs::distGain, -2.0f);
    setParameter (processor, ParameterIDs::distHP, 70.0f);
    setParameter (processor, ParameterIDs::distLP, 6000.0f);
    setParameter (processor, ParameterIDs::outGain, -3.5f);
    setParameter (processor, ParameterIDs::eqShape, -4.0f);
    flushAsyncUpdate (processor);
}

// One render setup. The expected value is the checksum of channel 0 only.
struct GoldenBlockCase
{
    const char* name;
    bool everyParameter;
    bool oscillatorAndClickOff;
    double rate;
    int blockSize;
    std::uint64_t expected;
};

// Makes the test framework print a case by its name instead of its raw bytes.
void PrintTo (const GoldenBlockCase& c, std::ostream* os)
{
    *os << c.name;
}

class ProcessBlockGolden : public ::testing::TestWithParam<GoldenBlockCase>
{};

TEST_P (ProcessBlockGolden, EveryOutputBitMatchesTheReferenceRender)
{
    const auto& c = GetParam();
    BoomwrightProcessor processor;
    // The pitch curve with locked points gives a non-empty phase-lock plan, so every render also
    // runs the phase-lock path.
    processor.publishEnvelopes (makeLockedSet());
    if (c.everyParameter)
        setEveryParameter (processor);
    if (c.oscillatorAndClickOff)
    {
        // These are set after setEveryParameter, so this case keeps every other parameter away
        // from its default.
        setParameter (processor, ParameterIDs::oscOn, 0.0f);
        setParameter (processor, ParameterIDs::clickOn, 0.0f);
    }
    processor.prepareToPlay (c.rate, c.blockSize);

    // Each render lasts 0.4 seconds: 48000 gives 19200 samples, or 300 blocks of 64.
    const int total = (int) (0.4 * c.rate);
    // A note-on comes at 0, note 41 at velocity 90 comes at total/3, and a default note comes five
    // samples later. At 19200 samples and 512 per block, total/3 is 6400, which lands at offset
    // 256 of block 12, with the second note in the same block.
    const auto out = render (processor, total, c.blockSize, { { 0 }, { total / 3, 41, 90 }, { total / 3 + 5 } });

    // Both channels must match, so checksumming channel 0 covers the whole output.
    EXPECT_EQ (out[0], out[1]);
    if (! c.oscillatorAndClickOff)
    {
        // The layers-off case is held only by its checksum.
        EXPECT_GT (peakOf (out[0]), 0.01f) << "the render sounds";
    }
    EXPECT_EQ (checksumText (checksumOf (out[0])), checksumText (c.expected));
}

// The cases cover block sizes 64, 100 and 512 and rates 44100, 48000 and 96000. Each case is named
// after its name field.
INSTANTIATE_TEST_SUITE_P (
    Cases, ProcessBlockGolden,
    ::testing::Values (GoldenBlockCase { "defaults64", false, false, 48000.0, 64, 0xfacf75b1316a7b23ull },
                       GoldenBlockCase { "defaults512", false, false, 44100.0, 512, 0x5c23a611b1fd4647ull },
                       GoldenBlockCase { "everyParameter64", true, false, 48000.0, 64, 0xcf4e18854e5914a8ull },
                       GoldenBlockCase { "everyParameter100", true, false, 96000.0, 100, 0x1681d06308d24f22ull },
                       GoldenBlockCase { "everyParameter512", true, false, 48000.0, 512, 0xfe1c8f6379fb0d75ull },
                       GoldenBlockCase { "layersOff", true, true, 48000.0, 64, 0x80a69197c1fb9325ull }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
} // namespace
