/*
 * Checks how the processor writes its state into a host's memory block and how it treats blocks it
 * reads back. A saved block wraps one line of XML in the framework's framing: a four-byte magic, a
 * little-endian length word, the text, and a closing zero byte. textOf cuts the text back out of
 * such a block, and blockAround frames given text the same way. A refused, crafted or mangled
 * block must leave the processor as fingerprintOf saw it before the restore. Crafted and mangled
 * blocks are restored in a child process with memory and time limits, so a crash, hang or runaway
 * allocation fails only that test. A non-finite parameter value is saved and restored as the
 * parameter's default.
 */
#include "BoomwrightProcessor.h"
#include "LimitedChildProcess.h"
#include "ParameterIDs.h"
#include "ProcessorTestSupport.h"
#include "StateTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

using namespace stateTestSupport;

namespace
{
// Returns the block a host would receive if it saved now.
juce::MemoryBlock stateOf (BoomwrightProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

// Skips the 8 bytes of magic and length word and drops the closing zero byte, so the block must
// hold at least these 9 framing bytes.
std::string textOf (const juce::MemoryBlock& block)
{
    return std::string (static_cast<const char*> (block.getData()) + 8, block.getSize() - 9);
}

// A processor whose state differs from a new one's in parameters, curves and preset name.
void edit (BoomwrightProcessor& processor)
{
    processorTestSupport::setParameter (processor, ParameterIDs::outGain, -12.0f);
    processor.publishEnvelopes (makeEditedCurves());
    processor.presetName = "Edited";
}

// The parameterised suites below derive from this fixture as well, so they share the UserFolders
// setup.
class StateBlock : public processorTestSupport::UserFolders
{};

TEST_F (StateBlock, HasTheFrameworksLayout)
{
    BoomwrightProcessor processor;
    edit (processor);

    // Old content of the block is discarded, not appended to.
    juce::MemoryBlock block (5000, true);
    processor.getStateInformation (block);

    const auto* bytes = static_cast<const juce::uint8*> (block.getData());
    ASSERT_GT (block.getSize(), 9u);
    // The first four bytes must be the fixed magic, compared as raw bytes.
    EXPECT_EQ (std::memcmp (bytes, "\x56\x43\x32\x21", 4), 0);
    // The length word counts only the text: the total size minus 4 bytes of magic, 4 bytes of
    // length and 1 closing zero.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const auto text = textOf (block);
    EXPECT_EQ (text.find ('\0'), std::string::npos);
    // The whole XML sits on one line, which is why the root element follows the declaration after
    // a single space in the check below.
    EXPECT_EQ (text.find_first_of ("\r\n"), std::string::npos) << "one line";
    EXPECT_EQ (text.rfind (R"(<?xml version="1.0" encoding="UTF-8"?> <BoomwrightState )", 0), 0u) << text;

    const auto xml = juce::parseXML (juce::String (text));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("presetName"), "Edited");
    auto* envelopes = xml->getChildByName ("envelopes");
    ASSERT_NE (envelopes, nullptr);
    juce::StringArray curveNames;
    for (auto* curve : envelopes->getChildIterator())
        curveNames.add (curve->getTagName());
    // The curves are saved in this fixed order.
    EXPECT_EQ (curveNames.joinIntoString (","), "pitch,amp,clickAmp,dist,harm");
    // 27 PARAM elements plus the envelopes element make 28 children, so adding a parameter changes
    // this count.
    EXPECT_EQ (xml->getNumChildElements(), 28) << "27 parameters and the curves";
}

TEST_F (StateBlock, SavingLeavesTheLiveTreeAlone)
{
    // The curves and the preset name go into a copy: a host saving off the message thread must not
    // write into the tree the message thread works on.
    BoomwrightProcessor processor;
    edit (processor);
    // The saved block is thrown away, because only the effect on the live tree is checked.
    stateOf (processor);
    EXPECT_FALSE (processor.parameterTree.state.getChildWithName ("envelopes").isValid());
    EXPECT_FALSE (processor.parameterTree.state.hasProperty ("presetName"));

    // What was restored is there, and the next save writes the current curves over it.
    BoomwrightProcessor other;
    restore (other, stateOf (processor));
    // The curves published after the restore must be the ones the next save writes, so the saved
    // pitch curve has the 3 points of a default EnvelopeSet and not the edited points.
    other.publishEnvelopes (EnvelopeSet());
    const auto xml = other.createStateXml();
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getChildByName ("envelopes")->getChildByName ("pitch")->getNumChildElements(), 3);
}

