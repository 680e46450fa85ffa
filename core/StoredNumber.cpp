#include "StoredNumber.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace
{
bool isSpace (char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
} // namespace

std::optional<double> readNumberText (std::string_view text)
{
    while (! text.empty() && isSpace (text.front()))
        text.remove_prefix (1);
    while (! text.empty() && isSpace (text.back()))
        text.remove_suffix (1);

    // from_chars takes a sign only as "-", and one sign only.
    if (! text.empty() && text.front() == '+')
    {
        text.remove_prefix (1);
        if (! text.empty() && (text.front() == '+' || text.front() == '-'))
            return std::nullopt;
    }

    // Decimal only, the C locale's decimal point whatever the process's locale; an overflow or an
    // underflow to zero is reported rather than rounded.
    double value = 0.0;
    const auto* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars (text.data(), end, value, std::chars_format::general);
    if (error != std::errc() || stop != end || ! std::isfinite (value))
        return std::nullopt;
    return value;
}

std::optional<double> readStoredNumber (const juce::var& stored)
{
    if (stored.isString())
    {
        const auto text = stored.toString();
        return readNumberText ({ text.toRawUTF8(), text.getNumBytesAsUTF8() });
    }

    if (stored.isInt() || stored.isInt64() || stored.isDouble() || stored.isBool())
    {
        const auto value = (double) stored;
        if (std::isfinite (value))
            return value;
    }
    return std::nullopt;
}
