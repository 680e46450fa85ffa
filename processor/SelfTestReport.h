#pragma once

#include <juce_core/juce_core.h>

// The developer self-tests report in plain text, one line per check behind a prefix of exactly seven
// characters, with "\n" between lines (the report file gets "\r\n", see writeDeveloperReport).
namespace SelfTestPrefix
{
inline constexpr const char* ok = "  ok   ";
inline constexpr const char* fail = "  FAIL ";
inline constexpr const char* skip = "  skip ";
} // namespace SelfTestPrefix

// A report being written: the text and whether every check so far has passed (true at the start).
// Both are the caller's; the record only refers to them.
struct SelfTestReport
{
    juce::String& text;
    bool& allPassed;

    // Appends the ok or FAIL prefix, the message and "\n"; a failed check clears allPassed.
    void check (bool ok, const juce::String& message);
};

// A difference as the reports write it: fixed notation with six decimals (0.000012).
juce::String formatReportDifference (float difference);

// A size as the reports write it: whole kilobytes, rounded toward zero.
juce::String formatReportKilobytes (juce::int64 bytes);
