/*
 * Tests a strict UTF-8 check, an XML parser that refuses text breaking its rules or bounds, and a
 * file reader built on it. Tables of named texts fix what the check and the parser accept or
 * refuse. Other tests compare the parser's tree with juce::parseXML, read back the framework's own
 * output, and check that a zero byte ends the text. Inputs that could hang or fill memory run
 * through runInLimitedChildProcess, whose exit code gives the outcome. The file tests share a
 * scratch folder made fresh by SetUp and removed by TearDown.
 */
#include "UntrustedXml.h"
#include "LimitedChildProcess.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <sys/stat.h>

namespace
{
// A named input and whether it must be accepted, used by both the UTF-8 table and the parser
// table.
struct TextCase
{
    const char* name;
    std::string text;
    bool accepted;
};

// Prints only the name, since some texts run to 200000 levels of nesting or hold bytes that are
// not valid UTF-8.
void PrintTo (const TextCase& c, std::ostream* os)
{
    *os << c.name;
}

// Builds depth nested elements, so nested (2) is <a><a></a></a>; the table takes 64 as within the
// depth bound and 65 as past it.
std::string nested (int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text;
}

// The tag name r counts along with the attributes, so withDistinctNames (3) is <r a0="1" a1="1"/>,
// with the three distinct names r, a0 and a1.
std::string withDistinctNames (int count)
{
    std::string text = "<r";
    for (int i = 0; i < count - 1; ++i)
        text += " a" + std::to_string (i) + "=\"1\"";
    return text + "/>";
}

// ---------------------------------------------------------------------------------------------
// UTF-8

class Utf8 : public ::testing::TestWithParam<TextCase>
{};

// Only the check's yes or no is compared; each case's name states the rule it meets or breaks.
TEST_P (Utf8, IsCheckedStrictly)
{
    const auto& text = GetParam().text;
    EXPECT_EQ (isValidUtf8 (text.data(), text.size()), GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P (
    Sequences, Utf8,
    ::testing::Values (
        TextCase { "Ascii", "<a b=\"c\"/>", true }, TextCase { "Empty", "", true },
        TextCase { "TwoThreeAndFourBytes", "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5", true },
        TextCase { "HighestCodePoint", "\xf4\x8f\xbf\xbf", true },
        TextCase { "EndsInsideATwoByteSequence", "<a/>\xc3", false },
        TextCase { "EndsInsideAFourByteSequence", "<a/>\xf0\x9f\x8e", false },
        TextCase { "StrayContinuationByte", "a\x80z", false }, TextCase { "LeadFollowedByAscii", "\xe2\x82z", false },
        TextCase { "OverlongSlash", "\xc0\xaf", false }, TextCase { "OverlongThreeBytes", "\xe0\x80\xaf", false },
        TextCase { "Surrogate", "\xed\xa0\x80", false }, TextCase { "AboveU10FFFF", "\xf4\x90\x80\x80", false },
        TextCase { "FiveByteLead", "\xf8\x88\x80\x80\x80", false }, TextCase { "ByteFF", "\xff", false }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// ---------------------------------------------------------------------------------------------
// What the parser takes

class ParsedXml : public ::testing::TestWithParam<TextCase>
{};

// The parser returns null for any text it refuses, so acceptance is read from the pointer alone.
TEST_P (ParsedXml, TakesWellFormedTextWithinTheLimitsOnly)
{
    const auto& text = GetParam().text;
    EXPECT_EQ (parseUntrustedXml (text.data(), text.size()) != nullptr, GetParam().accepted);
}

// A DOCTYPE is refused wherever it stands, with or without entities, and an undeclared entity is
// refused too; the depth and distinct-name bounds are each tried at the bound and one past it, and
// Depth200000 checks that a depth far past the bound is refused just as 65 is.
INSTANTIATE_TEST_SUITE_P (
    Texts, ParsedXml,
    ::testing::Values (
        TextCase {
            "DeclarationAndOneLine",
            R"(<?xml version="1.0" encoding="UTF-8"?> <S a="1" b='x&amp;y&#60;&#x3e;'><PARAM id="length" value="600"/></S>)",
            true },
        TextCase { "CommentsTextAndCdata", "<!-- c --><S>\r\n  text &lt; <![CDATA[<x>]]><?pi x?><!-- <a> --></S  >",
                   true },
        TextCase { "CommentAndInstructionAfterTheRoot", "<S/>\n<!-- c --><?pi?>\n", true },
        TextCase { "QuotesOfTheOtherKindInsideAValue", "<S a=\"it's\" b='say \"hi\"'/>", true },
        TextCase { "Depth64", nested (64), true }, TextCase { "Depth65", nested (65), false },
        TextCase { "Depth200000", nested (200000), false },
        TextCase { "DistinctNamesAtTheBound", withDistinctNames (maxXmlDistinctNames), true },
        TextCase { "OneDistinctNameTooMany", withDistinctNames (maxXmlDistinctNames + 1), false },
        TextCase { "DuplicateAttribute", "<S a=\"1\" a=\"2\"/>", false },
        TextCase { "Doctype", "<!DOCTYPE S><S/>", false },
        TextCase { "ExternalDoctype", "<!DOCTYPE S SYSTEM \"/dev/zero\"><S>&x;</S>", false },
        TextCase { "DoctypeWithEntities", "<!DOCTYPE S [<!ENTITY a \"&a;&a;\">]><S>&a;</S>", false },
        TextCase { "DoctypeInsideTheContent", "<S><!DOCTYPE x></S>", false },
        TextCase { "UndeclaredEntity", "<S>&foo;</S>", false },
        TextCase { "WhatFollowsTheRoot", "<S/><unclosed", false },
        TextCase { "CommentInsideATag", "<S <!-- /> -->>", false }, TextCase { "UnquotedAttribute", "<S a=1/>", false },
        TextCase { "AttributeWithoutValue", "<S a/>", false }, TextCase { "UnterminatedValue", "<S a=\"1/>", false },
        TextCase { "LessThanInAValue", "<S a=\"<\"/>", false },
        TextCase { "MismatchedEndTag", "<S><a></b></S>", false }, TextCase { "UnclosedRoot", "<S><a/>", false },
        TextCase { "UnterminatedComment", "<S><!-- </S>", false },
        TextCase { "UnterminatedCdata", "<S><![CDATA[ </S>", false }, TextCase { "GapAfterTheBracket", "< S/>", false },
        TextCase { "NameTheFrameworkDoesNotTake", "<S\xc3\xa9/>", false },
        TextCase { "AmpersandWithoutSemicolon", "<S>a & b; </S>", false },
        TextCase { "ReferenceToCharacterZero", "<S>&#0;</S>", false },
        TextCase { "ReferenceBeyondU10FFFF", "<S a=\"&#x110000;\"/>", false },
        TextCase { "ReferenceToASurrogate", "<S>&#55296;</S>", false },
        TextCase { "InvalidUtf8", "<S a=\"\xc3\"/>", false },
        TextCase { "NoElement", "<?xml version=\"1.0\"?>  ", false },
        TextCase { "TextBeforeTheRoot", "hello <S/>", false }, TextCase { "EndTagFirst", "</S>", false }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (UntrustedXml, ReadsTextAsTheFrameworksParserDoes)
{
    // Comments inside text are dropped, CDATA is a text element of its own, an instruction and white
    // space between elements leave nothing. The framework's parser is given a text it reads safely.
    const char text[] = "<S>\r\n  <a b=\"1\"/>\n  text &lt; <!-- c --> more <![CDATA[<x>]]><?pi x?><c/>  </S>";
    // sizeof - 1 leaves out the terminating zero the literal adds.
    const auto parsed = parseUntrustedXml (text, sizeof (text) - 1);
    ASSERT_NE (parsed, nullptr);
    const auto framework = juce::parseXML (juce::String (text));
    ASSERT_NE (framework, nullptr);
    // With false, attribute order counts in the comparison, and both trees are printed when they
    // differ.
    EXPECT_TRUE (parsed->isEquivalentTo (framework.get(), false)) << parsed->toString() << "\n"
                                                                  << framework->toString();
    // Four children: a, the text on both sides of the dropped comment, the CDATA text and c; a
    // holds no text while the root does.
    EXPECT_EQ (parsed->getNumChildElements(), 4);
    EXPECT_FALSE (holdsText (*parsed->getChildByName ("a")));
    EXPECT_TRUE (holdsText (*parsed));
}

// Each text is parsed in a child process under a memory bound of 256 MiB (256u << 20) and a
// further limit of 10, so a parse that never returns fails the test instead of stalling the run.
TEST (UntrustedXml, InstructionFollowedByTextParsesAtOnce)
{
    // The framework's parser never returns on these texts (so they are not in the table above).
    const auto outcome = testSupport::runInLimitedChildProcess (
        []
        {
            for (const std::string text : { "<S><?x?>y</S>", "<S>x<?x?>y</S>", "<PROPERTIES>x<?x?>y" })
            {
                const auto parsed = parseUntrustedXml (text.data(), text.size());
                // A text ending in '>' closes its root and must parse with its text kept, while
                // the unclosed PROPERTIES text must be refused; exit code 1 marks any mismatch.
                const bool closed = text.back() == '>';
                if ((parsed != nullptr) != closed || (closed && ! holdsText (*parsed)))
                    return 1;
            }
            return 0;
        },
        256u << 20, 10);
    EXPECT_TRUE (outcome.exitedWith (0)) << outcome.describe();
}

// The attribute value holds markup characters, both quotes, a tab, a new line and a non-ASCII
// character, which the writer must escape and the parser must read back unchanged, in both the
// default and the single-line format.
TEST (UntrustedXml, ParsesTheFrameworksOwnOutputBothWays)
{
    juce::XmlElement root ("BoomwrightState");
    root.setAttribute ("presetName", "Drums/<Sub> & \"Kick\" \xe2\x82\xac\tend\nline");
    auto* child = root.createNewChildElement ("envelopes")->createNewChildElement ("pitch");
    child->setAttribute ("kind", "pitch");
    child->createNewChildElement ("pt")->setAttribute ("t", 0.25);
    root.createNewChildElement ("note")->addTextElement ("a < b & c");

    for (const auto& format : { juce::XmlElement::TextFormat(), juce::XmlElement::TextFormat().singleLine() })
    {
        // The declaration is written in front; a file ends in a new line.
        const auto text = root.toString (format) + "\n";
        // getNumBytesAsUTF8 gives the length in bytes, which is what the parser takes, not the
        // length in characters.
        const auto parsed = parseUntrustedXml (text.toRawUTF8(), text.getNumBytesAsUTF8());
        ASSERT_NE (parsed, nullptr) << text;
        EXPECT_TRUE (parsed->isEquivalentTo (&root, false));
    }
}

TEST (UntrustedXml, TextEndsAtItsFirstZeroByte)
{
    // The embedded zero lies inside the given size, so the parser must stop at it and never reach
    // what follows.
    const char text[] = "<S a=\"1\"/>\0<this is never read";
    const auto parsed = parseUntrustedXml (text, sizeof (text) - 1);
    ASSERT_NE (parsed, nullptr);
    EXPECT_EQ (parsed->getIntAttribute ("a"), 1);

    // A zero inside the root leaves it open and the text is refused; a zero first leaves nothing
    // to parse, and a null pointer is refused whatever size comes with it.
    const char cutInsideTheRoot[] = "<S a=\"1\0\"/>";
    EXPECT_EQ (parseUntrustedXml (cutInsideTheRoot, sizeof (cutInsideTheRoot) - 1), nullptr);
    EXPECT_EQ (parseUntrustedXml ("\0<S/>", 5), nullptr);
    EXPECT_EQ (parseUntrustedXml (nullptr, 10), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Files

class UntrustedXmlFile : public ::testing::Test
{
protected:
    // The folder is deleted before it is made so files left by an earlier run cannot change a
    // test's outcome.
    void SetUp() override
    {
        folder = testSupport::getScratchFolder().getChildFile ("xmlFiles");
        folder.deleteRecursively();
        folder.createDirectory();
    }

    void TearDown() override { folder.deleteRecursively(); }

    // replaceWithData writes the bytes as given, so a file can hold invalid UTF-8 or a byte order
    // mark.
    juce::File write (const char* name, const juce::MemoryBlock& bytes) const
    {
        const auto file = folder.getChildFile (name);
        file.replaceWithData (bytes.getData(), bytes.getSize());
        return file;
    }

    // Wraps the string's bytes without a terminating zero.
    juce::File write (const char* name, const std::string& text) const
    {
        return write (name, juce::MemoryBlock (text.data(), text.size()));
    }

    juce::File folder;
};

// A declaration followed by CRLF lines and a leading byte order mark are both accepted.
TEST_F (UntrustedXmlFile, ReadsAPlainFileWithOrWithoutAByteOrderMark)
{
    const auto plain = parseUntrustedXmlFile (write ("plain.xml", "<?xml version=\"1.0\"?>\r\n\r\n<S a=\"1\"/>\r\n"));
    ASSERT_NE (plain, nullptr);
    EXPECT_EQ (plain->getTagName(), "S");

    const auto marked = parseUntrustedXmlFile (write ("marked.xml", "\xef\xbb\xbf<S a=\"2\"/>"));
    ASSERT_NE (marked, nullptr);
    EXPECT_EQ (marked->getIntAttribute ("a"), 2);
}

// Every file here must be refused: a named pipe, a link to /dev/zero, a file larger than
// maxXmlFileBytes, an external DOCTYPE, invalid UTF-8, the folder itself and a file that does not
// exist.
TEST_F (UntrustedXmlFile, RefusesWhatIsNotAPlainFileOfPlausibleSize)
{
    const auto pipe = folder.getChildFile ("pipe.xml");
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const auto toZero = folder.getChildFile ("zero.xml");
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (toZero, true));

    // Larger than the bound, but sparse: nothing is written to the disk.
    const auto huge = folder.getChildFile ("huge.xml");
    {
        juce::FileOutputStream out (huge);
        ASSERT_TRUE (out.openedOk());
        out.write ("<S/>", 4);
        // Seeking to maxXmlFileBytes + 1 and writing one byte gives a size of maxXmlFileBytes + 2
        // while only five bytes hold data.
        ASSERT_TRUE (out.setPosition (maxXmlFileBytes + 1));
        out.writeByte (' ');
    }
    ASSERT_GT (huge.getSize(), maxXmlFileBytes);

    const auto external = write ("external.xml", "<!DOCTYPE S SYSTEM \"/dev/zero\">\n<S>&a;</S>\n");
    const auto badUtf8 = write ("bad.xml", "<S a=\"\xc3\"/>");

    // A reader that opened the pipe would wait forever, one that followed /dev/zero would fill memory.
    const auto outcome = testSupport::runInLimitedChildProcess (
        [&]
        {
            // The child returns 1 on the first file that parses, so exit code 0 means all were
            // refused.
            for (const auto& file : { pipe, toZero, huge, external, badUtf8, folder, folder.getChildFile ("missing") })
                if (parseUntrustedXmlFile (file) != nullptr)
                    return 1;
            return 0;
        },
        256u << 20, 20);
    EXPECT_TRUE (outcome.exitedWith (0)) << outcome.describe();
}
} // namespace

// The framework's writer spells control characters as references XML 1.0 forbids; such a text still
// parses, each of them read as the replacement character, and every other reference as itself.
TEST (UntrustedXml, ControlCharactersTheFrameworkWritesReadAsReplacementCharacters)
{
    // The path holds characters 1 and 0x1f, which the single-line writer turns into references;
    // the assert on &#1; proves they were written that way before the read is checked.
    juce::XmlElement root ("BoomwrightState");
    root.setAttribute ("clickSamplePath", juce::String ("/clicks/kick") + juce::String::charToString (1) + "\x1f.wav");
    root.setAttribute ("presetName", "tab\tline\r\nend");
    root.createNewChildElement ("note")->addTextElement (juce::String ("a") + juce::String::charToString (0x0b));

    const auto text = root.toString (juce::XmlElement::TextFormat().singleLine());
    ASSERT_TRUE (text.contains ("&#1;")) << text;
    const auto parsed = parseUntrustedXml (text.toRawUTF8(), text.getNumBytesAsUTF8());
    ASSERT_NE (parsed, nullptr) << text;

    // Each control character reads as U+FFFD, so the two in the path give two replacements while
    // tab, CR and LF come back unchanged.
    const juce::String replacement = juce::String::charToString (0xfffd);
    EXPECT_EQ (parsed->getStringAttribute ("clickSamplePath"), "/clicks/kick" + replacement + replacement + ".wav");
    EXPECT_EQ (parsed->getStringAttribute ("presetName"), "tab\tline\r\nend");
    ASSERT_NE (parsed->getChildByName ("note"), nullptr);
    EXPECT_EQ (parsed->getChildByName ("note")->getAllSubText(), "a" + replacement);

    // Written by hand: the hexadecimal form and the two non-characters too.
    const char* byHand = "<a b=\"&#x1;A&#xFFFE;&#65535;&#x41;\"/>";
    // Hexadecimal and decimal forms both count: &#x41; reads as A, while &#x1;, &#xFFFE; and
    // &#65535; each read as U+FFFD.
    const auto xml = parseUntrustedXml (byHand, std::strlen (byHand));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("b"), replacement + "A" + replacement + replacement + "A");

    // References the parser refuses anyway (unterminated, beyond Unicode) are left to it.
    for (const auto* refused : { "<a b=\"&#1\"/>", "<a b=\"&#1114112;\"/>", "<a b=\"&#x;\"/>" })
        EXPECT_EQ (parseUntrustedXml (refused, std::strlen (refused)), nullptr) << refused;
}
