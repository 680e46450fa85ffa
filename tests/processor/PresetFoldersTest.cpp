#include "BoomwrightProcessor.h"
#include "JucePrinters.h"
#include "ProcessorTestSupport.h"
#include "RelativeFileList.h"
#include "SpecialFolders.h"

#include <gtest/gtest.h>

using processorTestSupport::userMakerFolder;

namespace
{
class PresetFolders : public processorTestSupport::UserFolders
{
protected:
    juce::File userFolder() const { return userMakerFolder().getChildFile ("Thudmill"); }
    juce::File legacyFolder() const { return userMakerFolder().getChildFile ("Boomwright"); }

    static void write (const juce::File& file, const juce::String& text)
    {
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithText (text)) << file.getFullPathName();
    }

    // A legacy folder with two presets (one in a sub-folder) and a click.
    void makeLegacyFolder()
    {
        write (legacyFolder().getChildFile ("Deep.bwpreset"), "legacy deep");
        write (legacyFolder().getChildFile ("Drums/Sub Kick.bwpreset"), "legacy sub");
        write (legacyFolder().getChildFile ("Clicks/tick.wav"), "legacy tick");
    }
};

TEST_F (PresetFolders, UserFolderLiesBelowTheDocumentsFolderAndIsCreated)
{
    const auto folder = BoomwrightProcessor::getUserPresetFolder();
    EXPECT_EQ (folder, getDocumentsFolder().getChildFile ("Velmora Audio/Thudmill"));
    EXPECT_TRUE (folder.isDirectory());
}

TEST_F (PresetFolders, FactoryFolderLiesBelowTheCommonDataFolderAndIsNeverCreated)
{
    const auto folder = BoomwrightProcessor::getFactoryPresetFolder();
    EXPECT_EQ (folder, getCommonApplicationDataFolder().getChildFile ("Velmora Audio/Thudmill"));
    EXPECT_FALSE (folder.exists());
}

TEST_F (PresetFolders, LegacyFolderIsMovedWhenThereIsNoUserFolder)
{
    makeLegacyFolder();

    const auto folder = BoomwrightProcessor::getUserPresetFolder();

    EXPECT_FALSE (legacyFolder().exists());
    EXPECT_EQ (listFilesRelative (folder, "*.bwpreset"), juce::StringArray ({ "Deep", "Drums/Sub Kick" }));
    EXPECT_EQ (folder.getChildFile ("Clicks/tick.wav").loadFileAsString(), "legacy tick");
}

TEST_F (PresetFolders, AnEmptyUserFolderGivesWayToTheMove)
{
    makeLegacyFolder();
    userFolder().createDirectory();

    BoomwrightProcessor::getUserPresetFolder();

    EXPECT_FALSE (legacyFolder().exists());
    EXPECT_TRUE (userFolder().getChildFile ("Deep.bwpreset").existsAsFile());
}

TEST_F (PresetFolders, UserFolderWithPresetsIsLeftAlone)
{
    makeLegacyFolder();
    write (userFolder().getChildFile ("Mine.bwpreset"), "mine");

    BoomwrightProcessor::getUserPresetFolder();

    EXPECT_TRUE (legacyFolder().getChildFile ("Deep.bwpreset").existsAsFile());
    EXPECT_EQ (listFilesRelative (userFolder(), "*"), juce::StringArray ({ "Mine" }));
}

TEST_F (PresetFolders, LegacyFolderWithoutPresetsIsLeftAlone)
{
    write (legacyFolder().getChildFile ("Clicks/tick.wav"), "legacy tick");

    BoomwrightProcessor::getUserPresetFolder();

    EXPECT_TRUE (legacyFolder().getChildFile ("Clicks/tick.wav").existsAsFile());
    EXPECT_TRUE (listFilesRelative (userFolder(), "*").isEmpty());
}

