// The editor's settings file: where it lies, what it holds and how it is read and written.

#include "EditorSettings.h"
#include "LimitedChildProcess.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <juce_data_structures/juce_data_structures.h>

namespace
{
class EditorSettings : public ::testing::Test
{
protected:
    void SetUp() override { folder().deleteRecursively(); }
    void TearDown() override { folder().deleteRecursively(); }

    static juce::File folder() { return getSettingsFile().getParentDirectory(); }

    static void writeFile (const juce::String& text)
    {
        ASSERT_TRUE (folder().createDirectory());
        ASSERT_TRUE (getSettingsFile().replaceWithText (text));
    }
};
} // namespace

TEST_F (EditorSettings, LiesInTheMakersFolderOfTheUsersApplicationData)
{
    const auto file = getSettingsFile();
    EXPECT_EQ (file.getFileName(), "Thudmill.settings");
    EXPECT_EQ (file.getParentDirectory().getFileName(), "Velmora Audio");
    EXPECT_TRUE (file.isAChildOf (testSupport::getScratchFolder()));
}

TEST_F (EditorSettings, WritesTheFrameworksPropertiesFormatAndReadsItBack)
{
    EXPECT_FALSE (readSettingsScale().has_value());
    EXPECT_FALSE (getSettingsFile().exists()) << "reading never creates the file";

    writeSettingsScale (1.25);
    const auto xml = juce::parseXML (getSettingsFile().loadFileAsString());
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("PROPERTIES"));
    ASSERT_EQ (xml->getNumChildElements(), 1);
    const auto* value = xml->getChildElement (0);
    EXPECT_TRUE (value->hasTagName ("VALUE"));
    EXPECT_EQ (value->getStringAttribute ("name"), "guiScale");
    EXPECT_EQ (value->getStringAttribute ("val"), "1.25");
    EXPECT_EQ (readSettingsScale(), 1.25);

    // The framework's own reader agrees.
    juce::PropertiesFile::Options options;
    juce::PropertiesFile framework (getSettingsFile(), options);
    EXPECT_EQ (framework.getDoubleValue ("guiScale", 1.0), 1.25);
}

TEST_F (EditorSettings, KeepsOtherKeysAndWritesOnlyWhenTheValueChanges)
{
    writeFile ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"other\" val=\"kept\"/>\n"
               "  <VALUE name=\"guiScale\" val=\"0.75\"/>\n  <VALUE name=\"GUISCALE\" val=\"9\"/>\n</PROPERTIES>\n");
    EXPECT_EQ (readSettingsScale(), 0.75) << "key names are compared with letter case";

    writeSettingsScale (1.5);
    const auto xml = juce::parseXML (getSettingsFile().loadFileAsString());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getNumChildElements(), 3);
    EXPECT_EQ (xml->getChildElement (0)->getStringAttribute ("val"), "kept");
    EXPECT_EQ (xml->getChildElement (1)->getStringAttribute ("val"), "1.5");
    EXPECT_EQ (xml->getChildElement (2)->getStringAttribute ("val"), "9");

    // The same value again leaves the file untouched.
    const auto stamp = juce::Time (2001, 0, 1, 0, 0);
    ASSERT_TRUE (getSettingsFile().setLastModificationTime (stamp));
    writeSettingsScale (1.5);
    EXPECT_EQ (getSettingsFile().getLastModificationTime(), stamp);
}

TEST_F (EditorSettings, AnswersNothingForFilesWithoutAUsableScale)
{
    const char* files[] = {
        "",
        "not xml at all",
        "<OTHER><VALUE name=\"guiScale\" val=\"1.25\"/></OTHER>",
        "<PROPERTIES><VALUE name=\"other\" val=\"1.25\"/></PROPERTIES>",
        "<PROPERTIES><VALUE name=\"guiScale\" val=\"nan\"/></PROPERTIES>",
        "<PROPERTIES><VALUE name=\"guiScale\" val=\"inf\"/></PROPERTIES>",
        "<PROPERTIES><VALUE name=\"guiScale\" val=\"-inf\"/></PROPERTIES>",
        "<PROPERTIES><VALUE name=\"guiScale\" val=\"1e4294967297\"/></PROPERTIES>",
        "<PROPERTIES><VALUE name=\"guiScale\" val=\"1.25\" name=\"other\"/></PROPERTIES>",
    };
    for (const auto* text : files)
    {
        writeFile (text);
        EXPECT_FALSE (readSettingsScale().has_value()) << text;
    }

    // A file that is not a settings file is replaced by one that holds the scale.
    writeFile ("not xml at all");
    writeSettingsScale (0.5);
    EXPECT_EQ (readSettingsScale(), 0.5);
}

TEST_F (EditorSettings, NeverPullsInOtherFiles)
{
    // A document type naming a file beside it, which defines the entity that the value uses: the
    // settings are parsed from their text, so the other file is never opened.
    writeFile ("<?xml version=\"1.0\"?>\n<!DOCTYPE PROPERTIES SYSTEM \"scale.dtd\">\n"
               "<PROPERTIES><VALUE name=\"guiScale\" val=\"&scale;\"/></PROPERTIES>\n");
    ASSERT_TRUE (folder().getChildFile ("scale.dtd").replaceWithText ("<!ENTITY scale \"1.25\">"));
    EXPECT_NE (readSettingsScale(), 1.25);

    // The framework's reader, which parses from the file, follows the document type.
    juce::PropertiesFile framework (getSettingsFile(), juce::PropertiesFile::Options());
    EXPECT_EQ (framework.getDoubleValue ("guiScale", 1.0), 1.25);
}

TEST_F (EditorSettings, RefusesHugeFiles)
{
    juce::String big ("<PROPERTIES><VALUE name=\"guiScale\" val=\"1.25\"/>");
    big << juce::String::repeatedString ("<VALUE name=\"padding\" val=\"x\"/>", 40000) << "</PROPERTIES>";
    writeFile (big);
    EXPECT_FALSE (readSettingsScale().has_value());
}

TEST_F (EditorSettings, CraftedFilesAnswerNothingAtOnce)
{
    // The framework's parser never returns on the first, and reads past the end of the others' text.
    const std::string files[] = {
        "<PROPERTIES>x<?x?>y",
        "<PROPERTIES><VALUE name=\"guiScale\" val=\"1.25\"/></PROPERTIES>\xc3",
        "<PROPERTIES><VALUE name=\"other\" val=\"\xff\"/><VALUE name=\"guiScale\" val=\"1.25\"/></PROPERTIES>",
    };
    for (const auto& text : files)
    {
        ASSERT_TRUE (folder().createDirectory());
        ASSERT_TRUE (getSettingsFile().replaceWithData (text.data(), text.size()));
        const auto outcome = testSupport::runInLimitedChildProcess (
            [] { return readSettingsScale().has_value() ? 1 : 0; }, 256u << 20, 10);
        EXPECT_TRUE (outcome.exitedWith (0)) << text << ": " << outcome.describe();
    }
}
