/*
 * Checks the resources compiled into the program: eleven factory clicks and a wordmark image. Each
 * click is read twice, once straight from BinaryData as a WAV file and once through the
 * processor's loadFactoryClick, and both are checked against the table below. A pairwise
 * correlation test makes sure the clicks are all different sounds. The last tests cover the
 * wordmark PNG's size and look, and lookups of names that do not exist.
 */
#include "BinaryData.h"
#include "BoomwrightProcessor.h"
#include "ProcessorTestSupport.h"
#include "StateKeys.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <cmath>

namespace
{
// A row of the click table: display name, resource symbol, and the expected rate and sample count.
struct FactoryClickCase
{
    const char* name;
    const char* resourceName;
    double sampleRate;
    int numSamples;
};

// Prints the display name, so failures name the click.
void PrintTo (const FactoryClickCase& c, std::ostream* os)
{
    *os << c.name;
}

class FactoryClick
    : public processorTestSupport::UserFolders
    , public ::testing::WithParamInterface<FactoryClickCase>
{};

class FactoryClickSet : public processorTestSupport::UserFolders
{};

TEST_P (FactoryClick, IsAMono24BitWavOfTheTablesRateAndLength)
{
    int size = 0;
    // The resource symbol maps to the display name plus ".wav" as its original file name.
    const char* data = BinaryData::getNamedResource (GetParam().resourceName, size);
    ASSERT_NE (data, nullptr);
    EXPECT_EQ (juce::String (BinaryData::getNamedResourceOriginalFilename (GetParam().resourceName)),
               juce::String (GetParam().name) + ".wav");

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (new juce::MemoryInputStream (data, (size_t) size, false), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 1u);
    EXPECT_EQ (reader->bitsPerSample, 24u);
    EXPECT_FALSE (reader->usesFloatingPointData);
    EXPECT_EQ (reader->sampleRate, GetParam().sampleRate);
    // An exact sample count, so a trimmed or padded file fails.
    EXPECT_EQ (reader->lengthInSamples, GetParam().numSamples);
}

TEST_P (FactoryClick, LoadsAsAnAudibleClickPeakingBelowMinusOneDecibel)
{
    BoomwrightProcessor processor;
    // The processor loads a click by display name, not by resource symbol.
    ASSERT_TRUE (processor.loadFactoryClick (GetParam().name));

    const auto click = processor.getCurrentClick();
    EXPECT_EQ (click->name, GetParam().name);
    EXPECT_EQ (processor.getClickName(), GetParam().name);
    EXPECT_EQ (click->sampleRate, GetParam().sampleRate);
    ASSERT_EQ (click->buffer.getNumSamples(), GetParam().numSamples);

    const float peak = click->buffer.getMagnitude (0, 0, GetParam().numSamples);
    // The peak must stay at or below -1 dB (10^(-1/20), about 0.891) and at or above 0.5.
    EXPECT_LE (peak, std::pow (10.0f, -1.0f / 20.0f));
    EXPECT_GE (peak, 0.5f);
    // A click: loud at its start, silent at its end.
    EXPECT_GT (click->buffer.getMagnitude (0, 0, GetParam().numSamples / 10), 0.5f * peak);
    EXPECT_EQ (click->buffer.getSample (0, GetParam().numSamples - 1), 0.0f);
}

INSTANTIATE_TEST_SUITE_P (Table, FactoryClick,
                          ::testing::Values (FactoryClickCase { "Click 1", "Click_1_wav", 44100.0, 20494 },
                                             FactoryClickCase { "Click 2", "Click_2_wav", 44100.0, 17719 },
                                             FactoryClickCase { "Click 3", "Click_3_wav", 44100.0, 9437 },
                                             FactoryClickCase { "Click 4", "Click_4_wav", 44100.0, 12405 },
                                             FactoryClickCase { "Click 5", "Click_5_wav", 48000.0, 14436 },
                                             FactoryClickCase { "Click 6", "Click_6_wav", 44100.0, 18992 },
                                             FactoryClickCase { "Click 7", "Click_7_wav", 48000.0, 11607 },
                                             FactoryClickCase { "Click 8", "Click_8_wav", 48000.0, 7355 },
                                             FactoryClickCase { "Click 9", "Click_9_wav", 44100.0, 16113 },
                                             FactoryClickCase { "Click 10", "Click_10_wav", 44100.0, 14942 },
                                             FactoryClickCase { "Click 11", "Click_11_wav", 48000.0, 70106 }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.resourceName); });

