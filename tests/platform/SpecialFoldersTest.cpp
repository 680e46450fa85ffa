/*
 * Checks the special-folder accessors in two modes. When redirected to a root, each folder is a
 * fixed child of that root; when given an empty root, each equals the framework's
 * getSpecialLocation. One table drives the three parameterised tests. TearDown redirects to the
 * scratch folder again, so each test ends in the state the last test expects. A separate test
 * checks that getMillisecondsSince1970 falls between two std::chrono::system_clock readings.
 */
#include "SpecialFolders.h"
#include "Clock.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>

namespace
{
// An accessor, the child name it must use under a redirected root, and the framework location it
// must match without redirection.
struct FolderCase
{
    const char* name;
    juce::File (*get)();
    const char* redirectedName;
    juce::File::SpecialLocationType platformType;
};

void PrintTo (const FolderCase& c, std::ostream* os)
{
    *os << c.name;
}

const FolderCase folderCases[] = {
    { "documents", getDocumentsFolder, "Documents", juce::File::userDocumentsDirectory },
    { "commonApplicationData", getCommonApplicationDataFolder, "CommonAppData",
      juce::File::commonApplicationDataDirectory },
    { "userApplicationData", getUserApplicationDataFolder, ".config", juce::File::userApplicationDataDirectory },
    { "desktop", getDesktopFolder, "Desktop", juce::File::userDesktopDirectory },
    { "temp", getTempFolder, "tmp", juce::File::tempDirectory },
};

class SpecialFolders : public ::testing::TestWithParam<FolderCase>
{
protected:
    void TearDown() override { redirectSpecialFoldersForTesting (testSupport::getScratchFolder()); }
};

TEST_P (SpecialFolders, LieBelowTheRedirectedRoot)
{
    const auto root = testSupport::getScratchFolder().getChildFile ("elsewhere");
    redirectSpecialFoldersForTesting (root);
    // For example, getDocumentsFolder must return root/Documents.
    EXPECT_EQ (GetParam().get(), root.getChildFile (GetParam().redirectedName));
}

TEST_P (SpecialFolders, AreTheFrameworksWithoutRedirection)
{
    // An empty folder turns redirection off for the accessors.
    redirectSpecialFoldersForTesting ({});
    EXPECT_EQ (GetParam().get(), juce::File::getSpecialLocation (GetParam().platformType));
}

// The test main lays HOME and TMPDIR out like the redirected root, so that the framework's own
// lookups and the redirected folders agree; only the common folder (/opt on Linux) needs the seam.
TEST_P (SpecialFolders, TestMainPutsTheUsersFoldersInTheScratchFolder)
{
    const auto scratch = testSupport::getScratchFolder();
    ASSERT_TRUE (scratch.isDirectory());
    EXPECT_TRUE (GetParam().get().isAChildOf (scratch));

    if (GetParam().platformType != juce::File::commonApplicationDataDirectory)
    {
        EXPECT_EQ (juce::File::getSpecialLocation (GetParam().platformType), GetParam().get());
    }
}

INSTANTIATE_TEST_SUITE_P (EveryFolder, SpecialFolders, ::testing::ValuesIn (folderCases),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (Clock, CountsMillisecondsSince1970)
{
    const auto before =
        std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::system_clock::now().time_since_epoch())
            .count();
    const auto now = getMillisecondsSince1970();
    const auto after =
        std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::system_clock::now().time_since_epoch())
            .count();
    // A 1 ms margin on each side allows for truncating to whole milliseconds.
    EXPECT_GE (now, before - 1);
    EXPECT_LE (now, after + 1);
}
} // namespace
