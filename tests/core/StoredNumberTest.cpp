/*
 * Checks that number text and stored values become a double only when the whole input reads as one
 * finite number, and otherwise give no value. One parameterised suite runs each text case through
 * both readNumberText and readStoredNumber, so the two readers must agree on every case. A second
 * test covers a var that holds an int, a 64-bit int, a double, a bool, an infinity, nothing at
 * all, or binary data.
 */
#include "StoredNumber.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace
{
// One text case; an expected of std::nullopt means the reader must reject the text rather than
// return a partial or wrapped value.
struct NumberCase
{
    const char* name;
    std::string text;
    std::optional<double> expected;
};

void PrintTo (const NumberCase& c, std::ostream* os)
{
    *os << c.name;
}

class NumberText : public ::testing::TestWithParam<NumberCase>
{};

TEST_P (NumberText, IsReadWholeOrNotAtAll)
{
    const auto& c = GetParam();
    EXPECT_EQ (readNumberText (c.text), c.expected);
    // The same text wrapped as a juce::String inside a var must give exactly what the plain text
    // reader gives.
    EXPECT_EQ (readStoredNumber (juce::var (juce::String (c.text))), c.expected);
}

// The last argument names each instance after its case, so a failure reports a name such as
// Overflow rather than an index.
INSTANTIATE_TEST_SUITE_P (
    Texts, NumberText,
    ::testing::Values (
        NumberCase { "Plain", "0.25", 0.25 }, NumberCase { "Negative", "-12", -12.0 },
        NumberCase { "WhatTheFrameworkWritesForAFloat", "0.300000011920928955078125", (double) 0.3f },
        NumberCase { "Exponent", "1.5e-05", 1.5e-05 }, NumberCase { "LeadingPlusAndSpace", " +2.5\n", 2.5 },
        NumberCase { "LargestDouble", "1.7976931348623157e308", 1.7976931348623157e308 },
        // The framework's reader accumulates this exponent in a signed int, which overflows.
        NumberCase { "ExponentBeyondAnInt", "1e9999999999", std::nullopt },
        // Wrapped around, that exponent would be 1: the framework's reader answers 10.
        NumberCase { "ExponentThatWrapsToOne", "1e4294967297", std::nullopt },
        NumberCase { "Overflow", "1e309", std::nullopt }, NumberCase { "UnderflowToZero", "1e-400", std::nullopt },
        NumberCase { "NotANumber", "nan", std::nullopt }, NumberCase { "Infinity", "-inf", std::nullopt },
        NumberCase { "Hexadecimal", "0x10", std::nullopt }, NumberCase { "TrailingText", "1.5abc", std::nullopt },
        NumberCase { "DecimalComma", "1,5", std::nullopt }, NumberCase { "TwoSigns", "+-1", std::nullopt },
        NumberCase { "Empty", "", std::nullopt }, NumberCase { "Space", "  ", std::nullopt }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (StoredNumber, TakesNumbersAsTheyAreAndNothingElse)
{
    EXPECT_EQ (readStoredNumber (juce::var (3)), 3.0);
    EXPECT_EQ (readStoredNumber (juce::var ((juce::int64) 1 << 40)), (double) ((juce::int64) 1 << 40));
    EXPECT_EQ (readStoredNumber (juce::var (-0.5)), -0.5);
    // A bool is taken as a number, so true reads as 1.
    EXPECT_EQ (readStoredNumber (juce::var (true)), 1.0);
    // An infinity held as a number is rejected, just as the text "-inf" is.
    EXPECT_EQ (readStoredNumber (juce::var (std::numeric_limits<double>::infinity())), std::nullopt);
    EXPECT_EQ (readStoredNumber (juce::var()), std::nullopt);
    // A memory block is not read as text, even when its bytes spell a number.
    EXPECT_EQ (readStoredNumber (juce::var (juce::MemoryBlock ("12", 2))), std::nullopt);
}
} // namespace
