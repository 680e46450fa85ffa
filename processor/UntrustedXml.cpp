#include "UntrustedXml.h"
#include "RegularFile.h"

#include <expat.h>

#include <cstring>
#include <limits>
#include <string>
#include <unordered_set>
#include <vector>

namespace
{
// The characters the framework takes into a name. expat takes more; a name the framework's element
// tree would not hold is refused rather than guessed at.
bool isFrameworkNameByte (unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == ':' || c == '.';
}

bool isFrameworkName (const XML_Char* name)
{
    if (*name == 0)
        return false;
    for (; *name != 0; ++name)
        if (! isFrameworkNameByte ((unsigned char) *name))
            return false;
    return true;
}

bool isXmlSpace (XML_Char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

juce::String fromUtf8 (const XML_Char* text, size_t numBytes)
{
    return juce::String (juce::CharPointer_UTF8 (text), juce::CharPointer_UTF8 (text + numBytes));
}

// Builds the element tree from expat's events. Each open element collects its finished children in a
// vector and takes them when it closes, since the element's own list appends by walking to its end.
class TreeBuilder
{
public:
    explicit TreeBuilder (XML_Parser parserIn) : parser (parserIn)
    {
        XML_SetUserData (parser, this);
        XML_SetElementHandler (parser, onStart, onEnd);
        XML_SetCharacterDataHandler (parser, onText);
        XML_SetCdataSectionHandler (parser, onCdataStart, onCdataEnd);
        XML_SetProcessingInstructionHandler (parser, onInstruction);

        // No document type, hence no entity declaration: nothing can point outside the text or
        // expand into more text than it holds.
        XML_SetStartDoctypeDeclHandler (parser, onDoctype);
        XML_SetEntityDeclHandler (parser, onEntityDecl);
        XML_SetParamEntityParsing (parser, XML_PARAM_ENTITY_PARSING_NEVER);
    }

    // The root element once the whole text has parsed; nullptr otherwise.
    std::unique_ptr<juce::XmlElement> parse (const char* bytes, size_t numBytes)
    {
        const auto status = XML_Parse (parser, bytes, (int) numBytes, XML_TRUE);
        if (status != XML_STATUS_OK || refused)
            return {};
        return std::move (root);
    }

private:
    struct OpenElement
    {
        std::unique_ptr<juce::XmlElement> element;
        std::vector<std::unique_ptr<juce::XmlElement>> children;
    };

    static TreeBuilder& from (void* userData) { return *static_cast<TreeBuilder*> (userData); }

    void refuse()
    {
        refused = true;
        XML_StopParser (parser, XML_FALSE);
    }

    bool noteName (const XML_Char* name)
    {
        if (! isFrameworkName (name))
            return false;
        if ((int) names.size() < maxXmlDistinctNames)
            names.emplace (name);
        else if (names.count (name) == 0)
            return false;
        return true;
    }

    // Text between two pieces of markup other than comments becomes a text element unless it is
    // all white space, as the framework's parser has it.
    void flushText()
    {
        if (! text.empty() && textHasContent && ! open.empty())
            open.back().children.push_back (std::unique_ptr<juce::XmlElement> (
                juce::XmlElement::createTextElement (fromUtf8 (text.data(), text.size()))));
        text.clear();
        textHasContent = false;
    }

    static void XMLCALL onStart (void* userData, const XML_Char* name, const XML_Char** attributes)
    {
        auto& self = from (userData);
        if (self.refused)
            return;
        if ((int) self.open.size() >= maxXmlNestingDepth || ! self.noteName (name))
            return self.refuse();
        self.flushText();

        auto element = std::make_unique<juce::XmlElement> (fromUtf8 (name, std::strlen (name)));
        for (auto** a = attributes; a[0] != nullptr; a += 2)
        {
            if (! self.noteName (a[0]))
                return self.refuse();
            element->setAttribute (juce::Identifier (a[0]), fromUtf8 (a[1], std::strlen (a[1])));
        }
        self.open.push_back ({ std::move (element), {} });
    }

    static void XMLCALL onEnd (void* userData, const XML_Char*)
    {
        auto& self = from (userData);
        if (self.refused || self.open.empty())
            return;
        self.flushText();

        auto finished = std::move (self.open.back());
        self.open.pop_back();
        for (auto child = finished.children.rbegin(); child != finished.children.rend(); ++child)
            finished.element->prependChildElement (child->release());

        if (self.open.empty())
            self.root = std::move (finished.element);
        else
            self.open.back().children.push_back (std::move (finished.element));
    }

    static void XMLCALL onText (void* userData, const XML_Char* chars, int length)
    {
        auto& self = from (userData);
        if (self.refused || length <= 0)
            return;
        self.text.append (chars, (size_t) length);
        if (! self.inCdata)
            for (int i = 0; i < length && ! self.textHasContent; ++i)
                self.textHasContent = ! isXmlSpace (chars[i]);
    }

    // A CDATA section is a text element of its own, even when empty.
    static void XMLCALL onCdataStart (void* userData)
    {
        auto& self = from (userData);
        if (self.refused)
            return;
        self.flushText();
        self.inCdata = true;
    }

    static void XMLCALL onCdataEnd (void* userData)
    {
        auto& self = from (userData);
        if (self.refused)
            return;
        self.textHasContent = true;
        self.flushText();
        self.inCdata = false;
    }

    // An instruction ends the text before it (a comment does not).
    static void XMLCALL onInstruction (void* userData, const XML_Char*, const XML_Char*)
    {
        auto& self = from (userData);
        if (! self.refused)
            self.flushText();
    }

    static void XMLCALL onDoctype (void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        from (userData).refuse();
    }

    static void XMLCALL onEntityDecl (void* userData, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                      const XML_Char*, const XML_Char*, const XML_Char*)
    {
        from (userData).refuse();
    }

    XML_Parser parser;
    bool refused = false;
    std::vector<OpenElement> open;
    std::unique_ptr<juce::XmlElement> root;
    std::string text;
    bool textHasContent = false;
    bool inCdata = false;
    std::unordered_set<std::string> names;
};

// The framework's writer spells control characters (a file name may hold one) and U+FFFE/U+FFFF as
// character references, which XML 1.0 forbids and expat refuses. So that every state the system wrote
// still loads, such a reference reads as U+FFFD, the replacement character. Returns false when the text
// holds none, leaving out untouched.
bool replaceForbiddenCharacterReferences (const char* bytes, size_t numBytes, std::string& out)
{
    const auto isForbidden = [] (juce::uint32 c)
    { return (c >= 1 && c <= 8) || c == 11 || c == 12 || (c >= 14 && c <= 31) || c == 0xfffe || c == 0xffff; };

    std::string copy;
    size_t copiedUpTo = 0;
    for (size_t i = 0; i + 1 < numBytes; ++i)
    {
        if (bytes[i] != '&' || bytes[i + 1] != '#')
            continue;

        // At most eight digits: longer references are beyond Unicode and left for the parser to refuse.
        const bool hex = i + 2 < numBytes && bytes[i + 2] == 'x';
        size_t end = i + (hex ? 3 : 2);
        juce::uint32 value = 0;
        const size_t firstDigit = end;
        for (; end < numBytes && end - firstDigit < 8; ++end)
        {
            const auto c = (unsigned char) bytes[end];
            if (c >= '0' && c <= '9')
                value = value * (hex ? 16u : 10u) + (c - '0');
            else if (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
                value = value * 16u + (juce::uint32) ((c | 0x20) - 'a' + 10);
            else
                break;
        }

        if (end == firstDigit || end >= numBytes || bytes[end] != ';' || ! isForbidden (value))
            continue;

        copy.append (bytes + copiedUpTo, i - copiedUpTo);
        copy.append ("&#xFFFD;");
        copiedUpTo = end + 1;
        i = end;
    }

    if (copiedUpTo == 0)
        return false;
    copy.append (bytes + copiedUpTo, numBytes - copiedUpTo);
    out = std::move (copy);
    return true;
}

struct ParserDeleter
{
    void operator() (XML_Parser parser) const { XML_ParserFree (parser); }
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

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const char* bytes, size_t numBytes)
{
    if (bytes == nullptr)
        return {};

    // The text ends at its first zero byte, as the framework's own reader of a state block has it.
    if (const auto* zero = static_cast<const char*> (std::memchr (bytes, 0, numBytes)))
        numBytes = (size_t) (zero - bytes);

    if (numBytes == 0 || numBytes > (size_t) std::numeric_limits<int>::max() || ! isValidUtf8 (bytes, numBytes))
        return {};

    // UTF-8 whatever the declaration says: the bytes were checked as such.
    const std::unique_ptr<std::remove_pointer_t<XML_Parser>, ParserDeleter> parser (XML_ParserCreate ("UTF-8"));
    if (parser == nullptr)
        return {};

    TreeBuilder builder (parser.get());
    std::string replaced;
    if (replaceForbiddenCharacterReferences (bytes, numBytes, replaced))
        return builder.parse (replaced.data(), replaced.size());
    return builder.parse (bytes, numBytes);
}

bool holdsText (const juce::XmlElement& xml)
{
    // The depth is bounded by the parser.
    for (auto* child : xml.getChildIterator())
        if (child->isTextElement() || holdsText (*child))
            return true;
    return false;
}

std::unique_ptr<juce::XmlElement> parseUntrustedXmlFile (const juce::File& file, juce::int64 maxBytes)
{
    if (! isRegularFile (file) || file.getSize() > maxBytes)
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
        if ((juce::int64) content.getSize() + read > maxBytes)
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
