/*
 * Tests the processor's click library: loading a file from anywhere, a click below the user Clicks
 * folder, a factory click by name, the built-in click and an imported top passed to
 * setClickSample, and which state keys each leaves behind (path, embedded data, scale, name). The
 * ClickLibrary fixture builds a fresh processor only after the user folders are prepared, and
 * gives each test an empty scratch folder for files outside the Clicks folder. Tests of failing
 * loads compare the current click, a deep copy of the state and changeCounter before and after.
 * The last suite checks compareNumbersFirst directly.
 */
#include "AudioFileFixtures.h"
#include "BoomwrightProcessor.h"
#include "CompareNumbersFirst.h"
#include "EmbeddedClick.h"
#include "JucePrinters.h"
#include "ProcessorTestSupport.h"
#include "RelativeFileList.h"
#include "ScratchFolder.h"
#include "StateKeys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace audioFileFixtures;

namespace
{
// A processor with no user folders of an earlier test, and a place for files outside the Clicks folder.
class ClickLibrary : public processorTestSupport::UserFolders
{
protected:
    // The processor is built after UserFolders::SetUp so that its constructor sees the prepared
    // folders; the scratch folder is emptied so files from an earlier test cannot be found.
    void SetUp() override
    {
        UserFolders::SetUp();
        processor = std::make_unique<BoomwrightProcessor>();
        elsewhere = testSupport::getScratchFolder().getChildFile ("elsewhere");
        elsewhere.deleteRecursively();
        elsewhere.createDirectory();
    }

    // Runs in the reverse order of SetUp, so the processor is destroyed before its folders are
    // removed.
    void TearDown() override
    {
        processor.reset();
        elsewhere.deleteRecursively();
        UserFolders::TearDown();
    }

    // A juce::ValueTree copy shares its data with the original, so setProperty through this handle
    // changes the processor's own state.
    juce::ValueTree state() const { return processor->parameterTree.state; }
    bool has (const char* key) const { return state().hasProperty (key); }
    juce::String text (const char* key) const { return state()[key].toString(); }

    juce::File clicksFolder() const { return BoomwrightProcessor::getUserClicksFolder(); }

    // A user click outside the Clicks folder.
    juce::File writeUserFile() const
    {
        // Peak 0.6 stays below full scale, so loading this file stores a scale of 1.0.
        const auto file = elsewhere.getChildFile ("user.wav");
        writeAudioFile (file, 44100.0, { testClick (1000, 44100.0, 0.6f) });
        return file;
    }

