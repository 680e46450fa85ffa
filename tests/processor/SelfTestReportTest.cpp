// The pieces both developer self-tests share: the report lines and numbers, the render comparison and
// the report file.

#include "SelfTestReport.h"
#include "JucePrinters.h"
#include "ScratchFolder.h"
#include "SelfTests.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>

// check appends one line per call, made of a seven-character prefix and then the label. A failure
// clears allPassed, and a later pass leaves it cleared.
TEST (SelfTestReport, WritesSevenCharacterPrefixesAndRemembersAnyFailure)
{
    juce::String text;
    bool allPassed = true;
    // The report holds on to text and allPassed, so the test reads both back after the calls.
    SelfTestReport report { text, allPassed };

    report.check (true, "import");
    EXPECT_TRUE (allPassed);
    report.check (false, "preset laden");
    report.check (true, "factory click hersteld");

    EXPECT_EQ (text, "  ok   import\n  FAIL preset laden\n  ok   factory click hersteld\n");
    EXPECT_FALSE (allPassed) << "a later pass does not undo a failure";
    // All three prefixes are the same length, so the labels line up in one column.
    for (const char* prefix : { SelfTestPrefix::ok, SelfTestPrefix::fail, SelfTestPrefix::skip })
        EXPECT_EQ (juce::String (prefix).length(), 7);
}

TEST (SelfTestReport, NumbersAreWrittenAsTheReportsShowThem)
{
    // Differences are printed with six decimals and no exponent: 1e9 is written out in full, and
    // 3e-7 rounds to zero.
    EXPECT_EQ (formatReportDifference (0.0f), "0.000000");
    EXPECT_EQ (formatReportDifference (0.25f), "0.250000");
    EXPECT_EQ (formatReportDifference (1.0e9f), "1000000000.000000");
    EXPECT_EQ (formatReportDifference (3.0e-7f), "0.000000");

    // Kilobytes are bytes divided by 1024 and rounded down: 1023 gives 0, 65535 gives 63, and 5 <<
    // 30 bytes gives 5 × 1024 × 1024 = 5242880, a byte count that only fits because the argument
    // is 64-bit.
    EXPECT_EQ (formatReportKilobytes (0), "0");
    EXPECT_EQ (formatReportKilobytes (1023), "0");
    EXPECT_EQ (formatReportKilobytes (1024), "1");
    EXPECT_EQ (formatReportKilobytes (65535), "63");
    EXPECT_EQ (formatReportKilobytes ((juce::int64) 5 << 30), "5242880");
}

namespace
{
// Builds a buffer from literal channels, cleared first so that any samples past a channel's values
// stay zero. By default the length is the first channel's size, and bufferOf ({}, 3) gives no
// channels with three samples.
juce::AudioBuffer<float> bufferOf (std::initializer_list<std::initializer_list<float>> channels, int numSamples = -1)
{
    const int channelCount = (int) channels.size();
    const int length = numSamples >= 0 ? numSamples : (channelCount > 0 ? (int) channels.begin()->size() : 0);
    juce::AudioBuffer<float> buffer (channelCount, length);
    buffer.clear();
    int c = 0;
    for (const auto& channel : channels)
    {
        int i = 0;
        for (float v : channel)
            buffer.setSample (c, i++, v);
        ++c;
    }
    return buffer;
}

// Holds a pair of buffers and the difference maxAbsDifference must report for them.
struct DifferenceCase
{
    const char* name;
    juce::AudioBuffer<float> a, b;
    float expected;
};

void PrintTo (const DifferenceCase& c, std::ostream* os)
{
    *os << c.name;
}

const float notANumber = std::numeric_limits<float>::quiet_NaN();
const float infinite = std::numeric_limits<float>::infinity();

class MaxAbsDifference : public ::testing::TestWithParam<DifferenceCase>
{};
} // namespace

TEST_P (MaxAbsDifference, ComparesTheFirstChannels)
{
    const auto& c = GetParam();
    // Exact equality is expected, including for infinity, because the cases pin down exact figures
    // and sentinels rather than approximate ones.
    EXPECT_EQ (maxAbsDifference (c.a, c.b), c.expected);
    EXPECT_EQ (maxAbsDifference (c.b, c.a), c.expected) << "the order of the two buffers does not matter";
}

