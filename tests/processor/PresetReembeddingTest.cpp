// Re-embedding preset clicks: a folder with one preset of each kind, a preset whose source is gone,
// one whose source is no audio and a file that is no XML. Only the presets whose clicks came from a
// file are rewritten, and only once the rewritten preset has been heard to sound the same.

#include "AudioFileFixtures.h"
#include "JucePrinters.h"
#include "KickSignals.h"
#include "ParameterIDs.h"
#include "ProcessorTestSupport.h"
#include "ScratchFolder.h"
#include "SelfTests.h"
#include "StateKeys.h"
#include "UntrustedXml.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>

using namespace audioFileFixtures;

namespace
{
// Every path here lies in the shared scratch folder, so SetUp and TearDown can clear the whole set
// by deleting its two sub-folders.
juce::File scratch (const juce::String& path)
{
    return testSupport::getScratchFolder().getChildFile (path);
}

juce::File presets()
{
    return scratch ("presets");
}

// Creates the parent first so that sub-folder presets such as "Sub/User.bwpreset" can be written;
// a failed ASSERT here ends only this helper.
void writePreset (const juce::String& rel, juce::XmlElement& xml)
{
    const auto file = presets().getChildFile (rel);
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (xml.writeTo (file)) << rel;
}

// What a preset saved before clicks were embedded holds: the source reference alone.
void forgetEmbeddedAudio (juce::XmlElement& xml)
{
    xml.removeAttribute (StateKeys::clickData);
    xml.removeAttribute (StateKeys::clickScale);
    xml.removeAttribute (StateKeys::clickName);
}

// Uses EXPECT rather than ASSERT because the helper returns a value; if the load fails it records
// the failure and returns an empty block.
juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    EXPECT_TRUE (file.loadFileAsData (bytes)) << file.getFullPathName();
    return bytes;
}

// A fresh processor prepared at 48 kHz with 512-sample blocks, so that every preset, before and
// after the rewrite, is rendered under the same conditions.
juce::AudioBuffer<float> renderPreset (const juce::XmlElement& xml)
{
    BoomwrightProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    processor.applyStateXml (xml);
    return renderTestKick (processor);
}

class PresetReembedding : public processorTestSupport::UserFolders
{
protected:
    // Writes three sources (a 44.1 kHz click, a 1.2 s sweep kick at 48 kHz and a .wav holding
    // text), then saves presets from one processor whose state carries from each step into the
    // next.
    void SetUp() override
    {
        UserFolders::SetUp();
        presets().deleteRecursively();
        sources().deleteRecursively();

        userClick = sources().getChildFile ("snap.wav");
        writeAudioFile (userClick, 44100.0, { testClick (3000, 44100.0, 0.7f) });
        kick = sources().getChildFile ("sweep.wav");
        writeAudioFile (kick, 48000.0, { kickSignals::sample (kickSignals::SweepKick {}, 48000.0, 1.2) });
        notAudio = sources().getChildFile ("notes.wav");
        ASSERT_TRUE (notAudio.replaceWithText ("not audio"));

        BoomwrightProcessor maker;
        maker.setParameterPlain (ParameterIDs::outGain, -4.0f);

        auto builtIn = maker.createStateXml();
        writePreset ("Builtin.bwpreset", *builtIn);

        ASSERT_TRUE (maker.loadFactoryClick ("Click 4"));
        auto factory = maker.createStateXml();
        writePreset ("Factory.bwpreset", *factory);

        ASSERT_TRUE (maker.loadClickFile (userClick));
        auto embedded = maker.createStateXml();
        writePreset ("Embedded.bwpreset", *embedded);

        // Made after the click file was loaded, so once its embedded audio is removed its only
        // reference is the path to snap.wav; the scale and unknown key show what the rewrite keeps
        // and drops.
        auto user = maker.createStateXml();
        forgetEmbeddedAudio (*user);
        user->setAttribute (StateKeys::presetName, "Sub/User");
        user->setAttribute (StateKeys::guiScale, 1.25);
        user->setAttribute ("laterKey", "kept");
        writePreset ("Sub/User.bwpreset", *user);

        auto moved = maker.createStateXml();
        forgetEmbeddedAudio (*moved);
        moved->setAttribute (StateKeys::clickSamplePath, sources().getChildFile ("gone.wav").getFullPathName());
        writePreset ("Moved.bwpreset", *moved);

        // The same XML, now pointing at a file that exists but holds text, so reading it as audio
        // fails.
        moved->setAttribute (StateKeys::clickSamplePath, notAudio.getFullPathName());
        writePreset ("NotAudio.bwpreset", *moved);

        // importKick returns an empty string on success; the saved preset then keeps only the
        // reference to the kick file.
        AnalysisOptions options;
        ASSERT_EQ (maker.importKick (kick, options), "");
        auto imported = maker.createStateXml();
        forgetEmbeddedAudio (*imported);
        writePreset ("Imported.bwpreset", *imported);

        // Neither file is a working preset: the unclosed tag cannot parse, and the .txt has the
        // wrong extension, so it gets no line in the report.
        ASSERT_TRUE (presets().getChildFile ("broken.bwpreset").replaceWithText ("<BoomwrightState unclosed"));
        ASSERT_TRUE (presets().getChildFile ("readme.txt").replaceWithText ("not a preset"));
    }