// The move is refused by a user folder that holds the user's clicks: the legacy tree is copied in,
// and a file of the same name (the user's own click) is kept, also when the copy runs again.
TEST_F (PresetFolders, LegacyTreeIsCopiedBesideTheUsersClicksWithoutReplacingThem)
{
    makeLegacyFolder();
    write (userFolder().getChildFile ("Clicks/tick.wav"), "the user's own tick");
    write (userFolder().getChildFile ("Clicks/snap.wav"), "the user's snap");

    BoomwrightProcessor::getUserPresetFolder();

    EXPECT_TRUE (legacyFolder().getChildFile ("Deep.bwpreset").existsAsFile());
    EXPECT_EQ (userFolder().getChildFile ("Deep.bwpreset").loadFileAsString(), "legacy deep");
    EXPECT_EQ (userFolder().getChildFile ("Drums/Sub Kick.bwpreset").loadFileAsString(), "legacy sub");
    EXPECT_EQ (userFolder().getChildFile ("Clicks/tick.wav").loadFileAsString(), "the user's own tick");
    EXPECT_EQ (userFolder().getChildFile ("Clicks/snap.wav").loadFileAsString(), "the user's snap");

    // The user deletes the copied presets; the next request copies them again, still keeping the click.
    userFolder().getChildFile ("Deep.bwpreset").deleteFile();
    userFolder().getChildFile ("Drums").deleteRecursively();
    BoomwrightProcessor::getUserPresetFolder();
    EXPECT_TRUE (userFolder().getChildFile ("Deep.bwpreset").existsAsFile());
    EXPECT_EQ (userFolder().getChildFile ("Clicks/tick.wav").loadFileAsString(), "the user's own tick");
}

// A user folder that is a link to a folder elsewhere (holding clicks) stays a link; the presets are
// copied into the folder it leads to.
TEST_F (PresetFolders, UserFolderThatIsALinkIsKept)
{
    makeLegacyFolder();
    const auto elsewhere = userMakerFolder().getSiblingFile ("Linked Thudmill");
    elsewhere.deleteRecursively();
    write (elsewhere.getChildFile ("Clicks/snap.wav"), "the user's snap");
    ASSERT_TRUE (elsewhere.createSymbolicLink (userFolder(), true));

    BoomwrightProcessor::getUserPresetFolder();

    EXPECT_TRUE (userFolder().isSymbolicLink());
    EXPECT_EQ (elsewhere.getChildFile ("Deep.bwpreset").loadFileAsString(), "legacy deep");
    EXPECT_EQ (elsewhere.getChildFile ("Clicks/snap.wav").loadFileAsString(), "the user's snap");
    elsewhere.deleteRecursively();
}

TEST_F (PresetFolders, PresetsAreRecognisedWhateverTheirLetterCase)
{
    makeLegacyFolder();
    write (userFolder().getChildFile ("Mine.BWPRESET"), "mine");

    BoomwrightProcessor::getUserPresetFolder();

    EXPECT_TRUE (legacyFolder().exists());
}

// A link in the legacy tree back into the tree, or into the user folder, must not make the copy
// descend for ever.
TEST_F (PresetFolders, CopyStopsAtLinksThatLeadBackIntoEitherTree)
{
    makeLegacyFolder();
    write (userFolder().getChildFile ("Clicks/snap.wav"), "the user's snap");
    ASSERT_TRUE (legacyFolder().createSymbolicLink (legacyFolder().getChildFile ("Drums/again"), true));
    ASSERT_TRUE (userFolder().createSymbolicLink (legacyFolder().getChildFile ("user"), true));

    BoomwrightProcessor::getUserPresetFolder();

    EXPECT_TRUE (userFolder().getChildFile ("Drums/Sub Kick.bwpreset").existsAsFile());
    EXPECT_FALSE (userFolder().getChildFile ("Drums/again/Drums").exists());
    EXPECT_FALSE (userFolder().getChildFile ("user/user").exists());
}
} // namespace
