/*
 * Checks isRegularFile on a range of paths: a plain file and a link to it count, while a named
 * pipe, a link to /dev/zero, /dev/null, a folder, a missing path and a default File do not. Links
 * are therefore followed, and it is the kind of thing they point at that decides. Unlike
 * existsAsFile, the check rejects pipes and devices.
 */
#include "RegularFile.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

TEST (RegularFile, OnlyPlainFilesCountFollowingLinks)
{
    const auto folder = testSupport::getScratchFolder().getChildFile ("regular");
    // The folder is removed first because mkfifo fails on a path that already exists.
    folder.deleteRecursively();
    ASSERT_TRUE (folder.createDirectory());

    const auto plain = folder.getChildFile ("plain.txt");
    ASSERT_TRUE (plain.replaceWithText ("x"));
    const auto pipe = folder.getChildFile ("pipe");
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const auto linkToPlain = folder.getChildFile ("toPlain");
    ASSERT_TRUE (plain.createSymbolicLink (linkToPlain, true));
    const auto linkToDevice = folder.getChildFile ("toZero");
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (linkToDevice, true));

    EXPECT_TRUE (isRegularFile (plain));
    EXPECT_TRUE (isRegularFile (linkToPlain));

    // The framework's existsAsFile says yes to the pipe and the devices.
    EXPECT_TRUE (pipe.existsAsFile());
    EXPECT_FALSE (isRegularFile (pipe));
    EXPECT_FALSE (isRegularFile (linkToDevice));
    EXPECT_FALSE (isRegularFile (juce::File ("/dev/null")));
    EXPECT_FALSE (isRegularFile (folder));
    EXPECT_FALSE (isRegularFile (folder.getChildFile ("missing")));
    EXPECT_FALSE (isRegularFile (juce::File()));

    folder.deleteRecursively();
}
