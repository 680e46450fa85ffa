/*
 * Encodes and decodes Base64 through raw pointers: encoding sizes the string once from the byte
 * count and fills it three bytes at a time, and decoding sizes the block for full groups, then
 * trims it to the bytes the padding left.
 */
#include "Base64Text.h"

juce::String toBase64Text (const void* data, size_t size)
{
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

    const auto* in = static_cast<const juce::uint8*> (data);
    // Four characters per started group of three bytes: 5 bytes give 4 * 2 = 8 characters, and no
    // bytes give an empty string.
    const size_t length = 4 * ((size + 2) / 3);

    // Written into the string's own buffer, which preallocateBytes makes unique (the framework fills
    // strings the same way); the terminating zero sets the length.
    juce::String text;
    text.preallocateBytes (length + 1);
    char* out = text.getCharPointer().getAddress();

    size_t i = 0;
    for (; i + 3 <= size; i += 3)
    {
        const juce::uint32 triple = ((juce::uint32) in[i] << 16) | ((juce::uint32) in[i + 1] << 8) | in[i + 2];
        *out++ = alphabet[(triple >> 18) & 63];
        *out++ = alphabet[(triple >> 12) & 63];
        *out++ = alphabet[(triple >> 6) & 63];
        *out++ = alphabet[triple & 63];
    }

    // One or two bytes remain: one gives two characters and "==", two give three characters and
    // one "=".
    if (i < size)
    {
        const bool two = i + 1 < size;
        const juce::uint32 triple = ((juce::uint32) in[i] << 16) | (two ? (juce::uint32) in[i + 1] << 8 : 0u);
        *out++ = alphabet[(triple >> 18) & 63];
        *out++ = alphabet[(triple >> 12) & 63];
        *out++ = two ? alphabet[(triple >> 6) & 63] : '=';
        *out++ = '=';
    }

    *out = 0;
    return text;
}

bool fromBase64Text (const juce::String& text, juce::MemoryBlock& bytes)
{
    // Values 0 to 63 are digits and both markers lie above them, so value < padding tests for a
    // digit.
    constexpr juce::uint8 padding = 64, invalid = 255;
    const auto valueOf = [] (juce::uint8 c) -> juce::uint8
    {
        if (c >= 'A' && c <= 'Z')
            return (juce::uint8) (c - 'A');
        if (c >= 'a' && c <= 'z')
            return (juce::uint8) (c - 'a' + 26);
        if (c >= '0' && c <= '9')
            return (juce::uint8) (c - '0' + 52);
        if (c == '+')
            return 62;
        if (c == '/')
            return 63;
        return c == '=' ? padding : invalid;
    };

    const auto* in = reinterpret_cast<const juce::uint8*> (text.toRawUTF8());
    const size_t length = text.getNumBytesAsUTF8();
    if (length % 4 != 0)
        return false;

    // Room for three bytes a group; padding makes the result shorter, so it is trimmed once all
    // groups are read.
    bytes.setSize (length / 4 * 3);
    auto* out = static_cast<juce::uint8*> (bytes.getData());
    size_t written = 0;

    for (size_t i = 0; i < length; i += 4)
    {
        juce::uint8 group[4];
        for (int k = 0; k < 4; ++k)
        {
            group[k] = valueOf (in[i + (size_t) k]);
            // "=" is refused in a group's first two places; in the last two it only ends that
            // group's bytes.
            if (group[k] == invalid || (group[k] == padding && k <= 1))
                return false;
        }

        out[written++] = (juce::uint8) ((group[0] << 2) | (group[1] >> 4));
        if (group[2] < padding)
        {
            out[written++] = (juce::uint8) ((group[1] << 4) | (group[2] >> 2));
            if (group[3] < padding)
                out[written++] = (juce::uint8) ((group[2] << 6) | group[3]);
        }
    }

    bytes.setSize (written);
    return true;
}
