/*
 * Helpers shared by the self-tests: comparing two renders, rendering one test kick, naming the
 * default report files and writing a report. A report is converted to its file encoding in memory
 * before one atomic write.
 */
#include "SelfTests.h"
#include "AtomicFileWrite.h"
#include "SpecialFolders.h"

#include <cmath>
#include <limits>

namespace
{
// What two renders of different lengths differ by.
constexpr float lengthMismatch = 1.0e9f;
} // namespace

float maxAbsDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    const int numSamples = a.getNumSamples();
    if (numSamples != b.getNumSamples())
        return lengthMismatch;
    // Two empty buffers count as equal even without channels; only buffers with samples need a
    // first channel.
    if (numSamples == 0)
        return 0.0f;
    if (a.getNumChannels() == 0 || b.getNumChannels() == 0)
        return lengthMismatch;

    const float* x = a.getReadPointer (0);
    const float* y = b.getReadPointer (0);
    float largest = 0.0f;
    for (int i = 0; i < numSamples; ++i)
    {
        const float difference = std::abs (x[i] - y[i]);
        // One NaN makes the whole result infinite, because std::max (largest, NaN) returns largest
        // and would hide it.
        if (std::isnan (difference))
            return std::numeric_limits<float>::infinity();
        largest = std::max (largest, difference);
    }
    return largest;
}

juce::AudioBuffer<float> renderTestKick (BoomwrightProcessor& processor)
{
    juce::AudioBuffer<float> kick;
    processor.renderKick (kick, 1.0f);
    return kick;
}

juce::File getDefaultStateTestReportFile()
{
    return getTempFolder().getChildFile ("thudmill-statetest.txt");
}

juce::File getDefaultReembedReportFile()
{
    return getTempFolder().getChildFile ("thudmill-reembed.txt");
}

bool writeDeveloperReport (const juce::File& target, const juce::String& report)
{
    // A default-constructed File names no path, so nothing is written.
    if (target == juce::File())
        return false;
    juce::MemoryOutputStream text;
    // Writes the report as UTF-8 without a byte-order mark and turns every line ending into
    // "\r\n".
    if (! text.writeText (report, false, false, "\r\n"))
        return false;
    return writeFileAtomically (target, text.getData(), text.getDataSize());
}
