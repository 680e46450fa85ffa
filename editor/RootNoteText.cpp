#include "RootNoteText.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
constexpr float a4Hz = 440.0f;
constexpr float a4Note = 69.0f;
constexpr float lowestTypedHz = 10.0f;                // a frequency must lie above this
constexpr int middleCOctave = 3;                      // MIDI note 60 reads C3
constexpr int octaveOfNoteZero = -2;                  // so MIDI note 0 reads C-2
constexpr std::int64_t octaveLimit = 1000000000000LL; // far beyond any note; keeps the sum exact and finite

const juce::StringArray& noteNameTable()
{
    static const juce::StringArray table { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    return table;
}

float noteOfFrequency (float hz)
{
    return 12.0f * std::log2 (hz / a4Hz) + a4Note;
}

// The integer at the start of text as the C library's atol reads it (leading blanks, a sign, digits),
// held within octaveLimit so that a long run of digits cannot overflow.
std::int64_t readLeadingInteger (const juce::String& text)
{
    auto p = text.getCharPointer();
    while (juce::CharacterFunctions::isWhitespace (*p))
        ++p;

    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = (p.getAndAdvance() == '-');

    std::int64_t value = 0;
    while (juce::CharacterFunctions::isDigit (*p))
        value = std::min (octaveLimit, value * 10 + (p.getAndAdvance() - '0'));

    return negative ? -value : value;
}

std::optional<float> parseFrequency (const juce::String& digits)
{
    // The leading number only: digits, a point and more digits; a second point ends it.
    const auto hz = (float) digits.getDoubleValue();
    if (! (hz > lowestTypedHz))
        return std::nullopt;
    return noteOfFrequency (hz);
}

std::optional<float> parseNoteName (const juce::String& text)
{
    // Only these five flats are known; Cb and Fb read as C and F followed by text that is no octave.
    auto s = text.toUpperCase();
    static const char* const flatsAndSharps[][2] = {
        { "DB", "C#" }, { "EB", "D#" }, { "GB", "F#" }, { "AB", "G#" }, { "BB", "A#" }
    };
    for (const auto& pair : flatsAndSharps)
        s = s.replace (pair[0], pair[1]);

    const int nameLength = (s.length() > 1 && s[1] == '#') ? 2 : 1;
    const int index = noteNameTable().indexOf (s.substring (0, nameLength));
    if (index < 0)
        return std::nullopt;

    const auto octave = readLeadingInteger (s.substring (nameLength));
    return (float) ((double) index + 12.0 * (double) (octave - octaveOfNoteZero));
}
} // namespace

std::optional<float> parseRootText (const juce::String& typed)
{
    const auto text = typed.trim();
    if (text.isEmpty())
        return std::nullopt;

    const auto digits = text.retainCharacters ("0123456789.");
    const bool isFrequency =
        text.containsIgnoreCase ("hz") || (digits.isNotEmpty() && ! juce::CharacterFunctions::isLetter (text[0]));

    const auto target = isFrequency ? parseFrequency (digits) : parseNoteName (text);
    if (! target.has_value() || ! (*target > 0.0f))
        return std::nullopt;
    return target;
}

juce::String formatRootReadout (float hz)
{
    // Below 1 Hz counts as 1 Hz; written so that a NaN does too.
    const float note = noteOfFrequency (hz >= 1.0f ? hz : 1.0f);
    const int nearest = juce::roundToInt (note);
    const int cents = juce::roundToInt ((note - (float) nearest) * 100.0f);

    auto text = juce::MidiMessage::getMidiNoteName (nearest, true, true, middleCOctave);
    if (cents != 0)
        text << "  " << (cents > 0 ? "+" : "") << cents << " ct";
    return text;
}
