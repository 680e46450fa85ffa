/*
 * Tests how the processor finds, lists, loads and saves preset files in a user folder and a
 * factory folder. A new processor may load a start preset; listed names map back to files through
 * getPresetFile, and loadPreset and savePreset use the same mapping. Helpers write each preset
 * from a fresh processor that differs only in output gain, so the gain shows which file was
 * loaded. Failures are checked with fingerprintOf, which must be unchanged, and saves under a
 * file-size limit and loads of hostile files run in child processes so that a crash or hang stays
 * inside the child.
 */
#include "BoomwrightProcessor.h"
#include "JucePrinters.h"
#include "LimitedChildProcess.h"
#include "ParameterIDs.h"
#include "ProcessorTestSupport.h"
#include "RelativeFileList.h"
#include "StateKeys.h"
#include "StateTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <sys/stat.h>

using namespace stateTestSupport;

namespace
{
// The user preset folder sits one fixed level below the maker folder from the test support.
juce::File userFolder()
{
    return processorTestSupport::userMakerFolder().getChildFile ("Thudmill");
}

// The factory preset folder, at the same relative place below the common maker folder.
juce::File factoryFolder()
{
    return processorTestSupport::commonMakerFolder().getChildFile ("Thudmill");
}

// A preset file as the system writes it, told apart by its output gain. The path is joined by hand:
// the framework's getChildFile would take a leading "~" for the home folder.
juce::File writePresetFile (const juce::File& folder, const juce::String& fileName, float outGain)
{
    BoomwrightProcessor source;
    processorTestSupport::setParameter (source, ParameterIDs::outGain, outGain);
    auto xml = source.createStateXml();
    xml->setAttribute (StateKeys::presetName, fileName);
    const juce::File file (folder.getFullPathName() + "/" + fileName);
    file.getParentDirectory().createDirectory();
    EXPECT_TRUE (xml->writeTo (file));
    return file;
}

// Takes a preset name without its extension and adds the one the listing expects.
juce::File writePreset (const juce::File& folder, const juce::String& name, float outGain)
{
    return writePresetFile (folder, name + ".bwpreset", outGain);
}

// Writes the bytes exactly as given, malformed or not, so that loading broken files can be tested.
juce::File writeText (const juce::File& folder, const juce::String& name, const std::string& text)
{
    const auto file = folder.getChildFile (name + ".bwpreset");
    file.getParentDirectory().createDirectory();
    EXPECT_TRUE (file.replaceWithData (text.data(), text.size()));
    return file;
}

class Presets : public processorTestSupport::UserFolders
{};

// ---------------------------------------------------------------------------------------------
// The start preset

TEST_F (Presets, WithoutPresetsANewProcessorHasTheDefaults)
{
    // With no preset anywhere, the constructor loads nothing: there is no name, no undo step and
    // no counted change, and the output gain keeps its default of -2.
    BoomwrightProcessor processor;
    EXPECT_TRUE (processor.presetName.isEmpty());
    EXPECT_TRUE (processor.undoStack.empty());
    EXPECT_EQ (processor.changeCounter.load(), 0);
    EXPECT_EQ (processor.getKickParams().outGain, -2.0f);
    EXPECT_TRUE (BoomwrightProcessor::getPresetNames().isEmpty());
}

// One start case: the user and factory presets to create and the name expected to load, or "" when
// none should.
struct StartCase
{
    const char* name;
    std::vector<const char*> userPresets;
    std::vector<const char*> factoryPresets;
    const char* expected; // "" for none
};

void PrintTo (const StartCase& c, std::ostream* os)
{
    *os << c.name;
}

class StartPreset
    : public Presets
    , public ::testing::WithParamInterface<StartCase>
{};

// Gains go up from -28 in steps of 2, so each file is distinct and none equals the default -2;
// loading the start preset leaves the undo stack empty.
TEST_P (StartPreset, IsTheFirstNameEndingInDefault)
{
    float gain = -30.0f;
    for (const auto* name : GetParam().userPresets)
        writePreset (userFolder(), name, gain += 2.0f);
    for (const auto* name : GetParam().factoryPresets)
        writePreset (factoryFolder(), name, gain += 2.0f);

    BoomwrightProcessor processor;
    EXPECT_EQ (processor.presetName, GetParam().expected);
    EXPECT_TRUE (processor.undoStack.empty());
    if (juce::String (GetParam().expected).isEmpty())
        EXPECT_EQ (processor.getKickParams().outGain, -2.0f);
    else
        EXPECT_NE (processor.getKickParams().outGain, -2.0f);
}

// "Bass/default" sorts before "Default", and the last path component must be exactly "default" in
// any case, so "defaults" and "default x/Kick" do not count; factory presets are searched too.
INSTANTIATE_TEST_SUITE_P (
    Names, StartPreset,
    ::testing::Values (StartCase { "SortedOnTheWholeName", { "Default", "Bass/default" }, {}, "Bass/default" },
                       StartCase {
                           "OnlyTheLastComponentCounts", { "defaults", "my default", "default x/Kick" }, {}, "" },
                       StartCase { "AnyLetterCase", { "Kick", "DEFAULT" }, {}, "DEFAULT" },
                       StartCase { "InASubfolder", { "Sub/Default", "Zed" }, {}, "Sub/Default" },
                       StartCase { "FromTheFactoryFolder", {}, { "Factory/default" }, "Factory/default" }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// A start preset that cannot be parsed is ignored without a name or an undo step.
TEST_F (Presets, StartPresetThatDoesNotParseLeavesTheDefaults)
{
    writeText (userFolder(), "default", "<BoomwrightState outGain=");
    BoomwrightProcessor processor;
    EXPECT_TRUE (processor.presetName.isEmpty());
    EXPECT_TRUE (processor.undoStack.empty());
    EXPECT_EQ (processor.getKickParams().outGain, -2.0f);
}

// ---------------------------------------------------------------------------------------------
// The list and the files names stand for

TEST_F (Presets, UserPresetsHideFactoryPresetsOfExactlyTheSameName)
{
    // The user "Kick" hides the factory "Kick", but the factory "kick" differs in case and stays,
    // giving four names.
    writePreset (userFolder(), "Kick", -10.0f);
    writePreset (factoryFolder(), "Kick", -20.0f);
    writePreset (factoryFolder(), "kick", -21.0f);
    writePreset (factoryFolder(), "Drums/Snare Kick", -22.0f);
    writePreset (userFolder(), "alpha", -23.0f);

    const auto names = BoomwrightProcessor::getPresetNames();
    ASSERT_EQ (names.size(), 4) << names.joinIntoString (", ");
    EXPECT_EQ (names[0], "alpha");
    EXPECT_EQ (names[1], "Drums/Snare Kick");
    EXPECT_TRUE (names.contains ("Kick"));
    EXPECT_TRUE (names.contains ("kick"));

    // A name that matches no file maps to the place in the user folder where saving it would
    // write.
    EXPECT_EQ (BoomwrightProcessor::getPresetFile ("Kick"), userFolder().getChildFile ("Kick.bwpreset"));
    EXPECT_EQ (BoomwrightProcessor::getPresetFile ("Drums/Snare Kick"),
               factoryFolder().getChildFile ("Drums/Snare Kick.bwpreset"));
    EXPECT_EQ (BoomwrightProcessor::getPresetFile ("Nowhere"), userFolder().getChildFile ("Nowhere.bwpreset"));

    BoomwrightProcessor processor;
    ASSERT_TRUE (processor.loadPreset ("Kick"));
    EXPECT_EQ (processor.getKickParams().outGain, -10.0f);
    ASSERT_TRUE (processor.loadPreset ("Drums/Snare Kick"));
    EXPECT_EQ (processor.getKickParams().outGain, -22.0f);
}

TEST_F (Presets, EveryListedNameLoads)
{
    // Files the list shows under names that a lookup by file name would miss: an extension in another
    // letter case, and a leading "~", which the framework reads as the home folder.
    struct Listed
    {
        const char* fileName;
        bool inFactoryFolder;
        const char* name;
        float outGain;
    };
    // Extensions in any letter case are stripped from the listed names, and a leading "~" stays
    // part of the name.
    const Listed files[] = { { "Upper.BWPRESET", false, "Upper", -11.0f },
                             { "~Draft.bwpreset", false, "~Draft", -12.0f },
                             { "Drums/~Low.BwPreset", true, "Drums/~Low", -13.0f },
                             { "Kick.bwpreset", false, "Kick", -14.0f } };
    for (const auto& file : files)
        writePresetFile (file.inFactoryFolder ? factoryFolder() : userFolder(), file.fileName, file.outGain);

    // The names are sorted with "~" after the letters, as in ASCII, where it comes after 'z'.
    EXPECT_EQ (BoomwrightProcessor::getPresetNames(), juce::StringArray ({ "Drums/~Low", "Kick", "Upper", "~Draft" }));

    BoomwrightProcessor processor;
    for (const auto& file : files)
    {
        SCOPED_TRACE (file.name);
        ASSERT_TRUE (processor.loadPreset (file.name));
        EXPECT_EQ (processor.getKickParams().outGain, file.outGain);
        EXPECT_EQ (processor.presetName, file.name);
    }
}

TEST_F (Presets, SaveKeepsALeadingTildeInsideTheFolderAndReplacesTheListedFile)
{
    const auto upper = writePresetFile (userFolder(), "Upper.BWPRESET", -11.0f);
    BoomwrightProcessor processor;
    processorTestSupport::setParameter (processor, ParameterIDs::outGain, -7.0f);

    // "~/Inside" becomes a sub-folder named "~" inside the user folder, and "Upper" replaces the
    // existing Upper.BWPRESET instead of adding a second file.
    ASSERT_TRUE (processor.savePreset ("~Draft2"));
    ASSERT_TRUE (processor.savePreset ("~/Inside"));
    ASSERT_TRUE (processor.savePreset ("Upper"));
    EXPECT_EQ (processor.presetName, "Upper");

    // One file per name, all of them inside the user folder.
    EXPECT_EQ (BoomwrightProcessor::getPresetNames(), juce::StringArray ({ "Upper", "~/Inside", "~Draft2" }));
    EXPECT_EQ (listFilesRelative (userFolder(), "*"), juce::StringArray ({ "Upper", "~/Inside", "~Draft2" }));
    EXPECT_EQ (BoomwrightProcessor::getPresetFile ("Upper"), upper);

    BoomwrightProcessor other;
    for (const auto* name : { "~Draft2", "~/Inside", "Upper" })
    {
        ASSERT_TRUE (other.loadPreset (name)) << name;
        EXPECT_EQ (other.getKickParams().outGain, -7.0f) << name;
    }
}

// ---------------------------------------------------------------------------------------------
// Saving and loading

TEST_F (Presets, SaveTakesSubfoldersFromEitherSlashAndWritesTheFileFormat)
{
    BoomwrightProcessor processor;
    processorTestSupport::setParameter (processor, ParameterIDs::outGain, -8.0f);
    processor.publishEnvelopes (makeEditedCurves());
    processor.parameterTree.state.setProperty (StateKeys::guiScale, 1.25, nullptr);

    // The name is trimmed and its backslash becomes a slash, so the file lands in the sub-folder
    // Drums.
    ASSERT_TRUE (processor.savePreset ("  Drums\\Sub Kick  "));
    EXPECT_EQ (processor.presetName, "Drums/Sub Kick");
    EXPECT_TRUE (BoomwrightProcessor::getPresetNames().contains ("Drums/Sub Kick"));

    const auto file = userFolder().getChildFile ("Drums").getChildFile ("Sub Kick.bwpreset");
    ASSERT_TRUE (file.existsAsFile());
    const auto text = file.loadFileAsString();
    // The format is an XML declaration, a blank line, then the root element, with CR LF line ends
    // and two-space indents; the interface scale is never saved.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<BoomwrightState ")) << text;
    EXPECT_GT (text.indexOf ("\r\n  <PARAM"), 0) << "indented, one element a line";
    EXPECT_EQ (text.replace ("\r\n", "").indexOfChar ('\n'), -1) << "every line ends in CR LF";
    EXPECT_FALSE (text.contains ("guiScale"));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("presetName"), "Drums/Sub Kick");
    EXPECT_NE (xml->getChildByName ("envelopes"), nullptr);

    BoomwrightProcessor other;
    ASSERT_TRUE (other.loadPreset ("Drums/Sub Kick"));
    EXPECT_EQ (other.getKickParams().outGain, -8.0f);
    EXPECT_EQ (other.presetName, "Drums/Sub Kick");
    const auto curves = other.publishedEnvelopes.getEnvelopeSnapshot();
    // makeEditedCurves gives the pitch envelope four points with the second one locked, and the
    // load must bring both back.
    EXPECT_EQ (curves->pitch.points.size(), 4u);
    EXPECT_TRUE (curves->pitch.points[1].lock);
}

TEST_F (Presets, LoadAddsOneUndoStepAndTakesTheNameAsPassed)
{
    writePreset (userFolder(), "Kick", -10.0f);
    BoomwrightProcessor processor;
    processor.publishEnvelopes (makeEditedCurves());

    // Each load pushes one undo step and raises the change counter, so undo brings back the curves
    // edited before.
    ASSERT_TRUE (processor.loadPreset ("Kick"));
    EXPECT_EQ (processor.presetName, "Kick");
    EXPECT_EQ (processor.undoStack.size(), 1u);
    EXPECT_GT (processor.changeCounter.load(), 0);

    processor.undo();
    EXPECT_EQ (processor.publishedEnvelopes.getEnvelopeSnapshot()->pitch.points.size(), 4u);
}

// Whatever scale the file holds, a load keeps the processor's own value, or its lack of one.
TEST_F (Presets, LoadKeepsTheInterfaceScale)
{
    BoomwrightProcessor source;
    auto xml = source.createStateXml();
    xml->setAttribute (StateKeys::guiScale, 0.5);
    ASSERT_TRUE (xml->writeTo (userFolder().getChildFile ("Scaled.bwpreset")));

    BoomwrightProcessor processor;
    processor.parameterTree.state.setProperty (StateKeys::guiScale, 1.25, nullptr);
    ASSERT_TRUE (processor.loadPreset ("Scaled"));
    EXPECT_EQ ((double) processor.parameterTree.state[StateKeys::guiScale], 1.25);

    processor.parameterTree.state.removeProperty (StateKeys::guiScale, nullptr);
    ASSERT_TRUE (processor.loadPreset ("Scaled"));
    EXPECT_FALSE (processor.parameterTree.state.hasProperty (StateKeys::guiScale));
}

// A missing preset, an empty name and a name of only whitespace all fail, leaving the state and
// the file list as they were.
TEST_F (Presets, FailedLoadsAndSavesChangeNothing)
{
    writePreset (userFolder(), "Kick", -10.0f);
    BoomwrightProcessor processor;
    ASSERT_TRUE (processor.loadPreset ("Kick"));
    const auto before = fingerprintOf (processor);

    EXPECT_FALSE (processor.loadPreset ("Missing"));
    EXPECT_FALSE (processor.savePreset (""));
    EXPECT_FALSE (processor.savePreset (" \t "));
    EXPECT_TRUE (fingerprintOf (processor) == before);
    EXPECT_EQ (BoomwrightProcessor::getPresetNames(), juce::StringArray ("Kick"));
}

TEST_F (Presets, SaveThatCannotWriteKeepsTheCurrentName)
{
    // A folder (not empty) stands where the file would go, so the write cannot replace it.
    const auto blocked = userFolder().getChildFile ("Blocked.bwpreset");
    // A non-empty folder at the target path makes the write fail, and the folder's file must
    // survive.
    ASSERT_TRUE (blocked.createDirectory());
    ASSERT_TRUE (blocked.getChildFile ("keep.txt").replaceWithText ("mine"));

    writePreset (userFolder(), "Kick", -10.0f);
    BoomwrightProcessor processor;
    ASSERT_TRUE (processor.loadPreset ("Kick"));
    const auto before = fingerprintOf (processor);

    EXPECT_FALSE (processor.savePreset ("Blocked"));
    EXPECT_EQ (processor.presetName, "Kick");
    EXPECT_TRUE (fingerprintOf (processor) == before);
    EXPECT_EQ (blocked.getChildFile ("keep.txt").loadFileAsString(), "mine");
}

struct SaveLimitCase
{
    const char* name;
    std::optional<std::uint64_t> fileSizeLimit; // none: no limit
};

void PrintTo (const SaveLimitCase& c, std::ostream* os)
{
    *os << c.name;
}

class SaveUnderAFileSizeLimit
    : public Presets
    , public ::testing::WithParamInterface<SaveLimitCase>
{};

// Top-level files and folders only, sorted with case counted, so any temporary file left beside
// the preset shows up.
juce::StringArray entriesIn (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        names.add (entry.getFile().getFileName());
    names.sort (false);
    return names;
}

// The state a preset file restores, without the name it was saved or loaded under.
juce::String stateTextOf (BoomwrightProcessor& processor)
{
    auto xml = processor.createStateXml();
    xml->removeAttribute (StateKeys::presetName);
    return xml->toString();
}

// As on a full disk: the new preset is larger than the old one, and the file may not grow past the limit.
TEST_P (SaveUnderAFileSizeLimit, EitherWritesAPresetThatLoadsOrKeepsTheOldFileByteForByte)
{
    const auto file = writePreset (userFolder(), "Kick", -10.0f);
    juce::MemoryBlock oldBytes;
    ASSERT_TRUE (file.loadFileAsData (oldBytes));
    const auto entriesBefore = entriesIn (userFolder());

    BoomwrightProcessor processor;
    processorTestSupport::setParameter (processor, ParameterIDs::outGain, -8.0f);
    processor.publishEnvelopes (makeEditedCurves());

    // The save runs in a child process, whose exit code says whether it reported success.
    const auto limit = GetParam().fileSizeLimit;
    // Exit code 2 means the limit could not be set, 1 that savePreset reported success, and 0 that
    // it refused.
    const auto outcome = testSupport::runInLimitedChildProcess (
        [&]
        {
            if (limit.has_value() && ! testSupport::limitFileSizeInThisChild (*limit))
                return 2;
            return processor.savePreset ("Kick") ? 1 : 0;
        });
    ASSERT_TRUE (outcome.exited) << outcome.describe();
    ASSERT_NE (outcome.exitCode, 2) << "the limit could not be set";

    // A reported success must leave a file that loads to the same state apart from the name; a
    // failure must leave the old bytes untouched.
    if (outcome.exitCode == 1)
    {
        BoomwrightProcessor loaded;
        ASSERT_TRUE (loaded.loadPreset ("Kick")) << file.getSize() << " bytes written";
        EXPECT_EQ (stateTextOf (loaded), stateTextOf (processor));
    }
    else
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (file.loadFileAsData (bytes));
        EXPECT_TRUE (bytes == oldBytes) << "the old preset is kept byte for byte";
    }
    EXPECT_EQ (entriesIn (userFolder()), entriesBefore) << "nothing is left beside the preset";

    // Without a limit the save succeeds; with one below the new file's size it cannot.
    if (! limit.has_value() || *limit >= 20000)
        EXPECT_EQ (outcome.exitCode, 1);
    else
        EXPECT_EQ (outcome.exitCode, 0);
}

INSTANTIATE_TEST_SUITE_P (Presets, SaveUnderAFileSizeLimit,
                          ::testing::Values (SaveLimitCase { "NoByte", 0 }, SaveLimitCase { "HundredBytes", 100 },
                                             SaveLimitCase { "ThousandBytes", 1000 },
                                             SaveLimitCase { "TwentyThousandBytes", 20000 },
                                             SaveLimitCase { "NoLimit", std::nullopt }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// ---------------------------------------------------------------------------------------------
// Hostile names and files

class HostileNames
    : public Presets
    , public ::testing::WithParamInterface<const char*>
{};

// Files are planted outside the user folder and one level down, so a name that escaped the folder
// would find something to load or overwrite.
TEST_P (HostileNames, AreRefusedBeforeAnythingChanges)
{
    // Files a name leading out of the user folder could reach.
    writePreset (processorTestSupport::userMakerFolder(), "outside", -10.0f);
    writePreset (userFolder().getChildFile ("a"), "b", -11.0f);
    writePreset (userFolder(), "Kick", -12.0f);

    BoomwrightProcessor processor;
    ASSERT_TRUE (processor.loadPreset ("Kick"));
    const auto before = fingerprintOf (processor);
    const auto makerFiles = processorTestSupport::userMakerFolder().findChildFiles (juce::File::findFiles, true);

    const juce::String name (GetParam());
    // A refused name maps to an empty File rather than to any path.
    EXPECT_EQ (BoomwrightProcessor::getPresetFile (name), juce::File());
    EXPECT_FALSE (processor.loadPreset (name));
    EXPECT_FALSE (processor.savePreset (name));
    EXPECT_TRUE (fingerprintOf (processor) == before);
    EXPECT_EQ (processorTestSupport::userMakerFolder().findChildFiles (juce::File::findFiles, true).size(),
               makerFiles.size());
    EXPECT_FALSE (juce::File ("/tmp/thudmill-hostile.bwpreset").exists());
}

// Parent steps with either slash, "." parts, empty and trailing parts, absolute paths, drive
// letters and a network path.
INSTANTIATE_TEST_SUITE_P (Names, HostileNames,
                          ::testing::Values ("../outside", "..\\outside", "a/../../outside", "a\\..\\..\\outside",
                                             "./Kick", "a//b", "a/", "/a/b", "/tmp/thudmill-hostile", "C:\\outside",
                                             "C:outside", ".", "..", "a/./b", "\\\\server\\share"));

// Each hostile file must fail to load and leave the state unchanged, in a child limited to 256 MiB
// (256 shifted left by 20) and given 20 as its time limit.
TEST_F (Presets, HostileFilesAreRefusedWithinBoundedMemoryAndTime)
{
    writePreset (userFolder(), "Kick", -10.0f);
    writeText (userFolder(), "External",
               "<?xml version=\"1.0\"?>\n<!DOCTYPE BoomwrightState SYSTEM \"/dev/zero\">\n"
               "<BoomwrightState>&e;</BoomwrightState>\n");
    // A file that parses but is no state: reported as loaded by the landed code while nothing changed.
    writeText (userFolder(), "Foreign", "<?xml version=\"1.0\"?>\n<SomethingElse presetName=\"x\"/>\n");
    writeText (userFolder(), "BadUtf8", "<BoomwrightState presetName=\"\xe2\x82\"/>");
    // 200000 nested elements, deep enough that a parser that recurses per level could run out of
    // stack.
    std::string deep = "<BoomwrightState>";
    for (int i = 0; i < 200000; ++i)
        deep += "<a>";
    writeText (userFolder(), "Deep", deep);
    // The framework's parser never returns on an instruction followed by text.
    writeText (userFolder(), "Instruction", "<BoomwrightState><?x?>y</BoomwrightState>");
    writeText (userFolder(), "Duplicate", "<BoomwrightState presetName=\"a\" presetName=\"b\"/>");
    const auto pipe = userFolder().getChildFile ("Pipe.bwpreset");
    // Opening a FIFO for reading blocks until a writer appears, so a load that opens it would hang
    // without the child's limit.
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (userFolder().getChildFile ("Zero.bwpreset"), true));

    BoomwrightProcessor processor;
    ASSERT_TRUE (processor.loadPreset ("Kick"));
    const auto before = fingerprintOf (processor);

    for (const char* name : { "External", "Foreign", "BadUtf8", "Deep", "Instruction", "Duplicate", "Pipe", "Zero" })
    {
        SCOPED_TRACE (name);
        const auto outcome = testSupport::runInLimitedChildProcess (
            [&] { return ! processor.loadPreset (name) && fingerprintOf (processor) == before ? 0 : 1; }, 256u << 20,
            20);
        EXPECT_TRUE (outcome.exitedWith (0)) << outcome.describe();
    }
}
} // namespace
