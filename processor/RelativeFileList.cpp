/*
 * Finds files below a folder by wildcard and names them by relative path. Every search goes
 * through visitFolder, a depth-first walk that records the canonical path of each folder it enters
 * and filters file names by the split wildcard patterns. The public helpers differ only in their
 * visit callback: collecting every file, stopping at the first, collecting relative names, or
 * stopping at a matching name.
 */
#include "RelativeFileList.h"

#include <filesystem>
#include <set>
#include <system_error>

juce::String canonicalPathOf (const juce::File& file)
{
    std::error_code error;
#if JUCE_WINDOWS
    // The wide-character form keeps non-ASCII Windows paths intact.
    const std::filesystem::path path (file.getFullPathName().toWideCharPointer());
#else
    const std::filesystem::path path (file.getFullPathName().toStdString());
#endif
    // A path that does not exist fails here, and its plain path is returned, so it still serves as
    // a key.
    const auto canonical = std::filesystem::canonical (path, error);
    if (error)
        return file.getFullPathName();
    return juce::String (juce::CharPointer_UTF8 (canonical.u8string().c_str()));
}

namespace
{
// The framework's own splitting of a wildcard list.
juce::StringArray splitWildcard (const juce::String& wildcard)
{
    // Both ";" and "," separate patterns and quotes group text, so "*.wav; *.aiff" gives "*.wav"
    // and "*.aiff" after trimming.
    auto patterns = juce::StringArray::fromTokens (wildcard, ";,", "\"'");
    patterns.trim();
    patterns.removeEmptyStrings();
    return patterns;
}

bool matchesAny (const juce::String& fileName, const juce::StringArray& patterns)
{
    // Letter case is ignored, so "KICK.BWPRESET" matches "*.bwpreset".
    for (const auto& pattern : patterns)
        if (fileName.matchesWildcard (pattern, true))
            return true;
    return false;
}

// Depth-first in the order of the folder listing, entering each sub-folder where the listing meets
// it, as the framework's recursive search does. Returns false once visit has asked to stop.
bool visitFolder (const juce::File& folder, const juce::StringArray& patterns, std::set<juce::String>& entered,
                  const std::function<bool (const juce::File&)>& visit)
{
    // A folder already entered is skipped but returns true, so the walk goes on with its siblings.
    if (! entered.insert (canonicalPathOf (folder)).second)
        return true;

    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
    {
        const auto& file = entry.getFile();
        if (entry.isDirectory())
        {
            // A stop asked for deep in a sub-folder is passed up through every level.
            if (! visitFolder (file, patterns, entered, visit))
                return false;
        }
        else if (matchesAny (file.getFileName(), patterns) && ! visit (file))
        {
            return false;
        }
    }
    return true;
}
} // namespace

void forEachFileBelow (const juce::File& folder, const juce::String& wildcard,
                       const std::function<bool (const juce::File&)>& visit)
{
    if (! folder.isDirectory())
        return;

    std::set<juce::String> entered;
    visitFolder (folder, splitWildcard (wildcard), entered, visit);
}

juce::Array<juce::File> findFilesBelow (const juce::File& folder, const juce::String& wildcard)
{
    juce::Array<juce::File> files;
    forEachFileBelow (folder, wildcard,
                      [&files] (const juce::File& file)
                      {
                          files.add (file);
                          return true;
                      });
    return files;
}

bool holdsMatchingFile (const juce::File& folder, const juce::String& wildcard)
{
    bool found = false;
    forEachFileBelow (folder, wildcard,
                      [&found] (const juce::File&)
                      {
                          found = true;
                          // Returning false ends the walk at the first match.
                          return false;
                      });
    return found;
}

juce::String nameWithoutExtension (const juce::String& fileName)
{
    const int dot = fileName.lastIndexOfChar ('.');
    return dot < 0 ? fileName : fileName.substring (0, dot);
}

juce::String relativeNameOf (const juce::File& file, const juce::File& folder)
{
    const auto path = file.getRelativePathFrom (folder).replaceCharacter ('\\', '/');
    const int lastSlash = path.lastIndexOfChar ('/');
    // For "Drums/Sub Kick.bwpreset", lastSlash is 5, which gives "Drums/" plus "Sub Kick"; with no
    // slash, lastSlash is -1 and the prefix is empty.
    return path.substring (0, lastSlash + 1) + nameWithoutExtension (path.substring (lastSlash + 1));
}

juce::StringArray listFilesRelative (const juce::File& folder, const juce::String& wildcard)
{
    juce::StringArray names;
    forEachFileBelow (folder, wildcard,
                      [&names, &folder] (const juce::File& file)
                      {
                          names.add (relativeNameOf (file, folder));
                          return true;
                      });
    // true sorts ignoring letter case.
    names.sort (true);
    return names;
}

juce::File findFileByRelativeName (const juce::File& folder, const juce::String& wildcard, const juce::String& name)
{
    juce::File match;
    forEachFileBelow (folder, wildcard,
                      [&] (const juce::File& file)
                      {
                          // The name comparison is exact, so a name differing only in letter case
                          // finds nothing.
                          if (relativeNameOf (file, folder) != name)
                              return true;
                          match = file;
                          return false;
                      });
    return match;
}

juce::File fileBelow (const juce::File& folder, const juce::String& relativePath)
{
    const auto separator = juce::File::getSeparatorString();
    // The path is joined as text rather than through getChildFile, which keeps "~" literal; each
    // "/" becomes the platform separator.
    return juce::File (folder.getFullPathName() + separator + relativePath.replace ("/", separator));
}
