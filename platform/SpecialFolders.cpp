/*
 * Each special folder comes from the framework unless a test root is set; then it is a fixed-name
 * child of that root, which lives in one function-local static shared by every lookup.
 */
#include "SpecialFolders.h"

namespace
{
juce::File& redirectedRoot()
{
    static juce::File root;
    return root;
}

juce::File lookUp (juce::File::SpecialLocationType type, const char* redirectedName)
{
    const auto& root = redirectedRoot();
    // Any non-empty root wins and the platform is then never asked, so no real folder is touched.
    if (root != juce::File())
        return root.getChildFile (redirectedName);

    return juce::File::getSpecialLocation (type);
}
} // namespace

juce::File getDocumentsFolder()
{
    return lookUp (juce::File::userDocumentsDirectory, "Documents");
}

juce::File getCommonApplicationDataFolder()
{
    return lookUp (juce::File::commonApplicationDataDirectory, "CommonAppData");
}

juce::File getUserApplicationDataFolder()
{
    return lookUp (juce::File::userApplicationDataDirectory, ".config");
}

juce::File getDesktopFolder()
{
    return lookUp (juce::File::userDesktopDirectory, "Desktop");
}

juce::File getTempFolder()
{
    return lookUp (juce::File::tempDirectory, "tmp");
}

void redirectSpecialFoldersForTesting (const juce::File& root)
{
    redirectedRoot() = root;
}
