#include "ScratchFolder.h"
#include "SpecialFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
juce::File scratchFolder;

// A folder of its own below the caller's temporary folder; mkdtemp makes the name unique atomically.
juce::File makeScratchFolder()
{
    const char* tmp = std::getenv ("TMPDIR");
    std::string pattern = std::string (tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/thudmill-test-XXXXXX";
    if (mkdtemp (pattern.data()) == nullptr)
    {
        std::perror ("thudmill tests: cannot make a scratch folder");
        std::exit (2);
    }
    return juce::File (pattern);
}

void pointAt (const char* variable, const juce::File& folder)
{
    folder.createDirectory();
    setenv (variable, folder.getFullPathName().toRawUTF8(), 1);
}

// Laid out so that the framework's own lookups (below HOME and TMPDIR) and the platform layer's
// redirected folders name the same places.
void enterScratchFolder()
{
    scratchFolder = makeScratchFolder();
    pointAt ("HOME", scratchFolder);
    pointAt ("XDG_CONFIG_HOME", scratchFolder.getChildFile (".config"));
    pointAt ("XDG_DATA_HOME", scratchFolder.getChildFile (".local/share"));
    pointAt ("XDG_STATE_HOME", scratchFolder.getChildFile (".local/state"));
    pointAt ("XDG_CACHE_HOME", scratchFolder.getChildFile (".cache"));
    pointAt ("TMPDIR", scratchFolder.getChildFile ("tmp"));
    redirectSpecialFoldersForTesting (scratchFolder);
}
} // namespace

namespace testSupport
{
juce::File getScratchFolder()
{
    return scratchFolder;
}
} // namespace testSupport

int main (int argc, char** argv)
{
    enterScratchFolder();
    ::testing::InitGoogleTest (&argc, argv);
    const int result = RUN_ALL_TESTS();
    scratchFolder.deleteRecursively();
    return result;
}
