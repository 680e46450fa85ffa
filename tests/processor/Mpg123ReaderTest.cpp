/*
 * Checks the MP3 reader: files encoded from known sine tones must decode with their rate, channel
 * count, exact length, pitch and level, the processor must load one as its click, and short
 * malformed files must be refused without touching the processor's click or parameters. The Mpg123
 * fixture gives each test an empty scratch folder named mp3, made after the base fixture's setup
 * and removed before its teardown. encodeTone writes a WAV there and runs the lame command on it,
 * and readerFor opens the result through Mpg123AudioFormat. The last two tests use the format
 * alone: on a stream it must not take, on file names, and on a writer request.
 */
#include "Mpg123Reader.h"
#include "AudioFileFixtures.h"
#include "BoomwrightProcessor.h"
#include "Mpg123AudioFormat.h"
#include "ProcessorTestSupport.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace audioFileFixtures;

namespace
{
// Each test starts with an empty mp3 folder under the scratch folder; deleting it first clears
// whatever a previous run left there.
class Mpg123 : public processorTestSupport::UserFolders
{
protected:
    void SetUp() override
    {
        UserFolders::SetUp();
        folder = testSupport::getScratchFolder().getChildFile ("mp3");
        folder.deleteRecursively();
        folder.createDirectory();
    }

    void TearDown() override
    {
        folder.deleteRecursively();
        UserFolders::TearDown();
    }

    // A sine tone as MP3, encoded by Debian's lame (installed for the tests) from a WAV made here.
    juce::File encodeTone (double rate, int channels, int numSamples, double hz) const
    {
        // Amplitude 0.5 gives a sine whose RMS is 0.5/√2, about 0.354, which the decoding test
        // checks; every channel gets the same samples and the WAV is 16-bit.
        std::vector<float> tone ((size_t) numSamples);
        for (int i = 0; i < numSamples; ++i)
            tone[(size_t) i] = (float) (0.5 * std::sin (juce::MathConstants<double>::twoPi * hz * i / rate));
        const auto wav = folder.getChildFile ("tone.wav");
        writeAudioFile (wav, rate, std::vector<std::vector<float>> ((size_t) channels, tone), 16);

        const auto mp3 = folder.getChildFile ("Tone.mp3");
        juce::ChildProcess lame;
        const bool started = lame.start (
            juce::StringArray { "lame", "--quiet", "-b", "192", wav.getFullPathName(), mp3.getFullPathName() }, 0);
        // EXPECT rather than ASSERT, since a gtest ASSERT cannot be used in a function that
        // returns a File; on failure the caller goes on and fails at the reader instead.
        EXPECT_TRUE (started && lame.waitForProcessToFinish (30000) && lame.getExitCode() == 0)
            << "lame is missing or failed: scripts/install-debian-packages.sh installs it";
        return mp3;
    }

    juce::File folder;
};

// The stream is handed over with ownership (the last argument true), so the reader frees it, or
// the format does when opening fails.
std::unique_ptr<juce::AudioFormatReader> readerFor (const juce::File& file)
{
    Mpg123AudioFormat format;
    return std::unique_ptr<juce::AudioFormatReader> (format.createReaderFor (file.createInputStream().release(), true));
}

struct ToneCase
{
    double rate;
    int channels;
};

void PrintTo (const ToneCase& c, std::ostream* os)
{
    *os << c.rate << " Hz, " << c.channels << " channels";
}

class Mpg123Tones
    : public Mpg123
    , public ::testing::WithParamInterface<ToneCase>
{};

// The encoder's delay and padding are taken off (its header records them): the source comes back
// with its length, rate, pitch and level.
TEST_P (Mpg123Tones, DecodeAtTheirRateLengthAndPitch)
{
    constexpr int numSamples = 24000;
    constexpr double toneHz = 1000.0;
    const auto mp3 = encodeTone (GetParam().rate, GetParam().channels, numSamples, toneHz);

    const auto reader = readerFor (mp3);
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->sampleRate, GetParam().rate);
    EXPECT_EQ (reader->numChannels, (unsigned int) GetParam().channels);
    EXPECT_EQ (reader->lengthInSamples, numSamples);

    juce::AudioBuffer<float> decoded (GetParam().channels, numSamples);
    ASSERT_TRUE (reader->read (&decoded, 0, numSamples, 0, true, true));

    // The first and last eighths are left out: for 24000 samples that is samples 3000 to 20999,
    // 18000 samples, about 0.408 s at 44.1 kHz.
    const int from = numSamples / 8, to = numSamples - numSamples / 8;
    for (int channel = 0; channel < GetParam().channels; ++channel)
    {
        int crossings = 0;
        double sumOfSquares = 0.0;
        for (int i = from; i < to; ++i)
        {
            const float a = decoded.getSample (channel, i - 1), b = decoded.getSample (channel, i);
            crossings += (a < 0.0f) != (b < 0.0f) ? 1 : 0;
            sumOfSquares += (double) b * b;
        }
        const double seconds = (to - from) / GetParam().rate;
        // A sine crosses zero twice per cycle, so crossings / (2 × seconds) is its frequency:
        // about 816 crossings in 0.408 s give 1000 Hz, within 5 Hz.
        EXPECT_NEAR (crossings / (2.0 * seconds), toneHz, 5.0) << "channel " << channel;
        // A sine of amplitude 0.5 has RMS 0.5/√2 ≈ 0.354; 0.02 leaves room for the lossy encoding.
        EXPECT_NEAR (std::sqrt (sumOfSquares / (to - from)), 0.5 / std::sqrt (2.0), 0.02) << "channel " << channel;
    }