    std::unique_ptr<BoomwrightProcessor> processor;
    juce::File elsewhere;
};

// ---------------------------------------------------------------------------------------------
// The four sources and what each leaves in the state tree

TEST_F (ClickLibrary, ConstructorCreatesTheUserFolders)
{
    EXPECT_TRUE (processorTestSupport::userMakerFolder().getChildFile ("Thudmill/Clicks").isDirectory());
    EXPECT_EQ (processor->getClickName(), "Built-in click");
}

TEST_F (ClickLibrary, UserFileIsEmbeddedWithItsPath)
{
    const auto file = elsewhere.getChildFile ("Kick.take2.wav");
    writeAudioFile (file, 48000.0, { testClick (4800, 48000.0, 0.8f) });
    // Taken before the load so the test can show that a successful load raises the counter.
    const int countBefore = processor->changeCounter.load();

    ASSERT_TRUE (processor->loadClickFile (file));

    // Only the last extension is dropped: "Kick.take2.wav" becomes "Kick.take2".
    EXPECT_EQ (processor->getClickName(), "Kick.take2");
    EXPECT_EQ (text (StateKeys::clickSamplePath), file.getFullPathName());
    EXPECT_TRUE (text (StateKeys::clickData).isNotEmpty());
    // The peak of 0.8 is below full scale, so nothing is divided and the scale is 1.0.
    EXPECT_EQ ((double) state()[StateKeys::clickScale], 1.0);
    EXPECT_EQ (text (StateKeys::clickName), "Kick.take2");
    EXPECT_GT (processor->changeCounter.load(), countBefore);

    const auto click = processor->getCurrentClick();
    EXPECT_EQ (click->name, "Kick.take2");
    EXPECT_EQ (click->sampleRate, 48000.0);
    EXPECT_EQ (click->buffer.getNumSamples(), 4800);
}

TEST_F (ClickLibrary, FactoryClickIsRecordedByNameOnly)
{
    ASSERT_TRUE (processor->loadClickFile (writeUserFile()));
    // Set by hand to show that loading a factory click removes it along with the embedded keys.
    state().setProperty (StateKeys::importedTop, "/somewhere/kick.wav", nullptr);

    ASSERT_TRUE (processor->loadFactoryClick ("Click 4"));

    EXPECT_EQ (processor->getClickName(), "Click 4");
    // A factory click is stored as "factory:" plus its name; no data is embedded.
    EXPECT_EQ (text (StateKeys::clickSamplePath), "factory:Click 4");
    for (const auto* key :
         { StateKeys::clickData, StateKeys::clickScale, StateKeys::clickName, StateKeys::importedTop })
        EXPECT_FALSE (has (key)) << key;
}

TEST_F (ClickLibrary, BuiltInClickRemovesEveryClickKey)
{
    ASSERT_TRUE (processor->loadClickFile (writeUserFile()));
    state().setProperty (StateKeys::importedTop, "/somewhere/kick.wav", nullptr);
    // Import settings that are not click keys; clearImportedTop must leave them in place.
    state().setProperty ("importLP", 420.0, nullptr);
    state().setProperty ("importMode", 2, nullptr);

    processor->clearImportedTop();

    // Compares shared pointers, so the current click must be the very builtInClick object, not a
    // copy.
    EXPECT_EQ (processor->getCurrentClick(), processor->builtInClick);
    EXPECT_EQ (processor->getClickName(), "Built-in click");
    for (const auto* key : { StateKeys::clickSamplePath, StateKeys::clickData, StateKeys::clickScale,
                             StateKeys::clickName, StateKeys::importedTop })
        EXPECT_FALSE (has (key)) << key;
    EXPECT_TRUE (has ("importLP"));
    EXPECT_TRUE (has ("importMode"));
}

TEST_F (ClickLibrary, ImportedTopIsEmbeddedWithoutAPath)
{
    ASSERT_TRUE (processor->loadFactoryClick ("Click 2"));
    auto top = std::make_shared<ClickSample>();
    const auto samples = testClick (2205, 44100.0, 0.5f);
    top->buffer.setSize (1, 2205);
    top->buffer.copyFrom (0, 0, samples.data(), 2205);
    top->name = "Big Kick (top)";

    // An empty path leaves no path key, so the sample itself is embedded under clickData.
    processor->setClickSample (top, {});

    EXPECT_EQ (processor->getCurrentClick(), top);
    EXPECT_FALSE (has (StateKeys::clickSamplePath));
    EXPECT_TRUE (text (StateKeys::clickData).isNotEmpty());
    EXPECT_EQ (text (StateKeys::clickName), "Big Kick (top)");
}

TEST_F (ClickLibrary, EmptyFileSetsThePathAndEmbedsNothing)
{
    const auto file = elsewhere.getChildFile ("empty.wav");
    // One channel with no samples.
    writeAudioFile (file, 44100.0, { {} });

    ASSERT_TRUE (processor->loadClickFile (file));

    EXPECT_EQ (processor->getCurrentClick()->buffer.getNumSamples(), 0);
    EXPECT_EQ (text (StateKeys::clickSamplePath), file.getFullPathName());
    EXPECT_FALSE (has (StateKeys::clickData));
}

// ---------------------------------------------------------------------------------------------
// Reading files

TEST_F (ClickLibrary, StereoFileBecomesTheMeanOfItsChannels)
{
    const auto file = elsewhere.getChildFile ("stereo.aiff");
    // The mean of 0.5 and -0.1 is 0.2; every 97th sample is checked.
    writeAudioFile (file, 44100.0, { constant (1000, 0.5f), constant (1000, -0.1f) });

    ASSERT_TRUE (processor->loadClickFile (file));

    const auto& buffer = processor->getCurrentClick()->buffer;
    ASSERT_EQ (buffer.getNumChannels(), 1);
    ASSERT_EQ (buffer.getNumSamples(), 1000);
    for (int i = 0; i < 1000; i += 97)
        EXPECT_NEAR (buffer.getSample (0, i), 0.2f, 1.0e-6f) << i;
}

TEST_F (ClickLibrary, LongFileIsCutToItsFirstFourSeconds)
{
    const auto file = elsewhere.getChildFile ("long.flac");
    // Ten seconds at 44100 Hz; four seconds is 176400 samples, so index 176399 is the last one
    // kept. Marking it 0.5 shows the cut falls right after it; 16-bit FLAC needs the 1.0e-4
    // tolerance.
    auto samples = constant (441000, 0.25f);
    samples[176399] = 0.5f;
    writeAudioFile (file, 44100.0, { samples }, 16);

    juce::AudioBuffer<float> buffer;
    double rate = 0.0;
    juce::String name;
    ASSERT_TRUE (processor->loadAudioFileMono (file, buffer, rate, name));

    EXPECT_EQ (rate, 44100.0);
    EXPECT_EQ (name, "long");
    ASSERT_EQ (buffer.getNumSamples(), 176400);
    EXPECT_NEAR (buffer.getSample (0, 176399), 0.5f, 1.0e-4f);
}

TEST_F (ClickLibrary, NonFiniteSamplesAreReadAsSilence)
{
    const auto file = elsewhere.getChildFile ("float.wav");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Non-finite values count as 0 before the channel mean: index 1 gives (0 + 0.5) / 2 = 0.25 and
    // index 4 gives (0.25 + 0) / 2 = 0.125.
    writeAudioFile (file, 44100.0, { { 0.5f, nan, inf, -inf, 0.25f }, { 0.5f, 0.5f, 0.5f, 0.5f, nan } }, 32);

    ASSERT_TRUE (processor->loadClickFile (file));

    const auto& buffer = processor->getCurrentClick()->buffer;
    const float expected[] = { 0.5f, 0.25f, 0.25f, 0.25f, 0.125f };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (buffer.getSample (0, i), expected[i]) << i;
    // The non-finite samples do not raise the peak, so the scale stays 1.0.
    EXPECT_EQ ((double) state()[StateKeys::clickScale], 1.0);
}

TEST_F (ClickLibrary, UnreadableFileChangesNothing)
{
    const auto notAudio = elsewhere.getChildFile ("notes.wav");
    ASSERT_TRUE (notAudio.replaceWithText ("not audio at all"));
    // Float samples far beyond any recording would reach the output through every gain.
    const auto huge = elsewhere.getChildFile ("huge.wav");
    writeAudioFile (huge, 44100.0, { { 0.5f, 1.0e6f, 0.5f } }, 32);
    ASSERT_TRUE (processor->loadFactoryClick ("Click 3"));
    const auto before = processor->getCurrentClick();
    const auto stateBefore = state().createCopy();
    const int countBefore = processor->changeCounter.load();

    // Text with a .wav name, over-large float samples, a file that does not exist and a folder:
    // each must fail.
    for (const auto& file : { notAudio, huge, elsewhere.getChildFile ("missing.wav"), elsewhere })
        EXPECT_FALSE (processor->loadClickFile (file)) << file.getFullPathName();

    EXPECT_EQ (processor->getCurrentClick(), before);
    EXPECT_EQ (processor->getClickName(), "Click 3");
    // Compared with the deep copy, so no key may be added, removed or changed by the failed loads.
    EXPECT_TRUE (state().isEquivalentTo (stateBefore));
    EXPECT_EQ (processor->changeCounter.load(), countBefore);
}

// ---------------------------------------------------------------------------------------------
// The Clicks folder

TEST_F (ClickLibrary, UserClicksAreNamedByTheirPathBelowTheClicksFolder)
{
    // Covers a subfolder, a folder name with a dot and an upper-case extension; the .txt file must
    // not be listed.
    writeAudioFile (clicksFolder().getChildFile ("Snares/tight.wav"), 44100.0, { testClick (500, 44100.0, 0.5f) });
    writeAudioFile (clicksFolder().getChildFile ("Rim.v2/dry.aif"), 44100.0, { testClick (500, 44100.0, 0.5f) });
    writeAudioFile (clicksFolder().getChildFile ("loud.FLAC"), 44100.0, { testClick (500, 44100.0, 0.5f) }, 16);
    ASSERT_TRUE (clicksFolder().getChildFile ("readme.txt").replaceWithText ("not a click"));

    // Each name is the path below the Clicks folder without its extension.
    EXPECT_EQ (BoomwrightProcessor::getUserClickNames(), juce::StringArray ({ "loud", "Rim.v2/dry", "Snares/tight" }));

    ASSERT_TRUE (processor->loadUserClick ("Snares/tight"));
    EXPECT_EQ (processor->getClickName(), "Snares/tight");
    EXPECT_EQ (text (StateKeys::clickName), "Snares/tight");
    // The path recorded is the full path of the file found, extension included.
    EXPECT_EQ (text (StateKeys::clickSamplePath), clicksFolder().getChildFile ("Snares/tight.wav").getFullPathName());

    // Loading the file directly names it the same way.
    ASSERT_TRUE (processor->loadClickFile (clicksFolder().getChildFile ("Rim.v2/dry.aif")));
    EXPECT_EQ (processor->getClickName(), "Rim.v2/dry");
}

TEST_F (ClickLibrary, UserClickNamesMatchExactly)
{
    writeAudioFile (clicksFolder().getChildFile ("Snares/tight.wav"), 44100.0, { testClick (500, 44100.0, 0.5f) });
    const auto before = processor->getCurrentClick();

    // Matching is exact: wrong case, a name with its extension, the leaf alone, a backslash
    // separator and the empty name are all refused.
    for (const auto* name : { "snares/tight", "Snares/tight.wav", "tight", "Snares\\tight", "" })
        EXPECT_FALSE (processor->loadUserClick (name)) << name;
    EXPECT_EQ (processor->getCurrentClick(), before);
}

TEST_F (ClickLibrary, NamesSharedByTwoExtensionsLoadTheFirstTheSearchFinds)
{
    writeAudioFile (clicksFolder().getChildFile ("twin.wav"), 44100.0, { constant (100, 0.25f) });
    writeAudioFile (clicksFolder().getChildFile ("twin.aiff"), 48000.0, { constant (100, 0.25f) });
    // The same search with the same four patterns, so the expected file is whichever the search
    // returns first, not a fixed extension.
    const auto first = findFilesBelow (clicksFolder(), "*.wav;*.aif;*.aiff;*.flac").getFirst();

    // Duplicate names are both listed, not merged.
    EXPECT_EQ (BoomwrightProcessor::getUserClickNames(), juce::StringArray ({ "twin", "twin" }));
    ASSERT_TRUE (processor->loadUserClick ("twin"));
    EXPECT_EQ (text (StateKeys::clickSamplePath), first.getFullPathName());
}

TEST_F (ClickLibrary, FileOutsideTheClicksFolderKeepsItsPlainName)
{
    // A folder called Clicks outside the user Clicks folder does not give a path-style name.
    const auto file = elsewhere.getChildFile ("Clicks/deep/snap.wav");
    writeAudioFile (file, 44100.0, { testClick (500, 44100.0, 0.5f) });

    ASSERT_TRUE (processor->loadClickFile (file));
    EXPECT_EQ (processor->getClickName(), "snap");
}

// ---------------------------------------------------------------------------------------------
// Embedding

struct ScaleCase
{
    // Peak written into the test file.
    float peak;
    // Scale expected in the state: 1.0 up to full scale, otherwise the peak.
    double expectedScale;
};

// Names each parameter by its peak in test output.
void PrintTo (const ScaleCase& c, std::ostream* os)
{
    *os << "peak " << c.peak;
}

class ClickScale
    : public ClickLibrary
    , public ::testing::WithParamInterface<ScaleCase>
{};

// A click louder than full scale is stored divided by its peak and comes back whole.
TEST_P (ClickScale, ComesBackWithin24BitPrecision)
{
    const auto file = elsewhere.getChildFile ("scaled.wav");
    // 9600 samples at 48 kHz is 0.2 seconds, written as 32-bit so the source peak is exact.
    const auto samples = testClick (9600, 48000.0, GetParam().peak);
    writeAudioFile (file, 48000.0, { samples }, 32);

    ASSERT_TRUE (processor->loadClickFile (file));
    const double scale = state()[StateKeys::clickScale];
    EXPECT_NEAR (scale, GetParam().expectedScale, 1.0e-6);

    // Decodes the stored text with the stored scale and name, the way a restored state would.
    const auto restored = decodeEmbeddedClick (text (StateKeys::clickData), scale, text (StateKeys::clickName));
    ASSERT_NE (restored, nullptr);
    ASSERT_EQ (restored->buffer.getNumSamples(), 9600);
    // The error allowed grows with the scale: 1.0e-6 at scale 1.0, 2.5e-6 at scale 2.5.
    const float tolerance = (float) std::max (scale, 1.0) * 1.0e-6f;
    float worst = 0.0f;
    for (int i = 0; i < 9600; ++i)
        worst = std::max (worst, std::abs (restored->buffer.getSample (0, i) - samples[(size_t) i]));
    EXPECT_LE (worst, tolerance);
    EXPECT_NEAR (restored->buffer.getMagnitude (0, 0, 9600), GetParam().peak, tolerance);
}

// 0.8 and 1.0 keep a scale of 1.0; 2.5 is stored divided by 2.5 and restored with scale 2.5.
INSTANTIATE_TEST_SUITE_P (Peaks, ClickScale,
                          ::testing::Values (ScaleCase { 0.8f, 1.0 }, ScaleCase { 1.0f, 1.0 },
                                             ScaleCase { 2.5f, 2.5 }));

// ---------------------------------------------------------------------------------------------
// Factory clicks

TEST_F (ClickLibrary, FactoryNamesComeInNumberOrder)
{
    // Click 10 and 11 come after Click 9, which a plain text sort would not give.
    EXPECT_EQ (BoomwrightProcessor::getFactoryClickNames(),
               juce::StringArray ({ "Click 1", "Click 2", "Click 3", "Click 4", "Click 5", "Click 6", "Click 7",
                                    "Click 8", "Click 9", "Click 10", "Click 11" }));
}

TEST_F (ClickLibrary, UnknownFactoryNameChangesNothing)
{
    ASSERT_TRUE (processor->loadClickFile (writeUserFile()));
    const auto before = processor->getCurrentClick();
    const auto stateBefore = state().createCopy();
    const int countBefore = processor->changeCounter.load();

    // A number past the last click, wrong case, an extension, an unrelated name and the empty
    // name.
    for (const auto* name : { "Click 12", "click 4", "Click 4.wav", "velmora-wordmark", "" })
        EXPECT_FALSE (processor->loadFactoryClick (name)) << name;

    EXPECT_EQ (processor->getCurrentClick(), before);
    EXPECT_TRUE (state().isEquivalentTo (stateBefore));
    EXPECT_EQ (processor->changeCounter.load(), countBefore);
}

struct CompareCase
{
    // First name passed to compareNumbersFirst.
    const char* a;
    const char* b;
    // The result expected from compareNumbersFirst (a, b).
    bool aFirst;
};

void PrintTo (const CompareCase& c, std::ostream* os)
{
    *os << '"' << c.a << "\" vs \"" << c.b << '"';
}

class NumbersFirst : public ::testing::TestWithParam<CompareCase>
{};

TEST_P (NumbersFirst, Orders)
{
    EXPECT_EQ (compareNumbersFirst (GetParam().a, GetParam().b), GetParam().aFirst);
}

// Most pairs are checked both ways round; an equal pair must give false, and the last three use
// numbers beyond the 32-bit int range.
INSTANTIATE_TEST_SUITE_P (
    Names, NumbersFirst,
    ::testing::Values (CompareCase { "Click 9", "Click 10", true }, CompareCase { "Click 10", "Click 9", false },
                       CompareCase { "Click 11", "Click 10", false }, CompareCase { "Snap", "Click 1", true },
                       CompareCase { "Click 2", "click 2", true }, CompareCase { "click 2", "Click 2", false },
                       CompareCase { "Click 2", "Click 2", false }, CompareCase { "a1b2", "Click 11", false },
                       CompareCase { "x1y3", "Click 12", false },
                       CompareCase { "Click 99999999999", "Z 2147483647", true },
                       CompareCase { "Z 2147483647", "Click 99999999999", false },
                       CompareCase { "Click 2147483646", "Click 99999999999", true }));
} // namespace
