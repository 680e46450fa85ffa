// One kick rendered on the message thread exactly as the live output plays it, and its WAV export.

#include "BoomwrightProcessor.h"
#include "Clock.h"
#include "ParameterIDs.h"
#include "ProcessorTestSupport.h"
#include "SpecialFolders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace processorTestSupport;

namespace
{
// Every stage of the chain on, a short kick and locked pitch points.
void switchEverythingOn (BoomwrightProcessor& processor)
{
    // Each parameter change is flushed before the curves are published, and again after, so the
    // renders below start from this patch.
    setFullChain (processor);
    setParameter (processor, ParameterIDs::length, 250.0f);
    flushAsyncUpdate (processor);
    auto set = makeLockedSet();
    set.harm = makeConstantCurve (0.8f);
    processor.publishEnvelopes (std::move (set));
    flushAsyncUpdate (processor);
}

juce::File exportFolder()
{
    // Folder for exported kicks, inside the temp folder; the fixture deletes it before and after
    // each test so no earlier file changes a result.
    return getTempFolder().getChildFile ("Thudmill");
}

class KickExport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        exportFolder().deleteRecursively();
        // A fixed clock fixes the exported file's name; TearDown gives back the real clock by
        // passing an empty function.
        setClockForTesting ([] { return (juce::int64) 1765000048213; });
    }
    void TearDown() override
    {
        setClockForTesting ({});
        exportFolder().deleteRecursively();
    }

    // The one path every successful export in these tests must return, given the fixed clock.
    juce::File expectedFile() const { return exportFolder().getChildFile ("Thudmill_C1_48213.wav"); }
};
} // namespace

TEST (OfflineRender, KickIsTheLiveOutputWithoutTheLatency)
{
    for (const double rate : { 44100.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        BoomwrightProcessor processor;
        processor.prepareToPlay (rate, 256);
        switchEverythingOn (processor);

        juce::AudioBuffer<float> kick;
        processor.renderKick (kick, 1.0f);
        // The offline kick lasts Length plus 50 ms: with Length at 250 ms that is 0.3 s, 13230
        // samples at 44.1 kHz and 28800 at 96 kHz.
        const int length = (int) ((processor.getKickParams().length * 0.001 + 0.05) * rate);
        ASSERT_EQ (kick.getNumChannels(), 1);
        ASSERT_EQ (kick.getNumSamples(), length);

        // The live output is delayed by the reported latency, so offline sample i is compared with
        // live sample i + latency, and the live render is made that much longer.
        const int latency = processor.getLatencySamples();
        const auto live = render (processor, length + latency, 256, { { 0 } }, 1)[0];
        float worst = 0.0f;
        for (int i = 0; i < length; ++i)
            worst = std::max (worst, std::abs (kick.getSample (0, i) - live[(size_t) (i + latency)]));
        // 1e-6 leaves room only for float rounding between the two paths.
        EXPECT_LT (worst, 1.0e-6f);
        EXPECT_GT (kick.getMagnitude (0, 0, 64), 0.05f) << "sample 0 is the kick's start, not the delay line";
    }
}

TEST (OfflineRender, RendersTheSameKickTwiceWhateverTheLiveRendererDoes)
{
    BoomwrightProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    switchEverythingOn (processor);

    juce::AudioBuffer<float> first, second;
    processor.renderKick (first, 1.0f);
    render (processor, 3000, 512, { { 100 } }); // a live kick sounding in between
    processor.renderKick (second, 1.0f);

    ASSERT_EQ (first.getNumSamples(), second.getNumSamples());
    for (int i = 0; i < first.getNumSamples(); ++i)
        ASSERT_EQ (first.getSample (0, i), second.getSample (0, i)) << "sample " << i;
}

TEST (OfflineRender, LengthIsTheKickPlus50MillisecondsAtTheConstructorsRate)
{
    BoomwrightProcessor processor; // the offline renderer starts prepared for 44.1 kHz
    juce::AudioBuffer<float> kick;
    processor.renderKick (kick, 1.0f);
    // The default Length of 600 ms plus the 50 ms tail gives the 0.65 s.
    EXPECT_EQ (kick.getNumSamples(), 28665); // (int) (0.65 x 44100)

    juce::AudioBuffer<float> silent;
    processor.renderKick (silent, 0.001f); // the velocity byte rounds to 0: no note
    EXPECT_EQ (silent.getMagnitude (0, 0, silent.getNumSamples()), 0.0f);
}

TEST_F (KickExport, WritesTheKickBitForBitAsMonoFloatWavAtTheSessionRate)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        BoomwrightProcessor processor;
        processor.prepareToPlay (rate, 512);

        // The export is compared bit for bit with this render, made just before by the same
        // processor, so writing must neither convert nor rescale the samples.
        juce::AudioBuffer<float> kick;
        processor.renderKick (kick, 1.0f);
        // The default patch peaks above full scale, where integer samples would clip it.
        ASSERT_GT (kick.getMagnitude (0, 0, kick.getNumSamples()), 1.2f);

        const auto path = processor.exportKickToTempWav (1.0f);
        ASSERT_EQ (path, expectedFile().getFullPathName());

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::FileInputStream (path), true));
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->sampleRate, rate);
        EXPECT_EQ (reader->numChannels, 1u);
        EXPECT_EQ (reader->bitsPerSample, 32u);
        EXPECT_TRUE (reader->usesFloatingPointData);
        ASSERT_EQ (reader->lengthInSamples, (juce::int64) kick.getNumSamples());

        juce::AudioBuffer<float> written (1, kick.getNumSamples());
        ASSERT_TRUE (reader->read (&written, 0, kick.getNumSamples(), 0, true, false));
        EXPECT_EQ (std::memcmp (written.getReadPointer (0), kick.getReadPointer (0),
                                sizeof (float) * (size_t) kick.getNumSamples()),
                   0)
            << "every sample is the render's, bit for bit";
        // Removed after each rate so the next export is checked against a missing file.
        expectedFile().deleteFile();
    }
}

