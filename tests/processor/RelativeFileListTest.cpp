/*
 * Checks the helpers that find files below a folder and name them by their path relative to it.
 * Each test builds empty files in a scratch folder that is emptied before and after it, then
 * compares the names the helpers return. A name is the path below the folder with "/" between
 * folders and only the last extension cut off, and lists are sorted ignoring letter case. Patterns
 * are wildcards separated by ";" that match ignoring case and surrounding spaces. A listed name
 * leads back to its file, and that file gives back the same name.
 */
#include "RelativeFileList.h"
#include "JucePrinters.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

namespace
{
class RelativeFileList : public ::testing::Test
{
protected:
    // Deletes and recreates the folder, so files left by an earlier test or an aborted run never
    // appear in a list.
    void SetUp() override
    {
        root = testSupport::getScratchFolder().getChildFile ("lists");
        root.deleteRecursively();
        root.createDirectory();
    }

    void TearDown() override { root.deleteRecursively(); }

    // Creates an empty file for each path below root, making its parent folder first so nested
    // paths work; an ASSERT inside this void helper ends only the helper, so the calling test goes
    // on after a failed create.
    void make (std::initializer_list<const char*> paths) const
    {
        for (const auto* path : paths)
        {
            const auto file = root.getChildFile (path);
            file.getParentDirectory().createDirectory();
            ASSERT_TRUE (file.create()) << path;
        }
    }

