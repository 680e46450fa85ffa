#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// XML text from outside (a host's state block, a preset file) is checked before the framework's
// parser sees it. That parser reads past the end of text that stops inside a UTF-8 sequence,
// recurses once per nesting level (a deep enough text overflows the stack), and follows a DOCTYPE to
// files of its own choosing. Pure functions; any thread.

// The deepest nesting of elements taken. The state tree itself is four levels deep.
inline constexpr int maxXmlNestingDepth = 64;

// The most distinct tag and attribute names taken. The state tree uses a few dozen; the framework
// pools every name it parses, at a cost that grows with the square of their number.
inline constexpr int maxXmlDistinctNames = 1024;

// The largest preset file read. A preset holds at most one embedded click of 4 seconds: even at the
// highest sample rate the system reads (1 MHz), its Base64 FLAC stays well below this.
inline constexpr juce::int64 maxXmlFileBytes = 64 << 20;

// True when the bytes are well-formed UTF-8: no stray continuation byte, no overlong form, no
// surrogate, nothing above U+10FFFF and no sequence cut off at the end.
bool isValidUtf8 (const char* bytes, size_t numBytes);

// True when the text (numBytes long, no zero byte in it) is plain XML nested at most maxDepth
// elements deep, with at most maxXmlDistinctNames distinct names: an optional declaration, comments
// and processing instructions, then one root element whose start tags hold quoted attributes only,
// whose end tags match, and whose references are named ones or characters up to U+10FFFF. A DOCTYPE,
// or anything else the framework's parser might read otherwise than this check does, gives false.
// What follows the root is not read (the parser ignores it too).
bool isPlainShallowXml (const char* text, size_t numBytes, int maxDepth = maxXmlNestingDepth);

// Parses numBytes of XML text, cut at its first zero byte: checked with the two functions above, then
// parsed from a copy that ends in a zero. nullptr when a check fails or the text does not parse.
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const char* bytes, size_t numBytes);

// Reads an XML file and parses it as text with parseUntrustedXml; a leading UTF-8 byte-order mark is
// skipped. Only a regular file of at most maxXmlFileBytes is opened (a named pipe would block the
// caller), and it is read a block at a time up to that bound. nullptr otherwise. Message thread.
std::unique_ptr<juce::XmlElement> parseUntrustedXmlFile (const juce::File& file);
