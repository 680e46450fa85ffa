#include "AudioFileFixtures.h"
#include "BoomwrightProcessor.h"
#include "EmbeddedClick.h"
#include "LimitedChildProcess.h"
#include "ProcessorTestSupport.h"
#include "ScratchFolder.h"
#include "StateKeys.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <tuple>

using namespace audioFileFixtures;

// Headers that lie: huge channel counts, sample rates and lengths, frames of no bytes. Each load runs
// in a child process with little room to grow and a time limit, so that a reader believing the header
// ends the child (a failed allocation, an endless loop, a division by zero) and fails the test,
// instead of exhausting the machine.
namespace
{
constexpr int refused = 0;
constexpr int bounded = 1; // read, but no longer than 4 seconds
constexpr int unexpected = 2;

struct CraftedCase
{
    const char* name;
    const char* extension;
    juce::MemoryBlock bytes;
    int expected;
};

void PrintTo (const CraftedCase& c, std::ostream* os)
{
    *os << c.name;
}

class CraftedHeader
    : public processorTestSupport::UserFolders
    , public ::testing::WithParamInterface<CraftedCase>
{};

TEST_P (CraftedHeader, IsHandledWithinBoundedMemoryAndTime)
{
    const auto file = testSupport::getScratchFolder().getChildFile ("crafted").getChildFile (juce::String ("crafted") +
                                                                                             GetParam().extension);
    writeBytes (file, GetParam().bytes);
    BoomwrightProcessor processor;
    const auto clickBefore = processor.getCurrentClick();

    const auto outcome = testSupport::runInLimitedChildProcess (
        [&]
        {
            if (! processor.loadClickFile (file))
                return processor.getCurrentClick() == clickBefore ? refused : unexpected;

            const auto click = processor.getCurrentClick();
            return click->buffer.getNumSamples() <= (int) (4.0 * click->sampleRate) ? bounded : unexpected;
        });

    EXPECT_TRUE (outcome.exitedWith (GetParam().expected)) << outcome.describe();
}

// 0xffff is read as a signed 16-bit -1 and becomes 4294967295 channels.
INSTANTIATE_TEST_SUITE_P (
    Files, CraftedHeader,
    ::testing::Values (
        CraftedCase { "WavChannels65535", ".wav", craftedWav (0xffff, 44100, 16, 1000), refused },
        CraftedCase { "WavChannels65", ".wav", craftedWav (65, 44100, 16, 1000), refused },
        CraftedCase { "WavRate4GHz", ".wav", craftedWav (1, 0xffffffffu, 8, 0xfffffff0u), refused },
        CraftedCase { "WavRate2GHz", ".wav", craftedWav (1, 0x7fffffff, 8, 0xfffffff0u), refused },
        CraftedCase { "WavRateAbove1MHz", ".wav", craftedWav (1, 1000001, 16, 1000), refused },
        CraftedCase { "WavFloatRateAbove1MHz", ".wav", craftedWav (2, 1200000, 32, 0xfffffff0u, 3), refused },
        CraftedCase { "WavClaims4294967280Samples", ".wav", craftedWav (1, 44100, 8, 0xfffffff0u), bounded },
        CraftedCase { "WavMaxChannelsAndRateClaimingEverything", ".wav", craftedWav (64, 1000000, 8, 0xfffffff0u),
                      bounded },
        // A cue list claiming a gigabyte, counting 2^31 cues: the reader allocates the claim and loops
        // over it for minutes. An adtl list claiming more than there is: the reader never ends.
        CraftedCase { "WavCueChunkClaimingAGigabyte", ".wav",
                      craftedWavWithChunk ("cue ", 0x40000000, std::vector<juce::uint32> (25000, 0x7fffffff)),
                      refused },
        CraftedCase { "WavAdtlListClaimingMoreThanThereIs", ".wav",
                      craftedWavWithChunk ("LIST", 0x1000, { 0x6c746461 /* "adtl" */ }), refused },
        CraftedCase { "WavSamplerChunkClaimingAGigabyte", ".wav", craftedWavWithChunk ("smpl", 0x40000000, { 0, 0, 0 }),
                      refused },
        CraftedCase { "WavHonestCueChunk", ".wav", craftedWavWithChunk ("cue ", 4, { 0 }), bounded },
        CraftedCase { "AiffChannels65535", ".aiff", craftedAiff (0xffff, 100000, 16, 0x400e, 0xac44000000000000ull, 0),
                      refused },
        CraftedCase { "AiffZeroBitFrames", ".aiff", craftedAiff (1, 100000, 0, 0x400e, 0xac44000000000000ull, 0),
                      refused },
        CraftedCase { "AiffFourBitMonoFrames", ".aiff", craftedAiff (1, 100000, 4, 0x400e, 0xac44000000000000ull, 0),
                      refused },
        CraftedCase { "AiffNegativeLength", ".aiff", craftedAiff (1, 0x80000000u, 16, 0x400e, 0xac44000000000000ull, 0),
                      refused },
        CraftedCase { "AiffRate1GHz", ".aiff", craftedAiff (1, 0x7fffffff, 16, 0x401c, 0xffffffff00000000ull, 0),
                      refused },
        // A frame larger than the reader's pass buffer is read 0 frames at a time, forever; sizes the
        // reader has no conversion for leave its output unwritten.
        CraftedCase { "AiffTwoChannelsOf32767Bits", ".aiff",
                      craftedAiff (2, 1000, 32767, 0x400e, 0xac44000000000000ull, 0), refused },
        CraftedCase { "AiffMonoOf33Bits", ".aiff", craftedAiff (1, 1000, 33, 0x400e, 0xac44000000000000ull, 0),
                      refused },
        CraftedCase { "FlacRate1048575", ".flac", craftedFlac (1048575, 8, 24, 0xfffffffffull), refused },
        CraftedCase { "FlacClaimsTwoToThe36Samples", ".flac", craftedFlac (44100, 1, 16, 0xfffffffffull), bounded }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// Files that once hung the window, through every way a file comes in: the click loader (Load file...,
// a drop, the Clicks folder), the import and the state restore. Each must fail at once and leave the
// click alone.
enum class Entry
{
    clickLoad,
    import,
    restoredClickPath
};

struct StuckCase
{
    const char* name;
    std::function<juce::File (const juce::File& folder)> make;
};

void PrintTo (const StuckCase& c, std::ostream* os)
{
    *os << c.name;
}

class StuckInput
    : public processorTestSupport::UserFolders
    , public ::testing::WithParamInterface<std::tuple<StuckCase, Entry>>
{};

TEST_P (StuckInput, FailsWithinSecondsAndKeepsTheClick)
{
    const auto folder = testSupport::getScratchFolder().getChildFile ("stuck");
    folder.deleteRecursively();
    ASSERT_TRUE (folder.createDirectory());
    const auto file = std::get<0> (GetParam()).make (folder);
    const auto entry = std::get<1> (GetParam());

    BoomwrightProcessor processor;
    ASSERT_TRUE (processor.loadFactoryClick ("Click 4"));
    const auto clickBefore = processor.getCurrentClick();
    auto state = processor.parameterTree.copyState();
    state.setProperty (StateKeys::clickSamplePath, file.getFullPathName(), nullptr);
    for (const auto* key : { StateKeys::clickData, StateKeys::clickScale, StateKeys::clickName })
        state.removeProperty (key, nullptr);
    const auto restoredXml = state.createXml();

    const auto outcome = testSupport::runInLimitedChildProcess (
        [&]
        {
            bool failed = false;
            if (entry == Entry::clickLoad)
                failed = ! processor.loadClickFile (file);
            else if (entry == Entry::import)
                failed = processor.importKick (file, AnalysisOptions {}) == "Kan bestand niet lezen";
            else
            {
                processor.applyStateXml (*restoredXml);
                failed = true;
            }
            return failed && processor.getCurrentClick() == clickBefore ? refused : unexpected;
        },
        256u << 20, 3);

    EXPECT_TRUE (outcome.exitedWith (refused)) << outcome.describe();
    folder.deleteRecursively();
}

StuckCase wideAiff { "AiffTwoChannelsOf32767Bits", [] (const juce::File& folder)
                     {
                         const auto file = folder.getChildFile ("wide.aiff");
                         writeBytes (file, craftedAiff (2, 1000, 32767, 0x400e, 0xac44000000000000ull, 0));
                         return file;
                     } };

// Opening a named pipe blocks until someone writes to it (the restore already declines it).
StuckCase namedPipe { "NamedPipe", [] (const juce::File& folder)
                      {
                          const auto file = folder.getChildFile ("pipe.wav");
                          EXPECT_EQ (mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);
                          return file;
                      } };

std::string stuckCaseName (const ::testing::TestParamInfo<std::tuple<StuckCase, Entry>>& info)
{
    const char* const entries[] = { "ClickLoad", "Import", "RestoredClickPath" };
    return std::string (std::get<0> (info.param).name) + entries[(int) std::get<1> (info.param)];
}

INSTANTIATE_TEST_SUITE_P (Files, StuckInput,
                          ::testing::Values (std::make_tuple (wideAiff, Entry::clickLoad),
                                             std::make_tuple (wideAiff, Entry::import),
                                             std::make_tuple (wideAiff, Entry::restoredClickPath),
                                             std::make_tuple (namedPipe, Entry::clickLoad),
                                             std::make_tuple (namedPipe, Entry::import)),
                          stuckCaseName);

// What a crafted "clickData" in a preset or a host's state block can claim.
struct CraftedTextCase
{
    const char* name;
    juce::MemoryBlock bytes;
};

void PrintTo (const CraftedTextCase& c, std::ostream* os)
{
    *os << c.name;
}

class CraftedClickData : public ::testing::TestWithParam<CraftedTextCase>
{};

TEST_P (CraftedClickData, IsRefusedWithinBoundedMemoryAndTime)
{
    const auto text = juce::Base64::toBase64 (GetParam().bytes.getData(), GetParam().bytes.getSize());

    const auto outcome = testSupport::runInLimitedChildProcess (
        [&] { return decodeEmbeddedClick (text, 1.0, "crafted") == nullptr ? refused : unexpected; });

    EXPECT_TRUE (outcome.exitedWith (refused)) << outcome.describe();
}

INSTANTIATE_TEST_SUITE_P (Texts, CraftedClickData,
                          ::testing::Values ( // 42 bytes: the 56 characters of Base64 that a state can carry.
                              CraftedTextCase { "Claims2147483647Samples", craftedFlac (44100, 1, 24, 0x7fffffff) },
                              CraftedTextCase { "Claims4294967295Samples", craftedFlac (96000, 1, 24, 0xffffffff) },
                              CraftedTextCase { "Claims2ToThe36Samples", craftedFlac (44100, 1, 24, 0xfffffffffull) },
                              CraftedTextCase { "RateAbove1MHz", craftedFlac (1048575, 1, 24, 1000) },
                              CraftedTextCase { "EightChannelsAtTheLargestRate",
                                                craftedFlac (1048575, 8, 24, 0x7fffffff) }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

} // namespace