// ---------------------------------------------------------------------------------------------
// Blocks that are refused change nothing, the counter included

struct RejectedBlock
{
    const char* name;
    // make derives each bad block from a real saved one, so each case changes only one thing about
    // an otherwise valid state.
    juce::MemoryBlock (*make) (const juce::MemoryBlock& valid);
};

void PrintTo (const RejectedBlock& c, std::ostream* os)
{
    *os << c.name;
}

class RejectedBlocks
    : public StateBlock
    , public ::testing::WithParamInterface<RejectedBlock>
{};

TEST_P (RejectedBlocks, ChangeNothing)
{
    BoomwrightProcessor source;
    edit (source);
    const auto block = GetParam().make (stateOf (source));

    BoomwrightProcessor processor;
    const auto before = fingerprintOf (processor);
    processor.setStateInformation (block.getData(), (int) block.getSize());
    // The fingerprint must match, and changeCounter must still be 0: a refused block may not even
    // count as a change.
    EXPECT_TRUE (fingerprintOf (processor) == before);
    EXPECT_EQ (processor.changeCounter.load(), 0);
}

// Overwrites four bytes at offset with word, least significant byte first, which is the order the
// length word is read in. For example, 0x80000000 writes 00 00 00 80.
juce::MemoryBlock withWord (const juce::MemoryBlock& valid, size_t offset, juce::uint32 word)
{
    auto block = valid;
    auto* bytes = static_cast<juce::uint8*> (block.getData()) + offset;
    for (int i = 0; i < 4; ++i)
        bytes[i] = (juce::uint8) (word >> (8 * i));
    return block;
}

