/*
 * Writes report lines: check appends each result, and allPassed stays false after any failed
 * check.
 */
#include "SelfTestReport.h"

void SelfTestReport::check (bool ok, const juce::String& message)
{
    text << (ok ? SelfTestPrefix::ok : SelfTestPrefix::fail) << message << "\n";
    allPassed = allPassed && ok;
}

juce::String formatReportDifference (float difference)
{
    return juce::String ((double) difference, 6);
}

juce::String formatReportKilobytes (juce::int64 bytes)
{
    // Integer division, so 2047 bytes are written as 1.
    return juce::String (bytes / 1024);
}
