// The state self-test: a real kick through the state block, a preset and a factory click into fresh
// processors, reported line by line; it cleans up after itself and never loses the kick it was given.

#include "AudioFileFixtures.h"
#include "JucePrinters.h"
#include "KickSignals.h"
#include "ProcessorTestSupport.h"
#include "ScratchFolder.h"
#include "SelfTests.h"
#include "SpecialFolders.h"

#include <gtest/gtest.h>

#include <regex>

namespace
{
// Folder the self-test works in; the refusal message names this path when it is a symbolic link,
// and the tests check it is gone or holds only the kick afterwards.
juce::File testFolder()
{
    return getTempFolder().getChildFile ("thudmill-statetest");
}

// Preset the self-test saves and loads; the first test plants a file under this name to show that
// the run overwrites it and removes it.
juce::File statePresetFile()
{
    return BoomwrightProcessor::getUserPresetFolder().getChildFile ("__statetest.bwpreset");
}

// A synthesised kick (exponential sweep, decay, a few ms of noise) of 1.2 s at 48 kHz.
void writeKick (const juce::File& file)
{
    audioFileFixtures::writeAudioFile (file, 48000.0,
                                       { kickSignals::sample (kickSignals::SweepKick {}, 48000.0, 1.2) });
}

juce::StringArray linesOf (const juce::String& report)
{
    // Cuts the report at its last newline before splitting, so the trailing newline adds no empty
    // line: "a\nb\n" gives "a" and "b".
    return juce::StringArray::fromLines (report.upToLastOccurrenceOf ("\n", false, false));
}

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    // A failed load is recorded without stopping the test, and the empty block it returns then
    // fails the comparison that follows.
    EXPECT_TRUE (file.loadFileAsData (bytes)) << file.getFullPathName();
    return bytes;
}

bool matches (const juce::String& line, const char* pattern)
{
    // regex_match needs the whole line to match, so extra text before or after a pattern fails it.
    return std::regex_match (line.toStdString(), std::regex (pattern));
}

// The report of a run where everything came back: 13 checks, the state line after the sixth.
void expectFullPass (const juce::String& report)
{
    // Checked first, because linesOf drops whatever follows the last newline and would hide a
    // cut-off last line.
    ASSERT_TRUE (report.endsWith ("\n")) << report;
    const auto lines = linesOf (report);
    // Thirteen check lines, the state-size line and the verdict; asserted so that indexing up to
    // 14 below stays in range.
    ASSERT_EQ (lines.size(), 15) << report;

    EXPECT_EQ (lines[0], "  ok   import");
    EXPECT_EQ (lines[1], "  ok   keytrack hersteld");
    EXPECT_EQ (lines[2], "  ok   pitch hersteld");
    EXPECT_EQ (lines[3], "  ok   geimporteerde top hersteld zonder bronbestand: kick (top)");
    EXPECT_EQ (lines[4], "  ok   pitch-punten hersteld");
    // The difference must print as 0.000 and three more digits, so it is below 0.001.
    EXPECT_TRUE (matches (lines[5], R"(  ok   render na herstel identiek \(max verschil 0\.000\d\d\d\))")) << lines[5];
    // A size with no leading zero, so at least 1 kB.
    EXPECT_TRUE (matches (lines[6], R"(  state: [1-9]\d* kB)")) << lines[6];
    EXPECT_EQ (lines[7], "  ok   click-file laden");
    EXPECT_EQ (lines[8], "  ok   preset opslaan");
    EXPECT_EQ (lines[9], "  ok   preset laden");
    EXPECT_EQ (lines[10], "  ok   click-file hersteld uit preset zonder bronbestand: myclick");
    EXPECT_TRUE (matches (lines[11], R"(  ok   render na preset identiek \(max verschil 0\.000\d\d\d\))")) << lines[11];
    EXPECT_TRUE (matches (lines[12], R"(  ok   factory click: geen audio in de state \(\d+ kB\))")) << lines[12];
    EXPECT_EQ (lines[13], "  ok   factory click hersteld");
    EXPECT_EQ (lines[14], "STATE TEST OK");
}

class StateSelfTest : public processorTestSupport::UserFolders
{
protected:
    void SetUp() override
    {
        // The base set-up runs first; files left from an earlier run are then removed so they
        // cannot pass for output of this one.
        UserFolders::SetUp();
        testFolder().deleteRecursively();
        kicks().deleteRecursively();
    }

    void TearDown() override
    {
        testFolder().deleteRecursively();
        kicks().deleteRecursively();
        UserFolders::TearDown();
    }

    // Where the tests write the kicks they pass in, outside the self-test's folder.
    static juce::File kicks() { return testSupport::getScratchFolder().getChildFile ("kicks"); }
};
} // namespace