    juce::File root;
};

// "Kick.take2.bwpreset" keeps its inner dot because only the last extension goes,
// "Kick.v2/hard.flac" keeps the dot in its folder name, and "noext" has nothing to cut; "*"
// matches every file whatever its type.
TEST_F (RelativeFileList, NamesArePathsBelowTheFolderWithoutExtension)
{
    make ({ "Kick.take2.bwpreset", "Snares/tight.wav", "Kick.v2/hard.flac", "Snares/Rim/dry.aif", "noext" });

    EXPECT_EQ (listFilesRelative (root, "*"),
               juce::StringArray ({ "Kick.take2", "Kick.v2/hard", "noext", "Snares/Rim/dry", "Snares/tight" }));
}

// ".WAV" and ".Aiff" match lower-case patterns, and "e.wavx" is left out of the first list, so a
// pattern must match the whole extension and not just its start; the second call shows that spaces
// around each pattern are trimmed.
TEST_F (RelativeFileList, PatternsMatchIgnoringLetterCase)
{
    make ({ "Snare.WAV", "a.wav", "b.Aiff", "c.flac", "d.mp3", "e.wavx", "f.aif" });

    EXPECT_EQ (listFilesRelative (root, "*.wav;*.aif;*.aiff;*.flac"),
               juce::StringArray ({ "a", "b", "c", "f", "Snare" }));
    EXPECT_EQ (listFilesRelative (root, " *.mp3 ; *.WAVX "), juce::StringArray ({ "d", "e" }));
}

// Upper-case "B" sorts between "a" and "beta", and "Zed/x" sorts by its full path text after "c".
TEST_F (RelativeFileList, SortedIgnoringLetterCase)
{
    make ({ "c.wav", "B.wav", "a.wav", "Zed/x.wav", "beta.wav" });

    EXPECT_EQ (listFilesRelative (root, "*.wav"), juce::StringArray ({ "a", "B", "beta", "c", "Zed/x" }));
}

// This is a round trip over awkward names: an upper-case extension, a dot in a folder name, and a
// leading "~" both at the top level and in a subfolder.
TEST_F (RelativeFileList, EveryListedNameLeadsBackToItsFile)
{
    make ({ "Upper.WAV", "Kick.v2/hard.flac", "Sub/~Low.wav" });
    // Joined by hand: the framework's getChildFile takes a leading "~" for the home folder.
    const juce::File top (root.getFullPathName() + "/~Top.wav");
    ASSERT_TRUE (top.create());

    const auto names = listFilesRelative (root, "*.wav;*.flac");
    // Four files match: Upper.WAV, Kick.v2/hard.flac, Sub/~Low.wav and ~Top.wav.
    ASSERT_EQ (names.size(), 4);
    for (const auto& name : names)
    {
        // The lookup takes the same pattern the list used, and relativeNameOf must give back the
        // very same name, so that listing and lookup stay the inverse of each other.
        const auto file = findFileByRelativeName (root, "*.wav;*.flac", name);
        EXPECT_TRUE (file.existsAsFile()) << name;
        EXPECT_EQ (relativeNameOf (file, root), name);
    }
    EXPECT_EQ (findFileByRelativeName (root, "*.wav", "upper"), juce::File()) << "names compare exactly";
    EXPECT_EQ (findFileByRelativeName (root, "*.flac", "Upper"), juce::File()) << "only matching files count";

    // fileBelow joins the relative path to root without reading "~" as the home folder, so it
    // gives the same file as the path joined by hand.
    EXPECT_EQ (fileBelow (root, "~Top.wav"), top);
    EXPECT_EQ (fileBelow (root, "Sub/~Low.wav"), juce::File (root.getFullPathName() + "/Sub/~Low.wav"));
}

// A folder whose name matches "*.wav" is walked into but is not itself listed.
TEST_F (RelativeFileList, FoldersAreNotListed)
{
    make ({ "Folder.wav/inner.wav" });

    EXPECT_EQ (listFilesRelative (root, "*.wav"), juce::StringArray ({ "Folder.wav/inner" }));
}

// Listing a folder that is not there gives an empty list and must not create that folder as a side
// effect.
TEST_F (RelativeFileList, MissingFolderGivesNothingAndStaysMissing)
{
    const auto missing = root.getChildFile ("missing");

    EXPECT_TRUE (listFilesRelative (missing, "*").isEmpty());
    EXPECT_FALSE (missing.exists());
}

// A link to an ancestor, and a link into a linked folder that points at that folder again: each
// folder is listed once, and the walk ends.
TEST_F (RelativeFileList, LinkCyclesAreNotFollowed)
{
    make ({ "kick.wav", "Sub/snare.wav" });
    // The link target lies beside root rather than inside it, so the Linked folder is reached only
    // through a link.
    const auto outside = root.getSiblingFile ("lists-outside");
    outside.deleteRecursively();
    ASSERT_TRUE (outside.getChildFile ("tom.wav").create());
    ASSERT_TRUE (root.createSymbolicLink (root.getChildFile ("Sub/up"), true));
    ASSERT_TRUE (outside.createSymbolicLink (root.getChildFile ("Linked"), true));
    ASSERT_TRUE (outside.createSymbolicLink (outside.getChildFile ("self"), true));

    const auto names = listFilesRelative (root, "*.wav");
    // The outside folder is removed before the checks run, because TearDown deletes only root and
    // a failing expectation must not leave the outside folder behind.
    outside.deleteRecursively();

    EXPECT_EQ (names, juce::StringArray ({ "kick", "Linked/tom", "Sub/snare" }));
}

// The visitor returns whether to go on: the first call returns true with visits at 1, the second
// returns false with visits at 2, and the third file is never visited.
TEST_F (RelativeFileList, SearchStopsWhenTheVisitorSaysSo)
{
    make ({ "a.wav", "b.wav", "c.wav" });

    int visits = 0;
    forEachFileBelow (root, "*.wav", [&visits] (const juce::File&) { return ++visits < 2; });

    EXPECT_EQ (visits, 2);
    // holdsMatchingFile matches patterns ignoring case in the same way, so "*.WAV" finds the
    // lower-case files.
    EXPECT_TRUE (holdsMatchingFile (root, "*.WAV"));
    EXPECT_FALSE (holdsMatchingFile (root, "*.bwpreset"));
}

// Only the last dot cuts: ".wav" leaves an empty name, "trailing." loses just its dot, and a name
// with no dot comes back whole.
TEST (NameWithoutExtension, CutsAtTheLastDot)
{
    EXPECT_EQ (nameWithoutExtension ("Kick.take2.wav"), "Kick.take2");
    EXPECT_EQ (nameWithoutExtension ("plain"), "plain");
    EXPECT_EQ (nameWithoutExtension (".wav"), "");
    EXPECT_EQ (nameWithoutExtension ("trailing."), "trailing");
}
} // namespace