TEST_F (KickExport, AnOlderFileOfTheSameNameIsReplacedNotAppendedTo)
{
    exportFolder().createDirectory();
    // 1 MiB of junk under the expected name: a replaced file stays below 28665 × 4 bytes of mono
    // float samples plus 1024 for the header, 115684 bytes, while an appended one would exceed 1
    // MiB.
    juce::MemoryBlock junk (1 << 20);
    junk.fillWith (0x55);
    ASSERT_TRUE (expectedFile().replaceWithData (junk.getData(), junk.getSize()));

    BoomwrightProcessor processor;
    ASSERT_EQ (processor.exportKickToTempWav (1.0f), expectedFile().getFullPathName());
    const auto size = expectedFile().getSize();
    EXPECT_LT (size, 28665 * 4 + 1024);
    juce::FileInputStream in (expectedFile());
    // The file must begin with a RIFF header, not with the junk bytes.
    EXPECT_EQ (in.readString().substring (0, 4), "RIFF");
}

TEST_F (KickExport, AFileThatCannotBeWrittenGivesNoPath)
{
    BoomwrightProcessor processor;

    // An old entry of that name that cannot be deleted: a folder with something in it.
    ASSERT_TRUE (expectedFile().getChildFile ("keep").create());
    // An empty path is the failure result.
    EXPECT_EQ (processor.exportKickToTempWav (1.0f), "");
    expectedFile().deleteRecursively();

    // The export folder's place is taken by a file: nothing can be opened inside it.
    exportFolder().deleteRecursively();
    // create() makes an empty file at the folder's path.
    ASSERT_TRUE (exportFolder().create());
    EXPECT_EQ (processor.exportKickToTempWav (1.0f), "");
}

TEST_F (KickExport, AnUnusableHostRateLeavesTheKickAtTheLastUsableRate)
{
    for (const double rate : { 0.0, -48000.0, std::numeric_limits<double>::quiet_NaN() })
    {
        SCOPED_TRACE (rate);
        BoomwrightProcessor processor;
        processor.prepareToPlay (48000.0, 512);
        // 0, a negative rate and NaN each follow a usable 48 kHz prepare; the kick must keep 48
        // kHz, 0.65 × 48000 = 31200 samples.
        processor.prepareToPlay (rate, 512);

        // The buffer starts as 2 × 100, so the render itself must resize it to one channel and the
        // full length.
        juce::AudioBuffer<float> kick (2, 100);
        processor.renderKick (kick, 1.0f);
        EXPECT_EQ (kick.getNumChannels(), 1);
        EXPECT_EQ (kick.getNumSamples(), (int) (0.65 * 48000.0));

        const auto path = processor.exportKickToTempWav (1.0f);
        ASSERT_EQ (path, expectedFile().getFullPathName());
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::FileInputStream (path), true));
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->sampleRate, 48000.0);
        expectedFile().deleteFile();
    }
}
