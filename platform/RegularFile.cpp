/*
 * Asks the system for a path's type, rejecting folders and devices, and on POSIX anything that is
 * not a regular file.
 */
#include "RegularFile.h"

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <sys/stat.h>
#endif

bool isRegularFile (const juce::File& file)
{
    const auto path = file.getFullPathName();
    if (path.isEmpty())
        return false;

#if JUCE_WINDOWS
    const auto attributes = GetFileAttributesW (path.toWideCharPointer());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
#else
    struct stat info;
    // stat follows links, so a link to a plain file counts.
    return stat (path.toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
#endif
}