    void TearDown() override
    {
        presets().deleteRecursively();
        sources().deleteRecursively();
        UserFolders::TearDown();
    }

    static juce::File sources() { return scratch ("sources"); }

    juce::File userClick, kick, notAudio;
};

// regex_match must match the whole line, so each pattern spells out the line from its indent to
// the size.
bool matches (const juce::String& line, const std::string& pattern)
{
    return std::regex_match (line.toStdString(), std::regex (pattern));
}
} // namespace

TEST_F (PresetReembedding, ReportsEveryPresetInPathOrderAndRewritesOnlyThoseWithAFileClick)
{
    std::map<juce::String, juce::MemoryBlock> before;
    std::map<juce::String, juce::AudioBuffer<float>> originalSound;
    // Records the bytes of every file and the sound of every file that parses, both keyed by path
    // relative to the folder.
    for (const auto& file : presets().findChildFiles (juce::File::findFiles, true))
    {
        before[file.getRelativePathFrom (presets())] = bytesOf (file);
        if (auto xml = parseUntrustedXmlFile (file))
            originalSound[file.getRelativePathFrom (presets())] = renderPreset (*xml);
    }

    const auto report = reembedPresetClicks (presets());
    ASSERT_TRUE (report.endsWith ("\n"));
    // The report ends in a newline; cutting it off first keeps fromLines from adding an empty
    // ninth entry.
    const auto lines = juce::StringArray::fromLines (report.upToLastOccurrenceOf ("\n", false, false));
    ASSERT_EQ (lines.size(), 8) << report;

    // Size in whole kilobytes by integer division, read from the rewritten file; for example 5000
    // bytes gives "4".
    const auto sizeOf = [] (const char* rel) { return std::to_string (presets().getChildFile (rel).getSize() / 1024); };
    // Path order ignores letter case: "broken" sorts before "Builtin", although 'B' comes before
    // 'b' in ASCII.
    EXPECT_EQ (lines[0], "  FAIL broken.bwpreset: geen geldige preset");
    EXPECT_EQ (lines[1], "  skip Builtin.bwpreset (ingebouwde click)");
    EXPECT_EQ (lines[2], "  skip Embedded.bwpreset (al ingebed)");
    EXPECT_EQ (lines[3], "  skip Factory.bwpreset (factory:Click 4)");
    // The imported kick may differ by a few millionths after the rewrite, while the user click
    // must match to six decimals.
    EXPECT_TRUE (matches (lines[4], R"(  ok   Imported\.bwpreset: click 'sweep \(top\)', max verschil 0\.000\d\d\d, )" +
                                        sizeOf ("Imported.bwpreset") + " kB"))
        << lines[4];
    EXPECT_EQ (lines[5], "  FAIL Moved.bwpreset: bronbestand ontbreekt: " +
                             sources().getChildFile ("gone.wav").getFullPathName());
    EXPECT_EQ (lines[6], "  FAIL NotAudio.bwpreset: audio niet ingebed");
    EXPECT_TRUE (matches (lines[7], "  ok   Sub/User\\.bwpreset: click 'snap', max verschil 0\\.000000, " +
                                        sizeOf ("Sub/User.bwpreset") + " kB"))
        << lines[7];

    // Every file but the two rewritten ones is byte for byte what it was.
    for (const auto& [rel, bytes] : before)
    {
        // Only the two presets reported as ok may have changed on disk.
        const bool rewritten = rel == "Imported.bwpreset" || rel == "Sub/User.bwpreset";
        EXPECT_TRUE (rewritten || bytesOf (presets().getChildFile (rel)) == bytes) << rel;
    }

    // The rewritten presets carry the click's audio and no source reference, sound as before without
    // their sources, and keep everything else.
    userClick.deleteFile();
    // With both sources deleted, the rewritten presets can only sound right from the audio they
    // carry.
    kick.deleteFile();
    for (const char* rel : { "Imported.bwpreset", "Sub/User.bwpreset" })
    {
        SCOPED_TRACE (rel);
        const auto file = presets().getChildFile (rel);
        EXPECT_TRUE (file.loadFileAsString().contains ("\r\n"));
        const auto xml = parseUntrustedXmlFile (file);
        ASSERT_NE (xml, nullptr);
        EXPECT_TRUE (xml->getStringAttribute (StateKeys::clickData).isNotEmpty());
        EXPECT_TRUE (xml->hasAttribute (StateKeys::clickName));
        EXPECT_FALSE (xml->hasAttribute (StateKeys::clickSamplePath));
        EXPECT_FALSE (xml->hasAttribute (StateKeys::importedTop));
        // The rewrite drops the import's top reference and the interface scale along with the
        // source path.
        EXPECT_FALSE (xml->hasAttribute (StateKeys::guiScale));
        EXPECT_LT (maxAbsDifference (renderPreset (*xml), originalSound[rel]), 0.001f);
    }

    const auto user = parseUntrustedXmlFile (presets().getChildFile ("Sub/User.bwpreset"));
    ASSERT_NE (user, nullptr);
    EXPECT_EQ (user->getStringAttribute ("laterKey"), "kept");
    EXPECT_EQ (user->getStringAttribute (StateKeys::presetName), "Sub/User");
    EXPECT_EQ (user->getStringAttribute (StateKeys::clickName), "snap");

    const auto imported = parseUntrustedXmlFile (presets().getChildFile ("Imported.bwpreset"));
    ASSERT_NE (imported, nullptr);
    // The import settings stay in the preset even though the file they came from is no longer
    // referenced.
    EXPECT_EQ (imported->getDoubleAttribute (StateKeys::importLP), 600.0) << "the import's settings stay";
}

// After one run both rewritten presets carry their audio, so a second run only skips them.
TEST_F (PresetReembedding, ASecondRunFindsNothingLeftToEmbed)
{
    reembedPresetClicks (presets());
    const auto report = reembedPresetClicks (presets());
    EXPECT_TRUE (report.contains ("  skip Imported.bwpreset (al ingebed)\n")) << report;
    EXPECT_TRUE (report.contains ("  skip Sub/User.bwpreset (al ingebed)\n")) << report;
}

// A folder holding no presets and a folder that does not exist both give an empty string, not a
// header or an error line.
TEST_F (PresetReembedding, AFolderWithoutPresetsGivesAnEmptyReport)
{
    EXPECT_EQ (reembedPresetClicks (sources()), "");
    EXPECT_EQ (reembedPresetClicks (scratch ("no such folder")), "");
}
