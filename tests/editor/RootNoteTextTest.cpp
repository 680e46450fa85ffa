// What the root readout shows and what may be typed into it.

#include "RootNoteText.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct ParseCase
{
    const char* typed;
    float note; // 0: nothing to tune to
};

void PrintTo (const ParseCase& c, std::ostream* os)
{
    *os << '"' << c.typed << '"';
}

class RootTextParsing : public ::testing::TestWithParam<ParseCase>
{};

float hzToNote (float hz)
{
    return 12.0f * std::log2 (hz / 440.0f) + 69.0f;
}
} // namespace

TEST_P (RootTextParsing, GivesTheNoteToTuneTo)
{
    const auto& c = GetParam();
    const auto note = parseRootText (c.typed);
    if (c.note == 0.0f)
    {
        EXPECT_FALSE (note.has_value()) << *note;
        return;
    }
    ASSERT_TRUE (note.has_value());
    EXPECT_NEAR (*note, c.note, 1.0e-4f);
}

INSTANTIATE_TEST_SUITE_P (NotesAndFrequencies, RootTextParsing,
                          ::testing::Values (
                              // Frequencies, with their cents.
                              ParseCase { "55", 33.0f }, ParseCase { "55 Hz", 33.0f }, ParseCase { "440hz", 69.0f },
                              ParseCase { "A440 Hz", 69.0f }, // the unit makes it a frequency; letters are dropped
                              ParseCase { "100", hzToNote (100.0f) }, ParseCase { "  110.5 HZ ", hzToNote (110.5f) },
                              ParseCase { "1e3", hzToNote (13.0f) },      // only digits and points are kept
                              ParseCase { "110.5.3", hzToNote (110.5f) }, // a second point ends the number
                              ParseCase { "10", 0.0f }, ParseCase { "-5", 0.0f }, ParseCase { "hz", 0.0f },
                              // Note names: middle C (MIDI 60) is C3.
                              ParseCase { "C3", 60.0f }, ParseCase { "c3", 60.0f }, ParseCase { "Db3", 61.0f },
                              ParseCase { "C#3", 61.0f }, ParseCase { "c#3", 61.0f }, ParseCase { "DB3", 61.0f },
                              ParseCase { "G#0", 32.0f }, ParseCase { "F1", 41.0f }, ParseCase { "A", 33.0f },
                              ParseCase { "Bb1", 46.0f }, ParseCase { "Gb2", 54.0f }, ParseCase { "Eb-1", 15.0f },
                              ParseCase { "C-1", 12.0f }, ParseCase { "C-2", 0.0f }, ParseCase { "B-3", 0.0f },
                              ParseCase { "C 1", 36.0f }, ParseCase { "Cb3", 24.0f },
                              ParseCase { "Fb3", 29.0f }, // unknown flats: C and F, octave 0
                              ParseCase { "E#3", 0.0f }, ParseCase { "B#3", 0.0f }, ParseCase { "H2", 0.0f },
                              ParseCase { "banana", 35.0f },     // B, and no octave number: B0
                              ParseCase { "A440", 5313.0f },     // an octave of 440
                              ParseCase { "C1  +12 ct", 36.0f }, // the readout's own form: the note without its cents
                              ParseCase { "C-99999999999999999999", 0.0f }, ParseCase { "", 0.0f },
                              ParseCase { "   ", 0.0f }, ParseCase { "#", 0.0f }, ParseCase { "?!", 0.0f }));

TEST (RootReadout, NamesTheNearestNoteAndTheCentsOffIt)
{
    const struct
    {
        float hz;
        const char* text;
    } table[] = {
        { 110.0f, "A1" },
        { 440.0f, "A3" },
        { 65.406392f, "C1" },
        { 65.406392f * 1.0069556f, "C1  +12 ct" },
        { 65.406392f / 1.0069556f, "C1  -12 ct" },
        { 50.0f, "G0  +35 ct" },
        { 0.0f, "  -38 ct" }, // below 1 Hz counts as 1 Hz: note -36.38 has no name
        { -20.0f, "  -38 ct" },
        { std::nanf (""), "  -38 ct" },
        { 13289.75f, "" },    // MIDI 128 has no name
        { 12543.854f, "G8" }, // MIDI 127
        { 8.175799f, "C-2" }, // MIDI 0
    };
    for (const auto& row : table)
        EXPECT_EQ (formatRootReadout (row.hz), row.text) << row.hz;
}

TEST (RootTextParsing, AHugeOctaveStaysAFiniteHighNote)
{
    // tuneToNote clamps it to the top of the pitch offset's range.
    const auto note = parseRootText ("C99999999999999999999");
    ASSERT_TRUE (note.has_value());
    EXPECT_TRUE (std::isfinite (*note));
    EXPECT_GT (*note, 1.0e12f);
}
