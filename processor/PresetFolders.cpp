#include "BoomwrightProcessor.h"
#include "RelativeFileList.h"
#include "SpecialFolders.h"

#include <set>

namespace
{
const char* const makerFolderName = "Velmora Audio";
const char* const productFolderName = "Thudmill";
const char* const legacyFolderName = "Boomwright";
const char* const presetWildcard = "*.bwpreset";

bool isInside (const juce::String& path, const juce::String& folderPath)
{
    return path == folderPath || path.startsWith (folderPath + juce::File::getSeparatorString());
}

// Copies source's tree into target: the files of each level first, then its sub-folders. A file that
// already exists in target is kept, so the user's own files (clicks, say) are never replaced, and a
// copy that is repeated adds nothing. Folders reached twice, or leading into target itself, are skipped.
void copyTreeKeepingExisting (const juce::File& source, const juce::File& target, const juce::String& targetRoot,
                              std::set<juce::String>& entered)
{
    const auto resolved = canonicalPathOf (source);
    if (isInside (resolved, targetRoot) || ! entered.insert (resolved).second)
        return;

    target.createDirectory();

    juce::Array<juce::File> folders;
    for (const auto& entry : juce::RangedDirectoryIterator (source, false, "*", juce::File::findFilesAndDirectories))
    {
        if (entry.isDirectory())
        {
            folders.add (entry.getFile());
            continue;
        }

        const auto destination = target.getChildFile (entry.getFile().getFileName());
        if (! destination.exists())
            entry.getFile().copyFileTo (destination);
    }

    for (const auto& folder : folders)
        copyTreeKeepingExisting (folder, target.getChildFile (folder.getFileName()), targetRoot, entered);
}

// Moves presets of the product's former name once: whenever the legacy folder holds presets and the
// user folder holds none. The move gives way only to a missing or empty user folder; otherwise the
// legacy tree is copied in beside what is there.
void migrateLegacyFolder (const juce::File& legacy, const juce::File& folder)
{
    if (! legacy.isDirectory() || holdsMatchingFile (folder, presetWildcard) ||
        ! holdsMatchingFile (legacy, presetWildcard))
        return;

    // The framework's move first deletes what stands at the target: an empty folder gives way, but a
    // link to the user's real folder would be removed with it, so only a plain folder is moved onto.
    const bool mayMove = ! folder.isSymbolicLink() && (! folder.exists() || folder.isDirectory());
    if (mayMove && legacy.moveFileTo (folder))
        return;

    std::set<juce::String> entered;
    folder.createDirectory();
    copyTreeKeepingExisting (legacy, folder, canonicalPathOf (folder), entered);
}
} // namespace

juce::File BoomwrightProcessor::getUserPresetFolder()
{
    const auto maker = getDocumentsFolder().getChildFile (makerFolderName);
    const auto folder = maker.getChildFile (productFolderName);

    migrateLegacyFolder (maker.getChildFile (legacyFolderName), folder);

    folder.createDirectory();
    return folder;
}

juce::File BoomwrightProcessor::getFactoryPresetFolder()
{
    return getCommonApplicationDataFolder().getChildFile (makerFolderName).getChildFile (productFolderName);
}