TEST_F (StateSelfTest, ASynthesisedKickPassesEveryCheckAndNothingIsLeftBehind)
{
    const auto kick = kicks().getChildFile ("sweep.wav");
    writeKick (kick);
    // Kept to show afterwards that the run read the kick without changing it.
    const auto kickBytes = bytesOf (kick);

    // A user preset of that name is overwritten, then deleted.
    ASSERT_TRUE (statePresetFile().replaceWithText ("<mine/>"));

    expectFullPass (runStateSelfTest (kick));

    // Both the working folder and the preset, including the one planted above, must be gone.
    EXPECT_FALSE (testFolder().exists());
    EXPECT_FALSE (statePresetFile().exists());
    EXPECT_EQ (bytesOf (kick), kickBytes) << "the kick given is only copied";
}

TEST_F (StateSelfTest, AFileThatIsNoKickFailsTheImportAndTheVerdict)
{
    const auto notAKick = kicks().getChildFile ("notes.wav");
    ASSERT_TRUE (kicks().createDirectory());
    // Text under a .wav name, so the import cannot read it as audio.
    ASSERT_TRUE (notAKick.replaceWithText ("not audio"));

    const auto report = runStateSelfTest (notAKick);
    const auto lines = linesOf (report);
    ASSERT_EQ (lines.size(), 15) << report;
    EXPECT_EQ (lines[0], "  FAIL import");
    // With the import failed, the check restores the built-in click instead.
    EXPECT_EQ (lines[3], "  FAIL geimporteerde top hersteld zonder bronbestand: Built-in click");
    EXPECT_TRUE (lines[6].startsWith ("  state: "));
    EXPECT_EQ (lines[14], "STATE TEST FAILED");

    // Counts check lines of either outcome; thirteen means every check after the failed import
    // still ran.
    int checks = 0;
    for (const auto& line : lines)
        checks += line.startsWith ("  ok   ") || line.startsWith ("  FAIL ") ? 1 : 0;
    EXPECT_EQ (checks, 13) << "no failure stops the run";

    EXPECT_TRUE (notAKick.existsAsFile());
    EXPECT_FALSE (testFolder().exists());
    EXPECT_FALSE (statePresetFile().exists());
}

TEST_F (StateSelfTest, AKickInsideItsOwnFolderSurvivesTheRun)
{
    // Each case puts the kick inside the self-test's own folder, which the run cleans, and passes
    // it either directly or through a link.
    struct Case
    {
        const char* name;
        juce::File kick;  // where the kick lies
        juce::File given; // the path the test is given
    };
    const auto link = kicks().getChildFile ("link.wav");
    const Case cases[] = {
        { "under the copy's own name", testFolder().getChildFile ("kick.wav"), testFolder().getChildFile ("kick.wav") },
        { "further down", testFolder().getChildFile ("kept/deeper.wav"),
          testFolder().getChildFile ("kept/deeper.wav") },
        { "reached through a link from outside", testFolder().getChildFile ("kept/deeper.wav"), link },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case starts from an empty test folder, which also removes the kick of the case
        // before.
        testFolder().deleteRecursively();
        writeKick (c.kick);
        const auto bytes = bytesOf (c.kick);
        ASSERT_TRUE (kicks().createDirectory());
        link.deleteFile(); // left dangling by the case before
        // The link is made in every case, but only the third case passes it to the run.
        ASSERT_TRUE (c.kick.createSymbolicLink (link, false));

        expectFullPass (runStateSelfTest (c.given));

        EXPECT_EQ (bytesOf (c.kick), bytes);
        // A count of one means the run removed its own files and kept the kick, wherever it lay in
        // the folder.
        EXPECT_EQ (testFolder().findChildFiles (juce::File::findFiles, true).size(), 1)
            << "everything else in the folder is gone";
    }
}

TEST_F (StateSelfTest, AFolderThatIsASymbolicLinkIsRefusedBeforeAnythingIsWritten)
{
    const auto kick = kicks().getChildFile ("sweep.wav");
    writeKick (kick);

    // Somebody else's folder, planted under the test folder's name.
    const auto elsewhere = testSupport::getScratchFolder().getChildFile ("elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory());
    const auto theirs = elsewhere.getChildFile ("kick.wav");
    ASSERT_TRUE (theirs.replaceWithText ("theirs"));
    // Replaces whatever is at the test folder's path with a link to the other folder.
    ASSERT_TRUE (elsewhere.createSymbolicLink (testFolder(), true));

    // The whole report is the refusal and the verdict, so no check ran.
    EXPECT_EQ (runStateSelfTest (kick), "  FAIL tijdelijke map is een symbolische koppeling: " +
                                            testFolder().getFullPathName() + "\nSTATE TEST FAILED\n");

    EXPECT_EQ (theirs.loadFileAsString(), "theirs");
    // Nothing was added to the linked folder: the planted file is still its only entry.
    EXPECT_EQ (elsewhere.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    EXPECT_TRUE (testFolder().isSymbolicLink());
    EXPECT_FALSE (statePresetFile().exists());
    // Removes the link itself before the tear-down runs.
    testFolder().deleteFile();
}
