/*
 * Checks toBase64Text and fromBase64Text against the framework's Base64 encoder and decoder as the
 * reference: encoding must give the same text, decoding must accept and refuse the same inputs and
 * give the same bytes, and every byte value must survive a round trip.
 */
#include "Base64Text.h"
#include "JucePrinters.h"

#include <gtest/gtest.h>

namespace
{
juce::MemoryBlock randomBytes (juce::Random& random, size_t size)
{
    juce::MemoryBlock bytes (size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = (char) random.nextInt (256);
    return bytes;
}

TEST (Base64Text, EncodesExactlyAsTheFramework)
{
    juce::Random random (11);
    // Sizes 0 to 7 hit each remainder modulo 3 more than once, so every padding case is covered,
    // and 65537 adds a long input.
    for (size_t size : { 0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 100u, 65537u })
    {
        const auto bytes = randomBytes (random, size);
        EXPECT_EQ (toBase64Text (bytes.getData(), size), juce::Base64::toBase64 (bytes.getData(), size)) << size;
    }
}

TEST (Base64Text, RoundTripsEveryByte)
{
    juce::MemoryBlock bytes (256);
    for (int i = 0; i < 256; ++i)
        bytes[(size_t) i] = (char) i;

    juce::MemoryBlock decoded;
    ASSERT_TRUE (fromBase64Text (toBase64Text (bytes.getData(), bytes.getSize()), decoded));
    EXPECT_EQ (decoded, bytes);
}

// Accepts and refuses what the framework's decoder does, with the same bytes: hand-picked texts, then
// random texts from the alphabet, "=" and a few characters outside it.
void expectSameAsTheFramework (const juce::String& text)
{
    juce::MemoryOutputStream theirs;
    const bool theyAccept = juce::Base64::convertFromBase64 (theirs, text);

    juce::MemoryBlock ours;
    const bool weAccept = fromBase64Text (text, ours);

    // ASSERT stops the check on a disagreement, so bytes are compared only when both sides
    // accepted.
    ASSERT_EQ (weAccept, theyAccept) << text;
    if (weAccept)
    {
        EXPECT_EQ (ours, theirs.getMemoryBlock()) << text;
    }
}

TEST (Base64Text, DecodesExactlyAsTheFramework)
{
    for (const auto* text : { "", "QQ==", "QUI=", "QUJD", "QUJDRA==", "Q===", "=AAA", "A=AA", "QQ=A", "QQ", "QUJ",
                              "QUJD\n", "QU JD", "QUJ\xe2\x82\xac", "QUJD====", "////", "++++", "QQ==QUJD" })
        expectSameAsTheFramework (juce::String (juce::CharPointer_UTF8 (text)));

    // Four '=' raise the chance of padding in odd places; '-', '_', space and '.' lie outside the
    // alphabet.
    const juce::String characters ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/====-_ .");
    juce::Random random (5);
    for (int n = 0; n < 2000; ++n)
    {
        juce::String text;
        // Lengths run from 0 to 12, and the fixed seed replays the same 2000 texts on every run.
        const int length = random.nextInt (13);
        for (int i = 0; i < length; ++i)
            text += characters[random.nextInt (characters.length())];
        expectSameAsTheFramework (text);
    }
}
} // namespace
