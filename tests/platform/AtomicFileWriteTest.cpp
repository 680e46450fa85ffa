// The one way the system writes a file: all the bytes, or the old file exactly as it was.

#include "AtomicFileWrite.h"
#include "LimitedChildProcess.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>

namespace
{
// A child folder "atomic" of the scratch folder. The fixture deletes and recreates it empty for
// each test.
juce::File folder()
{
    return testSupport::getScratchFolder().getChildFile ("atomic");
}

// A load failure is recorded but the test goes on with whatever was read. Building the string from
// its size keeps embedded zero bytes.
std::string contentOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    EXPECT_TRUE (file.loadFileAsData (bytes)) << file.getFullPathName();
    return std::string (static_cast<const char*> (bytes.getData()), bytes.getSize());
}

// Every byte value, many times over, so that a cut or a text conversion shows.
std::string payloadOf (std::size_t size)
{
    // Byte i is (7i + i / 256) mod 256. For example, i = 1 gives 7 and i = 256 gives 1. Because 7
    // is odd, each block of 256 bytes holds every value once, and the block offset keeps the
    // blocks from repeating.
    std::string bytes (size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = (char) ((i * 7 + i / 256) & 0xff);
    return bytes;
}

bool write (const juce::File& target, const std::string& bytes)
{
    // Wraps writeFileAtomically so it takes a std::string with its exact length.
    return writeFileAtomically (target, bytes.data(), bytes.size());
}

juce::StringArray namesIn (const juce::File& where)
{
    juce::StringArray names;
    // The listing is not recursive and does not follow links, so a link is listed under its own
    // name.
    for (const auto& entry : juce::RangedDirectoryIterator (where, false, "*", juce::File::findFilesAndDirectories,
                                                            juce::File::FollowSymlinks::no))
        names.add (entry.getFile().getFileName());
    // The names are sorted case-sensitively, so the comparisons do not depend on directory order.
    names.sort (false);
    return names;
}

mode_t permissionsOf (const juce::File& file)
{
    struct stat info;
    // stat follows links. The mask keeps only the nine permission bits.
    EXPECT_EQ (::stat (file.getFullPathName().toRawUTF8(), &info), 0);
    return info.st_mode & 0777;
}

class AtomicFileWrite : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clearing the folder first means leftovers from an earlier run cannot show up in namesIn.
        folder().deleteRecursively();
        ASSERT_TRUE (folder().createDirectory());
    }
    void TearDown() override { folder().deleteRecursively(); }
};
} // namespace

TEST_F (AtomicFileWrite, WritesExactlyTheBytesReplacingALongerFileEntirely)
{
    const auto target = folder().getChildFile ("target.bin");
    ASSERT_TRUE (write (target, payloadOf (5000)));
    EXPECT_EQ (contentOf (target), payloadOf (5000));

    // The explicit length of 15 keeps the embedded \0. The CR LF and the bytes after the zero
    // expose any text conversion or early cut.
    const std::string shorter ("line\r\nline\n\0end", 15);
    ASSERT_TRUE (write (target, shorter));
    EXPECT_EQ (contentOf (target), shorter);

    // Nothing to write leaves an empty file, not a missing one.
    ASSERT_TRUE (write (target, {}));
    EXPECT_TRUE (target.existsAsFile());
    EXPECT_EQ (target.getSize(), 0);

    EXPECT_EQ (namesIn (folder()), juce::StringArray ("target.bin")) << "no temporary file is left";
}

TEST_F (AtomicFileWrite, AReplacedFileKeepsItsPermissions)
{
    const auto target = folder().getChildFile ("private.txt");
    ASSERT_TRUE (write (target, "old"));
    // The mode is changed only after the first write, so the second write, which replaces the
    // file, must carry 0600 over.
    ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), 0600), 0);

    ASSERT_TRUE (write (target, "new"));
    EXPECT_EQ (permissionsOf (target), (mode_t) 0600);
    EXPECT_EQ (contentOf (target), "new");
}

struct RefusedTarget
{
    const char* name;
    // Builds the object at the target path and returns that path.
    std::function<juce::File()> make; // what stands at the target, made in the scratch folder
};

static void PrintTo (const RefusedTarget& c, std::ostream* os)
{
    *os << c.name;
}

class RefusedTargets
    : public AtomicFileWrite
    , public ::testing::WithParamInterface<RefusedTarget>
{};

TEST_P (RefusedTargets, AreLeftAsTheyWereWithNothingBeside)
{
    // The link cases point into this folder, so it has to exist before make runs.
    const auto elsewhere = testSupport::getScratchFolder().getChildFile ("atomic-elsewhere");
    elsewhere.deleteRecursively();
    ASSERT_TRUE (elsewhere.createDirectory());
    ASSERT_TRUE (elsewhere.getChildFile ("theirs.txt").replaceWithText ("theirs"));

    const auto target = GetParam().make();
    // The listing is taken after make, so it includes the refused object itself.
    const auto before = namesIn (folder());

    // A refused write must report failure.
    EXPECT_FALSE (write (target, payloadOf (100)));

    EXPECT_EQ (namesIn (folder()), before);
    // The write must not reach through a link: theirs.txt keeps its text, and the dangling link's
    // new.txt is never created.
    EXPECT_EQ (elsewhere.getChildFile ("theirs.txt").loadFileAsString(), "theirs");
    EXPECT_EQ (namesIn (elsewhere), juce::StringArray ("theirs.txt"));
    elsewhere.deleteRecursively();
}