// Each case breaks the block in one way: too short for a header, a wrong magic, a length word of
// zero or with its top bit set, text that is not XML, another root tag, text cut in half, or text
// that ends inside a multi-byte UTF-8 sequence.
INSTANTIATE_TEST_SUITE_P (
    Blocks, RejectedBlocks,
    ::testing::Values (
        RejectedBlock { "Empty", [] (const juce::MemoryBlock&) { return juce::MemoryBlock(); } },
        RejectedBlock { "EightBytes", [] (const juce::MemoryBlock& v) { return juce::MemoryBlock (v.getData(), 8); } },
        RejectedBlock { "WrongMagic", [] (const juce::MemoryBlock& v) { return withWord (v, 0, 0x21324357); } },
        RejectedBlock { "LengthZeroWithTextAfterIt", [] (const juce::MemoryBlock& v) { return withWord (v, 4, 0); } },
        RejectedBlock { "NegativeLength", [] (const juce::MemoryBlock& v) { return withWord (v, 4, 0x80000000u); } },
        RejectedBlock { "NotXml", [] (const juce::MemoryBlock&) { return blockAround ("this is not a state"); } },
        RejectedBlock { "ForeignRootTag",
                        [] (const juce::MemoryBlock& v)
                        {
                            auto text = textOf (v);
                            // The replacements have the same lengths, 16 and 18 characters, so the
                            // XML stays well-formed and only the root tag's name differs.
                            text.replace (text.find ("<BoomwrightState"), 16, "<BoomwrightStat3");
                            text.replace (text.rfind ("</BoomwrightState>"), 18, "</BoomwrightStat3>");
                            return blockAround (text);
                        } },
        RejectedBlock { "TextCutShort",
                        [] (const juce::MemoryBlock& v) { return juce::MemoryBlock (v.getData(), v.getSize() / 2); } },
        RejectedBlock { "TextEndsInsideAUtf8Sequence",
                        [] (const juce::MemoryBlock&) { return blockAround ("<BoomwrightState a=\"\xf0\x9f"); } }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// A length word far past the block's end is not refused; reading stops at the end of the block and
// the text still restores.
TEST_F (StateBlock, OverlongLengthWordIsCutAtTheBlocksEnd)
{
    BoomwrightProcessor source;
    edit (source);
    // 0x7fffffff is the largest positive 32-bit value, unlike the top-bit value refused above as
    // negative.
    auto block = withWord (stateOf (source), 4, 0x7fffffff);

    BoomwrightProcessor processor;
    restore (processor, block);
    EXPECT_EQ (processor.presetName, "Edited");

    // Nor does a missing zero byte matter.
    block.setSize (block.getSize() - 1);
    BoomwrightProcessor another;
    restore (another, block);
    EXPECT_EQ (another.presetName, "Edited");
}

// ---------------------------------------------------------------------------------------------
// Crafted blocks: bounded memory and time, no crash, no change

struct CraftedBlock
{
    const char* name;
    std::string text;
};

void PrintTo (const CraftedBlock& c, std::ostream* os)
{
    *os << c.name;
}

class CraftedBlocks
    : public StateBlock
    , public ::testing::WithParamInterface<CraftedBlock>
{};

// Runs the restore in a child process with limits of 256u << 20 on memory and 20 on time, so a
// stack overflow, unbounded growth or an endless loop shows as a bad exit. Exit code 0 means the
// restore finished and left the fingerprint unchanged.
TEST_P (CraftedBlocks, AreRefusedWithinBoundedMemoryAndTime)
{
    BoomwrightProcessor processor;
    const auto block = blockAround (GetParam().text);
    const auto before = fingerprintOf (processor);

    const auto outcome = testSupport::runInLimitedChildProcess (
        [&]
        {
            restore (processor, block);
            // The result comes back only as the child's exit code, because the child works on its
            // own copy of the processor.
            return fingerprintOf (processor) == before ? 0 : 1;
        },
        256u << 20, 20);
    EXPECT_TRUE (outcome.exitedWith (0)) << outcome.describe();
}

// Opens depth empty <a> elements inside the root and closes them in reverse order, so the text
// stays well-formed at any depth.
std::string deeplyNested (int depth)
{
    std::string text = "<BoomwrightState>";
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text + "</BoomwrightState>";
}

// Writes count attributes a0, a1, ... on the root, or count empty child elements e0, e1, ..., so
// that every name is different from all the others.
std::string manyDistinctNames (int count, bool asElements)
{
    juce::MemoryOutputStream text;
    text << "<BoomwrightState" << (asElements ? ">" : "");
    for (int i = 0; i < count; ++i)
        text << (asElements ? "<e" : " a") << i << (asElements ? "/>" : "=\"1\"");
    text << (asElements ? "</BoomwrightState>" : "/>");
    return text.toString().toStdString();
}

INSTANTIATE_TEST_SUITE_P (
    Texts, CraftedBlocks,
    ::testing::Values (
        // The framework's reader steps over the zero that ends this text and reads on past it.
        CraftedBlock { "EndsInsideAUtf8Sequence", "<BoomwrightState>\xc3" },
        // 600 KB: the framework's reader recurses once per level and overflows the stack.
        CraftedBlock { "Nested200000Deep", deeplyNested (200000) },
        CraftedBlock { "ExternalDoctype", "<!DOCTYPE BoomwrightState SYSTEM \"/dev/zero\"><BoomwrightState>&e;"
                                          "</BoomwrightState>" },
        CraftedBlock { "SelfReferencingEntity", "<!DOCTYPE BoomwrightState [<!ENTITY e \"&e;&e;\">]>"
                                                "<BoomwrightState presetName=\"&e;\"/>" },
        // Every distinct name enters one pool, at a cost that grows with the square of their number.
        CraftedBlock { "ThreeHundredThousandDistinctAttributes", manyDistinctNames (300000, false) },
        CraftedBlock { "ThreeHundredThousandDistinctElements", manyDistinctNames (300000, true) },
        // The framework's reader loops forever on an instruction followed by text. Well-formed, but a
        // state holds no text.
        CraftedBlock { "InstructionFollowedByText", "<BoomwrightState><?x?>y</BoomwrightState>" },
        CraftedBlock {
            "TextInsideAParameter",
            R"(<BoomwrightState presetName="x"><PARAM id="outGain" value="-3">y</PARAM></BoomwrightState>)" },
        // The framework's reader keeps both; the first would win.
        CraftedBlock { "DuplicateAttribute", R"(<BoomwrightState presetName="a" presetName="b"/>)" }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (StateBlock, MangledBlocksNeverCrash)
{
    // Seeded mutations of a real block with a locked curve: flipped bytes, cuts and lies in the length
    // word. Some may still restore; none may crash, hang or play non-finite audio.
    BoomwrightProcessor source;
    edit (source);
    const auto valid = stateOf (source);

    const auto outcome = testSupport::runInLimitedChildProcess (
        [&]
        {
            // A fixed seed makes every run try the same 300 mutations, so a failure can be
            // repeated.
            juce::Random random (20240611);
            BoomwrightProcessor processor;
            for (int round = 0; round < 300; ++round)
            {
                auto block = valid;
                auto* bytes = static_cast<juce::uint8*> (block.getData());
                // One to eight bytes anywhere in the block, the header included, are set to random
                // values.
                const int flips = 1 + random.nextInt (8);
                for (int i = 0; i < flips; ++i)
                    bytes[random.nextInt ((int) block.getSize())] = (juce::uint8) random.nextInt (256);
                // Every third round also passes a random size between 1 and the full size, which
                // cuts the block short.
                const auto size = round % 3 == 0 ? 1 + random.nextInt ((int) block.getSize()) : (int) block.getSize();
                // One processor takes all 300 blocks, so each block is applied over whatever the
                // earlier ones left behind instead of over a new processor.
                processor.setStateInformation (block.getData(), size);
            }
            // After all rounds the processor must still render 4800 finite samples.
            const auto out = renderKick (processor, 4800);
            for (float sample : out)
                if (! std::isfinite (sample))
                    return 1;
            return 0;
        },
        512u << 20, 60);
    EXPECT_TRUE (outcome.exitedWith (0)) << outcome.describe();
}

// ---------------------------------------------------------------------------------------------
// Non-finite parameter values

TEST_F (StateBlock, NonFiniteParameterIsSavedAsItsDefault)
{
    BoomwrightProcessor processor;
    processorTestSupport::setParameter (processor, ParameterIDs::outGain, -12.0f);
    // NaN is set directly as the normalised value, which skips the plain-value conversion that
    // setParameter goes through.
    processor.parameterTree.getParameter (ParameterIDs::length)
        ->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());

    const auto xml = processor.createStateXml();
    ASSERT_NE (xml, nullptr);
    // Returns the saved value text of a parameter, or "missing" when no PARAM has that id.
    auto valueOf = [&xml] (const char* id)
    {
        for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
            if (child->getStringAttribute ("id") == id)
                return child->getStringAttribute ("value");
        return juce::String ("missing");
    };
    // Exactly what a new processor saves for its default.
    BoomwrightProcessor fresh;
    const auto freshXml = fresh.createStateXml();
    for (auto* child : freshXml->getChildWithTagNameIterator ("PARAM"))
    {
        if (child->getStringAttribute ("id") == ParameterIDs::length)
        {
            EXPECT_EQ (valueOf (ParameterIDs::length), child->getStringAttribute ("value"));
        }
    }
    // 600 is the default Length that the saved text must parse back to, and outGain shows that
    // other parameters are still saved as they were set.
    EXPECT_NEAR (valueOf (ParameterIDs::length).getDoubleValue(), 600.0, 1.0e-3);
    EXPECT_EQ (valueOf (ParameterIDs::outGain).getDoubleValue(), -12.0);
}

TEST_F (StateBlock, StoredParameterThatIsNoFiniteFloatIsRestoredAsItsDefault)
{
    // "1e9999999999" overflows a signed int in the framework's number reader, which the framework's
    // restore would read it with; "1e4294967297" wraps around there to 10.
    const auto defaults = BoomwrightProcessor().getKickParams();
    // Each stored text must be rejected: NaN and the infinities, values beyond float range such as
    // 1e300 and -1e39, exponents that overflow the number reader, and a number followed by other
    // characters.
    for (const char* stored : { "nan", "inf", "-inf", "1e300", "-1e39", "1e9999999999", "1e4294967297", "12abc" })
    {
        SCOPED_TRACE (stored);
        BoomwrightProcessor processor;
        // Both parameters are moved off their defaults first, so finding the defaults afterwards
        // shows that the restore set them.
        processorTestSupport::setParameter (processor, ParameterIDs::outGain, -12.0f);
        processorTestSupport::setParameter (processor, ParameterIDs::length, 1200.0f);

        restore (processor, blockAround (std::string (R"(<BoomwrightState><PARAM id="length" value=")") + stored +
                                         R"("/><PARAM id="outGain" value=")" + stored + R"("/></BoomwrightState>)"));
        const auto k = processor.getKickParams();
        EXPECT_EQ (k.length, defaults.length);
        EXPECT_EQ (k.outGain, defaults.outGain);
        // lastLength must follow the restored Length as well, instead of keeping 1200.
        EXPECT_EQ (processor.lastLength, defaults.length);
    }
}
} // namespace