// No click is a copy or a scaled copy of another: the correlation of any two, sample against sample,
// stays well below 1.
TEST_F (FactoryClickSet, NoTwoClicksAreTheSameSound)
{
    BoomwrightProcessor processor;
    std::vector<std::shared_ptr<ClickSample>> clicks;
    for (const auto& name : BoomwrightProcessor::getFactoryClickNames())
    {
        ASSERT_TRUE (processor.loadFactoryClick (name)) << name;
        clicks.push_back (processor.getCurrentClick());
    }
    // getFactoryClickNames must list all eleven clicks, each of which must load.
    ASSERT_EQ (clicks.size(), 11u);

    for (size_t a = 0; a < clicks.size(); ++a)
        for (size_t b = a + 1; b < clicks.size(); ++b)
        {
            // Only the shared leading samples are compared, so clicks of different lengths line up
            // from their start.
            const int n = std::min (clicks[a]->buffer.getNumSamples(), clicks[b]->buffer.getNumSamples());
            double ab = 0.0, aa = 0.0, bb = 0.0;
            for (int i = 0; i < n; ++i)
            {
                const double x = clicks[a]->buffer.getSample (0, i), y = clicks[b]->buffer.getSample (0, i);
                ab += x * y;
                aa += x * x;
                bb += y * y;
            }
            // |ab| / sqrt(aa·bb) is the cosine of the angle between the two sample vectors. A copy
            // or a scaled copy gives 1, and an inverted copy gives 1 through the abs, so every
            // pair must stay below 0.5.
            EXPECT_LT (std::abs (ab) / std::sqrt (aa * bb), 0.5) << clicks[a]->name << " and " << clicks[b]->name;
        }
}

TEST (FactoryResources, WordmarkIsA2269By196PngWithTransparency)
{
    int size = 0;
    // The image resource symbol differs from the file name it was built from; both are checked.
    const char* data = BinaryData::getNamedResource ("velmorawordmark_png", size);
    ASSERT_NE (data, nullptr);
    EXPECT_EQ (juce::String (BinaryData::getNamedResourceOriginalFilename ("velmorawordmark_png")),
               "velmora-wordmark.png");
    EXPECT_EQ (size, BinaryData::velmorawordmark_pngSize);

    juce::PNGImageFormat png;
    juce::MemoryInputStream stream (data, (size_t) size, false);
    ASSERT_TRUE (png.canUnderstand (stream));
    // canUnderstand reads from the stream, so it is rewound before decoding.
    stream.setPosition (0);
    const auto image = png.decodeImage (stream);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 2269);
    EXPECT_EQ (image.getHeight(), 196);
    EXPECT_TRUE (image.hasAlphaChannel());

    // Light letters on a transparent ground.
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    int opaque = 0;
    // Every third pixel along row 98, the middle row of 196. Each fully opaque pixel must be
    // bright, and more than 50 must exist, so the letters really cross that row.
    for (int x = 0; x < image.getWidth(); x += 3)
    {
        const auto pixel = image.getPixelAt (x, 98);
        if (pixel.getAlpha() == 255)
        {
            ++opaque;
            EXPECT_GT (pixel.getPerceivedBrightness(), 0.8f) << x;
        }
    }
    EXPECT_GT (opaque, 50);
}

TEST (FactoryResources, UnknownNamesFindNothing)
{
    // Starts at a non-zero value to show that a failed lookup writes 0 to size.
    int size = 123;
    EXPECT_EQ (BinaryData::getNamedResource ("Click_12_wav", size), nullptr);
    EXPECT_EQ (size, 0);
    EXPECT_EQ (BinaryData::getNamedResource ("", size), nullptr);
    // Original file names are looked up by resource symbol, so the file name "Click 1.wav" finds
    // nothing.
    EXPECT_EQ (BinaryData::getNamedResourceOriginalFilename ("Click 1.wav"), nullptr);
}
} // namespace