    // A read from the middle gives the same samples as the read from the start.
    juce::AudioBuffer<float> middle (GetParam().channels, 1000);
    // Starting at sample 12000 makes the reader seek; the 1e-6 tolerance on channel 0 asks for the
    // same samples, not just the same tone.
    ASSERT_TRUE (reader->read (&middle, 0, 1000, 12000, true, true));
    for (int i = 0; i < 1000; ++i)
        ASSERT_NEAR (middle.getSample (0, i), decoded.getSample (0, 12000 + i), 1.0e-6f) << i;
}

// One mono case at 44.1 kHz and one stereo case at 48 kHz; PrintTo names them in test output.
INSTANTIATE_TEST_SUITE_P (Files, Mpg123Tones, ::testing::Values (ToneCase { 44100.0, 1 }, ToneCase { 48000.0, 2 }));

TEST_F (Mpg123, ProcessorLoadsAnMp3AsAClick)
{
    const auto mp3 = encodeTone (44100.0, 2, 8000, 500.0);
    BoomwrightProcessor processor;
    // The click takes its name from the file name without its extension, Tone.mp3 giving Tone, and
    // keeps the file's own rate and length.
    ASSERT_TRUE (processor.loadClickFile (mp3));
    const auto click = processor.getCurrentClick();
    EXPECT_EQ (click->name, "Tone");
    EXPECT_EQ (click->sampleRate, 44100.0);
    EXPECT_EQ (click->buffer.getNumSamples(), 8000);
    EXPECT_NEAR (click->buffer.getMagnitude (0, 0, 8000), 0.5f, 0.05f);
}

// Short crafted files: the framework's decoder read and wrote past an array on one of 17 bytes.
juce::MemoryBlock bytes (std::initializer_list<int> values, size_t total, int fill)
{
    // Builds a file image of total bytes, all set to fill, with values written over its start;
    // values must not outnumber total.
    juce::MemoryBlock block (total);
    block.fillWith ((juce::uint8) fill);
    size_t i = 0;
    for (const int v : values)
        block[i++] = (char) v;
    return block;
}

struct CraftedMp3
{
    const char* name;
    juce::MemoryBlock bytes;
};

void PrintTo (const CraftedMp3& c, std::ostream* os)
{
    *os << c.name;
}

class Mpg123Crafted
    : public Mpg123
    , public ::testing::WithParamInterface<CraftedMp3>
{};

// A crafted file must give no reader, and a processor with a factory click loaded must keep that
// same click object and an equivalent parameter state after the failed load.
TEST_P (Mpg123Crafted, IsRefusedAndChangesNothing)
{
    const auto file = folder.getChildFile ("crafted.mp3");
    writeBytes (file, GetParam().bytes);
    EXPECT_EQ (readerFor (file), nullptr);

    BoomwrightProcessor processor;
    ASSERT_TRUE (processor.loadFactoryClick ("Click 7"));
    const auto before = processor.getCurrentClick();
    const auto stateBefore = processor.parameterTree.copyState();
    EXPECT_FALSE (processor.loadClickFile (file));
    // Pointer equality: the current click must be the very object it was before.
    EXPECT_EQ (processor.getCurrentClick(), before);
    EXPECT_TRUE (processor.parameterTree.state.isEquivalentTo (stateBefore));
}

// Each case is named by its name field in test output, so names must stay valid gtest test-name
// characters.
INSTANTIATE_TEST_SUITE_P (
    Files, Mpg123Crafted,
    ::testing::Values (
        // A layer 3 frame header (MPEG-1, 128 kbit/s, 44.1 kHz) and the start of its side information.
        CraftedMp3 { "FrameHeaderAnd13Bytes", bytes ({ 0xff, 0xfb, 0x90, 0x64 }, 17, 0xff) },
        CraftedMp3 { "FrameHeaderAnd13ZeroBytes", bytes ({ 0xff, 0xfb, 0x90, 0x64 }, 17, 0) },
        CraftedMp3 { "MpegTwoPointFiveHeaderAnd13Bytes", bytes ({ 0xff, 0xe3, 0x18, 0xc4 }, 17, 0x55) },
        CraftedMp3 { "Id3TagClaimingMoreThanThereIs",
                     bytes ({ 'I', 'D', '3', 4, 0, 0, 0x7f, 0x7f, 0x7f, 0x7f }, 17, 0) },
        CraftedMp3 { "TextWithAFrameHeaderInside", bytes ({ 'n', 'o', 't', 0xff, 0xfb, 0x90, 0x64 }, 2000, 0) },
        CraftedMp3 { "Empty", juce::MemoryBlock() }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (Mpg123Format, KeepsTheStreamWhenAskedTo)
{
    // Opening fails; the caller still owns its stream and may try another format with it.
    juce::MemoryInputStream stream ("not an mp3 at all", 17, false);
    Mpg123AudioFormat format;
    // false: the format does not own the stream, so the stack stream must survive a failed open
    // and still report its 17 bytes.
    EXPECT_EQ (format.createReaderFor (&stream, false), nullptr);
    EXPECT_EQ (stream.getTotalLength(), 17);
}

TEST (Mpg123Format, ReadsOnlyMp3Files)
{
    Mpg123AudioFormat format;
    // The extension matches regardless of case; the format only reads, so asking for a writer
    // gives null.
    EXPECT_TRUE (format.canHandleFile (juce::File ("/a/Kick.MP3")));
    EXPECT_FALSE (format.canHandleFile (juce::File ("/a/kick.wav")));
    juce::MemoryOutputStream out;
    EXPECT_EQ (format.createWriterFor (&out, 44100.0, 1u, 32, {}, 0), nullptr);
}
} // namespace