INSTANTIATE_TEST_SUITE_P (AtomicFileWrite, RefusedTargets,
                          ::testing::Values (RefusedTarget { "a link to a file elsewhere",
                                                             []
                                                             {
                                                                 const auto link = folder().getChildFile ("link.txt");
                                                                 testSupport::getScratchFolder()
                                                                     .getChildFile ("atomic-elsewhere/theirs.txt")
                                                                     .createSymbolicLink (link, true);
                                                                 return link;
                                                             } },
                                             RefusedTarget { "a dangling link",
                                                             []
                                                             {
                                                                 const auto link =
                                                                     folder().getChildFile ("dangling.txt");
                                                                 testSupport::getScratchFolder()
                                                                     .getChildFile ("atomic-elsewhere/new.txt")
                                                                     .createSymbolicLink (link, true);
                                                                 return link;
                                                             } },
                                             RefusedTarget { "a folder",
                                                             []
                                                             {
                                                                 const auto sub = folder().getChildFile ("sub");
                                                                 sub.createDirectory();
                                                                 return sub;
                                                             } },
                                             RefusedTarget { "a named pipe",
                                                             []
                                                             {
                                                                 const auto pipe = folder().getChildFile ("pipe");
                                                                 ::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600);
                                                                 return pipe;
                                                             } },
                                             RefusedTarget { "a file in a missing folder", []
                                                             { return folder().getChildFile ("missing/target.txt"); } },
                                             RefusedTarget { "no file at all", [] { return juce::File(); } }),
                          [] (const auto& testInfo)
                          {
                              // GetParamInfo names may hold only letters, digits and underscores.
                              // For example, "a named pipe" becomes "a_named_pipe".
                              auto name = std::string (testInfo.param.name);
                              for (auto& c : name)
                                  c = std::isalnum ((unsigned char) c) ? c : '_';
                              return name;
                          });

struct LimitCase
{
    const char* name;
    // A value of 0 is a real limit of zero bytes, distinct from no limit.
    std::optional<std::uint64_t> limit; // none: no limit
    bool written;
};

static void PrintTo (const LimitCase& c, std::ostream* os)
{
    *os << c.name;
}

class UnderAFileSizeLimit
    : public AtomicFileWrite
    , public ::testing::WithParamInterface<LimitCase>
{};

// Every limit in the table is given relative to this payload size.
constexpr std::size_t limitedPayloadBytes = 10000;

// The write runs in a child process, whose exit code says whether the write reported success.
TEST_P (UnderAFileSizeLimit, AWriteIsWholeOrLeavesTheOldFileByteForByte)
{
    const auto target = folder().getChildFile ("target.bin");
    const auto old = std::string ("the old file, which must survive a failed write");
    ASSERT_TRUE (write (target, old));
    const auto payload = payloadOf (limitedPayloadBytes);

    const auto limit = GetParam().limit;
    // The size limit is set only inside the child, so the test process itself is never limited.
    // Exit code 1 means the write reported success, 0 means it reported failure, and 2 means the
    // limit could not be set.
    const auto outcome = testSupport::runInLimitedChildProcess (
        [&]
        {
            if (limit.has_value() && ! testSupport::limitFileSizeInThisChild (*limit))
                return 2;
            return write (target, payload) ? 1 : 0;
        });

    // The exit-code checks below mean something only if the child exited.
    ASSERT_TRUE (outcome.exited) << outcome.describe();
    ASSERT_NE (outcome.exitCode, 2) << "the limit could not be set";
    EXPECT_EQ (outcome.exitCode == 1, GetParam().written);
    // The file must hold either the whole payload or the old text, never a partial write.
    EXPECT_EQ (contentOf (target), outcome.exitCode == 1 ? payload : old);
    EXPECT_EQ (namesIn (folder()), juce::StringArray ("target.bin")) << "no temporary file is left";
}

// Limits of 0, 1, 4096 and 9999 bytes all fall short of the 10000-byte payload and must fail. A
// limit of exactly 10000 is enough to succeed.
INSTANTIATE_TEST_SUITE_P (AtomicFileWrite, UnderAFileSizeLimit,
                          ::testing::Values (LimitCase { "no byte", 0, false }, LimitCase { "one byte", 1, false },
                                             LimitCase { "one page", 4096, false },
                                             LimitCase { "one byte short", limitedPayloadBytes - 1, false },
                                             LimitCase { "exactly enough", limitedPayloadBytes, true },
                                             LimitCase { "no limit", std::nullopt, true }),
                          [] (const auto& testInfo)
                          {
                              auto name = std::string (testInfo.param.name);
                              for (auto& c : name)
                                  c = std::isalnum ((unsigned char) c) ? c : '_';
                              return name;
                          });