// The cases trace the rules. Only channel 0 is compared. A length mismatch or a missing channel
// gives the sentinel 1e9, and two empty buffers count as equal. A NaN or infinite sample gives
// infinity, even when both sides hold the same infinity.
INSTANTIATE_TEST_SUITE_P (
    Cases, MaxAbsDifference,
    ::testing::Values (
        DifferenceCase { "equal", bufferOf ({ { 0.5f, -0.25f, 0.0f } }), bufferOf ({ { 0.5f, -0.25f, 0.0f } }), 0.0f },
        DifferenceCase { "largest of several", bufferOf ({ { 0.5f, -0.25f, 0.0f } }),
                         bufferOf ({ { 0.25f, 0.5f, 0.0f } }), 0.75f },
        DifferenceCase { "only channel 0 counts", bufferOf ({ { 0.1f, 0.2f }, { 1.0f, 1.0f } }),
                         bufferOf ({ { 0.1f, 0.2f }, { -1.0f, -1.0f } }), 0.0f },
        DifferenceCase { "lengths differ by one", bufferOf ({ { 0.0f, 0.0f } }), bufferOf ({ { 0.0f, 0.0f, 0.0f } }),
                         1.0e9f },
        DifferenceCase { "one empty", bufferOf ({ {} }), bufferOf ({ { 0.0f } }), 1.0e9f },
        DifferenceCase { "both empty", juce::AudioBuffer<float>(), bufferOf ({ {} }), 0.0f },
        DifferenceCase { "no channel to compare", bufferOf ({}, 3), bufferOf ({ { 0.0f, 0.0f, 0.0f } }), 1.0e9f },
        DifferenceCase { "a sample that is not a number", bufferOf ({ { 0.0f, notANumber, 0.0f } }),
                         bufferOf ({ { 0.0f, 0.0f, 0.0f } }), infinite },
        DifferenceCase { "infinite samples on both sides", bufferOf ({ { infinite } }), bufferOf ({ { infinite } }),
                         infinite }));

// The older, longer file must be replaced entirely, leaving no tail behind. Each "\n" becomes CR
// LF, and the accented character comes out as its two UTF-8 bytes with no byte-order mark before
// the text.
TEST (DeveloperReport, IsWrittenAsEightBitTextWithCrLfAndNoByteOrderMark)
{
    const auto target = testSupport::getScratchFolder().getChildFile ("report.txt");
    ASSERT_TRUE (target.replaceWithText ("an older, longer report that must go entirely"));

    const auto report = juce::String ("  ok   click-file hersteld uit preset zonder bronbestand: ") +
                        juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9")) + "\nSTATE TEST OK\n";
    ASSERT_TRUE (writeDeveloperReport (target, report));

    juce::MemoryBlock bytes;
    ASSERT_TRUE (target.loadFileAsData (bytes));
    EXPECT_EQ (std::string (static_cast<const char*> (bytes.getData()), bytes.getSize()),
               "  ok   click-file hersteld uit preset zonder bronbestand: caf\xc3\xa9\r\nSTATE TEST OK\r\n");
}

// Writing into a folder that does not exist fails without creating the file, and a
// default-constructed File fails too.
TEST (DeveloperReport, AFolderThatDoesNotExistIsReportedAsFailure)
{
    const auto target = testSupport::getScratchFolder().getChildFile ("no such folder/report.txt");
    EXPECT_FALSE (writeDeveloperReport (target, "STATE TEST OK\n"));
    EXPECT_FALSE (target.exists());
    EXPECT_FALSE (writeDeveloperReport (juce::File(), "STATE TEST OK\n"));
}

// The default report files have fixed names, and the test expects them inside the scratch folder
// that the tests use as the temporary folder.
TEST (DeveloperReport, DefaultFilesLieInTheTemporaryFolder)
{
    EXPECT_EQ (getDefaultStateTestReportFile().getFileName(), "thudmill-statetest.txt");
    EXPECT_EQ (getDefaultReembedReportFile().getFileName(), "thudmill-reembed.txt");
    EXPECT_TRUE (getDefaultStateTestReportFile().isAChildOf (testSupport::getScratchFolder()));
}
