#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// XML text from outside (a host's state block, a preset file, the settings file) is parsed by expat,
// a parser made for untrusted input, into the framework's element tree. The framework's own parser
// never sees it: it reads past the end of text cut inside a UTF-8 sequence, recurses once per nesting
// level, follows a DOCTYPE to files of its own choosing and loops forever on some texts. Pure
// functions; any thread.

// The deepest nesting of elements taken. The state tree itself is four levels deep.
inline constexpr int maxXmlNestingDepth = 64;

// The most distinct tag and attribute names taken. The state tree uses a few dozen; the framework
// pools every name for the life of the process, at a cost that grows with the square of their number.
inline constexpr int maxXmlDistinctNames = 1024;

// The largest preset file read. A preset holds at most one embedded click of 4 seconds: even at the
// highest sample rate the system reads (1 MHz), its Base64 FLAC stays well below this.
inline constexpr juce::int64 maxXmlFileBytes = 64 << 20;

// True when the bytes are well-formed UTF-8: no stray continuation byte, no overlong form, no
// surrogate, nothing above U+10FFFF and no sequence cut off at the end.
bool isValidUtf8 (const char* bytes, size_t numBytes);

// Parses numBytes of XML text, cut at its first zero byte, into an element tree. nullptr unless the
// text is valid UTF-8 and well-formed XML with one root element nested at most maxXmlNestingDepth
// deep, at most maxXmlDistinctNames distinct names, names of the characters the framework takes
// (letters, digits, "_-:.") and no DOCTYPE (so no entity is ever declared). Read as the framework's
// parser reads well-formed text: comments and processing instructions are dropped, text that is only
// white space too, and a CDATA section becomes a text element of its own. A character reference to a
// control character or U+FFFE/U+FFFF (XML 1.0 forbids them; the framework's writer makes them) reads as
// U+FFFD.
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const char* bytes, size_t numBytes);

// True when the element or one below it holds text (a text element, a CDATA section). A state holds
// none: its tree is made of elements and attributes only, and the framework's conversion to a value
// tree takes no text.
bool holdsText (const juce::XmlElement& xml);

// Reads an XML file and parses it with parseUntrustedXml. Only a regular file of at most maxBytes is
// opened (a named pipe would block the caller), and it is read a block at a time up to that bound.
// nullptr otherwise. Message thread.
std::unique_ptr<juce::XmlElement> parseUntrustedXmlFile (const juce::File& file,
                                                         juce::int64 maxBytes = maxXmlFileBytes);
