#include "AtomicFileWrite.h"

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#if ! JUCE_WINDOWS
namespace
{
// A long target name is cut in the temporary name, which must stay within the 255 bytes a name may
// have (at most 4 bytes a character, plus the dot and the suffix).
constexpr int maxStemCharacters = 48;
constexpr int attemptsForAFreeName = 100;
constexpr mode_t newFileMode = 0644;
constexpr mode_t permissionBits = 0777;

std::atomic<juce::uint32> temporaryCounter { 0 };

// Hidden, and ending in neither the target's extension nor any other the system lists.
juce::String temporaryPathFor (const juce::File& target)
{
    const auto clock = (juce::int64) std::chrono::steady_clock::now().time_since_epoch().count();
    const auto name = "." + target.getFileName().substring (0, maxStemCharacters) + ".tmp-" +
                      juce::String ((int) getpid()) + "-" + juce::String (++temporaryCounter) + "-" +
                      juce::String::toHexString (clock & 0xffffff);
    return target.getParentDirectory().getFullPathName() + "/" + name;
}

// write() may take fewer bytes than asked (a file-size limit reached mid-way): what remains is tried
// again, and the next try reports the error.
bool writeAll (int descriptor, const char* data, std::size_t numBytes)
{
    while (numBytes > 0)
    {
        const auto written = ::write (descriptor, data, numBytes);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        numBytes -= (std::size_t) written;
    }
    return true;
}

// Makes the new name itself survive a power cut. The target already holds the new bytes whatever
// this gives, so a failure here is not the write's failure.
void syncFolderOf (const juce::String& path)
{
    const auto folder = juce::File (path).getParentDirectory().getFullPathName();
    const int descriptor = ::open (folder.toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0)
    {
        ::fsync (descriptor);
        ::close (descriptor);
    }
}
} // namespace
#endif

bool writeFileAtomically (const juce::File& target, const void* data, std::size_t numBytes)
{
    if (target == juce::File() || (data == nullptr && numBytes > 0))
        return false;

#if JUCE_WINDOWS
    const auto attributes = GetFileAttributesW (target.getFullPathName().toWideCharPointer());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
        return false;

    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream out (temporary.getFile());
        if (! out.openedOk() || (numBytes > 0 && ! out.write (data, numBytes)))
            return false;
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
#else
    const auto path = target.getFullPathName();

    struct stat existing;
    const bool exists = ::lstat (path.toRawUTF8(), &existing) == 0;
    if (! exists && errno != ENOENT)
        return false;
    if (exists && ! S_ISREG (existing.st_mode))
        return false;

    juce::String temporaryPath;
    int descriptor = -1;
    for (int attempt = 0; attempt < attemptsForAFreeName && descriptor < 0; ++attempt)
    {
        temporaryPath = temporaryPathFor (target);
        descriptor = ::open (temporaryPath.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, newFileMode);
        if (descriptor < 0 && errno != EEXIST)
            return false;
    }
    if (descriptor < 0)
        return false;

    bool ok = writeAll (descriptor, static_cast<const char*> (data), numBytes);
    if (ok && exists)
        ok = ::fchmod (descriptor, existing.st_mode & permissionBits) == 0;
    ok = ok && ::fsync (descriptor) == 0;
    ok = ::close (descriptor) == 0 && ok;
    ok = ok && ::rename (temporaryPath.toRawUTF8(), path.toRawUTF8()) == 0;

    if (! ok)
    {
        ::unlink (temporaryPath.toRawUTF8());
        return false;
    }

    syncFolderOf (path);
    return true;
#endif
}

bool writeFileAtomically (const juce::File& target, const juce::MemoryBlock& bytes)
{
    return writeFileAtomically (target, bytes.getData(), bytes.getSize());
}
