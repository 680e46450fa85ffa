#include "UntrustedXml.h"
#include "RegularFile.h"

#include <cstring>
#include <limits>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace
{
// The framework's parser treats these ASCII characters as white space.
bool isSpace (unsigned char c)
{
    return c == ' ' || (c >= 9 && c <= 13);
}

// The ASCII characters the framework's parser takes into a name. A name with other characters is
// refused rather than guessed at.
bool isNameByte (unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == ':' || c == '.';
}

bool isHexDigit (unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A forward scan that never looks past its end.
class XmlScanner
{
public:
    XmlScanner (const char* textIn, size_t sizeIn) :
        text (reinterpret_cast<const unsigned char*> (textIn)), size (sizeIn)
    {}

    bool scanDocument (int maxDepth)
    {
        if (! skipMarkupOutsideElements())
            return false;

        if (! startsWith ("<") || startsWith ("<!") || startsWith ("</"))
            return false;

        // Start and end of each open element's name, innermost last.
        std::vector<std::pair<size_t, size_t>> open;
        open.reserve ((size_t) maxDepth);

        for (;;)
        {
            bool selfClosing = false;
            size_t nameStart = 0, nameEnd = 0;
            if (! scanStartTag (nameStart, nameEnd, selfClosing) || ! noteName (nameStart, nameEnd))
                return false;

            if (! selfClosing)
            {
                if ((int) open.size() >= maxDepth)
                    return false;
                open.emplace_back (nameStart, nameEnd);
            }

            if (open.empty())
                return true;

            // Content up to the next start tag, or end tags until the root closes.
            for (;;)
            {
                if (! scanContentUpToTag())
                    return false;

                if (! startsWith ("</"))
                    break;

                if (! scanEndTag (open.back()))
                    return false;
                open.pop_back();
                if (open.empty())
                    return true;
            }
        }
    }

private:
    bool atEnd() const { return pos >= size; }

    bool startsWith (const char* literal) const
    {
        const auto n = std::strlen (literal);
        return size - pos >= n && std::memcmp (text + pos, literal, n) == 0;
    }

    // Moves past the next occurrence of literal; false when there is none.
    bool skipPast (const char* literal)
    {
        const auto n = std::strlen (literal);
        for (; size - pos >= n; ++pos)
        {
            if (std::memcmp (text + pos, literal, n) == 0)
            {
                pos += n;
                return true;
            }
        }
        return false;
    }

    void skipSpace()
    {
        while (! atEnd() && isSpace (text[pos]))
            ++pos;
    }

    bool scanName()
    {
        const auto start = pos;
        while (! atEnd() && isNameByte (text[pos]))
            ++pos;
        return pos > start;
    }

    // The framework keeps every tag and attribute name in one sorted pool for the life of the process
    // and inserts each new one in place, so many distinct names cost the square of their number.
    bool noteName (size_t start, size_t end)
    {
        names.emplace (reinterpret_cast<const char*> (text + start), end - start);
        return (int) names.size() <= maxXmlDistinctNames;
    }

    enum class Section
    {
        absent,
        skipped,
        unterminated
    };

    // Skips a section that starts here with `open` and ends after `close`.
    Section skipSection (const char* open, const char* close)
    {
        if (! startsWith (open))
            return Section::absent;
        pos += std::strlen (open);
        return skipPast (close) ? Section::skipped : Section::unterminated;
    }

    // A comment or a processing instruction (the declaration among them).
    Section skipCommentOrInstruction()
    {
        const auto comment = skipSection ("<!--", "-->");
        return comment != Section::absent ? comment : skipSection ("<?", "?>");
    }

    // White space, comments and processing instructions before the root.
    bool skipMarkupOutsideElements()
    {
        for (;;)
        {
            skipSpace();
            const auto section = skipCommentOrInstruction();
            if (section != Section::skipped)
                return section == Section::absent;
        }
    }

    // At "&": a named reference, or a character reference the framework turns into one character.
    bool scanReference()
    {
        ++pos;
        if (! atEnd() && text[pos] == '#')
        {
            ++pos;
            const bool hex = ! atEnd() && (text[pos] == 'x' || text[pos] == 'X');
            if (hex)
                ++pos;

            juce::uint32 code = 0;
            int digits = 0;
            for (; ! atEnd() && digits < 8; ++pos, ++digits)
            {
                const auto c = text[pos];
                if (hex && isHexDigit (c))
                    code = code * 16 + (juce::uint32) juce::CharacterFunctions::getHexDigitValue (c);
                else if (! hex && c >= '0' && c <= '9')
                    code = code * 10 + (juce::uint32) (c - '0');
                else
                    break;
            }

            if (digits == 0 || digits > (hex ? 6 : 7) || code == 0 || code > 0x10ffff ||
                (code >= 0xd800 && code <= 0xdfff))
                return false;
        }
        else if (! scanName())
        {
            return false;
        }

        if (atEnd() || text[pos] != ';')
            return false;
        ++pos;
        return true;
    }

    // At "<" of a start tag: its name, then quoted attributes, then ">" or "/>".
    bool scanStartTag (size_t& nameStart, size_t& nameEnd, bool& selfClosing)
    {
        ++pos;
        nameStart = pos;
        if (! scanName())
            return false;
        nameEnd = pos;

        for (;;)
        {
            skipSpace();
            if (startsWith ("/>"))
            {
                pos += 2;
                selfClosing = true;
                return true;
            }
            if (startsWith (">"))
            {
                ++pos;
                selfClosing = false;
                return true;
            }

            const auto attributeStart = pos;
            if (! scanName() || ! noteName (attributeStart, pos))
                return false;
            skipSpace();
            if (! startsWith ("="))
                return false;
            ++pos;
            skipSpace();
            if (atEnd() || (text[pos] != '"' && text[pos] != '\''))
                return false;

            const auto quote = text[pos++];
            for (;;)
            {
                if (atEnd())
                    return false;
                const auto c = text[pos];
                if (c == quote)
                {
                    ++pos;
                    break;
                }
                if (c == '&')
                {
                    if (! scanReference())
                        return false;
                }
                else
                {
                    ++pos;
                }
            }
        }
    }

    // At "</": the name of the innermost open element, optional white space and ">".
    bool scanEndTag (std::pair<size_t, size_t> openName)
    {
        pos += 2;
        const auto start = pos;
        if (! scanName())
            return false;

        const auto length = openName.second - openName.first;
        if (pos - start != length || std::memcmp (text + start, text + openName.first, length) != 0)
            return false;

        skipSpace();
        if (! startsWith (">"))
            return false;
        ++pos;
        return true;
    }

    // Text, references, comments, processing instructions and CDATA sections up to the next start or
    // end tag, which is left unread.
    bool scanContentUpToTag()
    {
        for (;;)
        {
            if (atEnd())
                return false;

            const auto c = text[pos];
            if (c == '&')
            {
                if (! scanReference())
                    return false;
                continue;
            }
            if (c != '<')
            {
                ++pos;
                continue;
            }

            auto section = skipCommentOrInstruction();
            if (section == Section::absent)
                section = skipSection ("<![CDATA[", "]]>");
            if (section == Section::unterminated)
                return false;
            // Any other markup declaration (a DOCTYPE above all) is refused; a tag ends the content.
            if (section == Section::absent)
                return ! startsWith ("<!");
        }
    }

    const unsigned char* text;
    size_t size;
    size_t pos = 0;
    std::unordered_set<std::string_view> names;
};
} // namespace

bool isValidUtf8 (const char* bytes, size_t numBytes)
{
    const auto* s = reinterpret_cast<const unsigned char*> (bytes);
    size_t i = 0;

    while (i < numBytes)
    {
        const auto lead = s[i];
        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        size_t extra = 0;
        juce::uint32 code = 0, smallest = 0;
        if (lead >= 0xc2 && lead <= 0xdf)
        {
            extra = 1;
            code = lead & 0x1fu;
            smallest = 0x80;
        }
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            extra = 2;
            code = lead & 0x0fu;
            smallest = 0x800;
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            extra = 3;
            code = lead & 0x07u;
            smallest = 0x10000;
        }
        else
        {
            return false; // a continuation byte, an overlong two-byte lead or beyond U+10FFFF
        }

        if (numBytes - i - 1 < extra)
            return false;

        for (size_t k = 1; k <= extra; ++k)
        {
            const auto next = s[i + k];
            if ((next & 0xc0u) != 0x80u)
                return false;
            code = (code << 6) | (next & 0x3fu);
        }

        if (code < smallest || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
            return false;

        i += extra + 1;
    }
    return true;
}

bool isPlainShallowXml (const char* text, size_t numBytes, int maxDepth)
{
    if (maxDepth < 1)
        return false;
    XmlScanner scanner (text, numBytes);
    return scanner.scanDocument (maxDepth);
}

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const char* bytes, size_t numBytes)
{
    if (bytes == nullptr)
        return {};

    // The text ends at its first zero byte, as it would for the framework's string.
    if (const auto* zero = static_cast<const char*> (std::memchr (bytes, 0, numBytes)))
        numBytes = (size_t) (zero - bytes);

    if (numBytes == 0 || numBytes > (size_t) std::numeric_limits<int>::max() || ! isValidUtf8 (bytes, numBytes) ||
        ! isPlainShallowXml (bytes, numBytes))
        return {};

    // The framework's string is the copy that ends in a zero.
    return juce::parseXML (juce::String::fromUTF8 (bytes, (int) numBytes));
}

std::unique_ptr<juce::XmlElement> parseUntrustedXmlFile (const juce::File& file)
{
    if (! isRegularFile (file) || file.getSize() > maxXmlFileBytes)
        return {};

    juce::FileInputStream stream (file);
    if (! stream.openedOk())
        return {};

    // The size may have changed since it was asked for: the bound holds for what is read.
    juce::MemoryBlock content;
    constexpr size_t blockBytes = 1 << 16;
    juce::HeapBlock<char> block (blockBytes);
    for (;;)
    {
        const auto read = stream.read (block.get(), (int) blockBytes);
        if (read <= 0)
            break;
        if ((juce::int64) content.getSize() + read > maxXmlFileBytes)
            return {};
        content.append (block.get(), (size_t) read);
    }

    const auto* text = static_cast<const char*> (content.getData());
    auto size = content.getSize();
    if (size >= 3 && std::memcmp (text, "\xef\xbb\xbf", 3) == 0)
    {
        text += 3;
        size -= 3;
    }
    return parseUntrustedXml (text, size);
}
