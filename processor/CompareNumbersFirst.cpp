/*
 * Orders names by the number their digits form, then by the name itself.
 */
#include "CompareNumbersFirst.h"

#include <limits>

namespace
{
// Joins every digit in the name: "Kick 1a2" gives 12; the number is capped at int's maximum.
juce::int64 numberOfDigits (const juce::String& name)
{
    constexpr juce::int64 limit = std::numeric_limits<int>::max();

    juce::int64 number = 0;
    for (auto p = name.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c >= '0' && c <= '9')
            number = std::min (number * 10 + (c - '0'), limit);
    }
    return number;
}
} // namespace

bool compareNumbersFirst (const juce::String& a, const juce::String& b)
{
    const auto na = numberOfDigits (a);
    const auto nb = numberOfDigits (b);
    if (na != nb)
        return na < nb;
    return a.compare (b) < 0;
}
