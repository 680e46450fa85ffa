// The developer hooks of the environment: the self-tests and their report files, an import, a preset
// and a pitch offset, each on the window's second tick and in their order.

#include "BoomwrightEditorTestSupport.h"
#include "ParameterIDs.h"
#include "ScratchFolder.h"
#include "SelfTests.h"
#include "StateKeys.h"
#include "processor/KickSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <vector>

using namespace editorTestSupport;

namespace
{
// Resolves a path inside the shared scratch folder.
juce::File scratch (const juce::String& path)
{
    return testSupport::getScratchFolder().getChildFile (path);
}

// Writes a mono 24-bit WAV, first creating the parent folder and deleting any old file.
void writeWav (const juce::File& file, double sampleRate, const std::vector<float>& samples)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    // ASSERT in a void function returns early, so no writer is made for a stream that failed to
    // open.
    ASSERT_TRUE (stream->openedOk()) << file.getFullPathName();
    std::unique_ptr<juce::AudioFormatWriter> writer (
        juce::WavAudioFormat().createWriterFor (stream.get(), sampleRate, 1, 24, {}, 0));
    ASSERT_NE (writer, nullptr);
    // release comes only after the writer exists. If createWriterFor failed, the ASSERT above has
    // returned and unique_ptr still deletes the stream.
    stream.release(); // the writer owns it now
    const float* channels[] = { samples.data() };
    ASSERT_TRUE (writer->writeFromFloatArrays (channels, 1, (int) samples.size()));
}

// A synthesised kick (falling sine, decay, a few ms of noise) of 1.2 s at 48 kHz.
juce::File writeKick()
{
    const auto file = scratch ("sources/kick.wav");
    // 1.2 s at 48 kHz is 57600 samples.
    writeWav (file, 48000.0, kickSignals::sample (kickSignals::SweepKick {}, 48000.0, 1.2));
    return file;
}

// The lines of a report file, after checking that it is UTF-8 without a byte-order mark and that
// every line ends "\r\n".
juce::StringArray reportLines (const juce::File& file)
{
    // Returns an empty array, after recording a failure, when the file cannot be read.
    juce::MemoryBlock bytes;
    if (! file.loadFileAsData (bytes))
    {
        ADD_FAILURE() << "no report at " << file.getFullPathName();
        return {};
    }
    const juce::String text = juce::String::fromUTF8 ((const char*) bytes.getData(), (int) bytes.getSize());
    // Checks the first three bytes of the raw data, not the decoded text.
    EXPECT_FALSE (bytes.getSize() >= 3 && bytes[0] == (char) 0xef && bytes[1] == (char) 0xbb && bytes[2] == (char) 0xbf)
        << "byte-order mark";
    EXPECT_TRUE (text.endsWith ("\r\n")) << text;
    // Removing every "\r" leaves length minus the number of "\r". Removing every "\n" leaves
    // length minus the number of "\n". The two match only when the counts of "\r" and "\n" are
    // equal.
    EXPECT_EQ (text.removeCharacters ("\r").length(), text.length() - text.retainCharacters ("\n").length())
        << "a line break that is not \\r\\n";

    juce::StringArray lines;
    // Cutting at the last "\r\n" avoids an empty final token. The "\r" left at the end of each
    // line is then trimmed.
    lines.addTokens (text.upToLastOccurrenceOf ("\r\n", false, false), "\n", {});
    for (auto& line : lines)
        line = line.trimCharactersAtEnd ("\r");
    return lines;
}

bool matches (const juce::String& line, const char* pattern)
{
    // regex_match must match the whole line, so a pattern cannot pass on a part of it.
    return std::regex_match (line.toStdString(), std::regex (pattern));
}

// Default report files, the scratch sources and reports, and the user preset folder are removed
// before and after each test. A test can then tell what its hooks wrote.
class DeveloperHooks : public WindowFixture
{
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        for (const auto& file : { getDefaultStateTestReportFile(), getDefaultReembedReportFile() })
            file.deleteFile();
        scratch ("sources").deleteRecursively();
        scratch ("reports").deleteRecursively();
        BoomwrightProcessor::getUserPresetFolder().deleteRecursively();
    }

    void TearDown() override
    {
        WindowFixture::TearDown();
        for (const auto& file : { getDefaultStateTestReportFile(), getDefaultReembedReportFile() })
            file.deleteFile();
        scratch ("sources").deleteRecursively();
        scratch ("reports").deleteRecursively();
        BoomwrightProcessor::getUserPresetFolder().deleteRecursively();
    }

    void tick (int count = 1)
    {
        for (int i = 0; i < count; ++i)
            editor->timerCallback();
    }

    // Saves the user preset "Sub/Deep": Out Gain -7 dB, Pitch Offset 5 st, a pitch curve of three points.
    static void saveDeepPreset()
    {
        // A separate processor builds the preset, so the fixture's processor keeps its defaults
        // until a hook loads the preset by name.
        BoomwrightProcessor maker;
        maker.setParameterPlain (ParameterIDs::outGain, -7.0f);
        maker.setParameterPlain (ParameterIDs::pitchOffset, 5.0f);
        EnvelopeSet curves = *maker.publishedEnvelopes.getEnvelopeSnapshot();
        // The pitch falls from 200 to 80 to 45 over three points.
        curves.pitch.points = { { 0.0f, 200.0f, 0.0f }, { 0.1f, 80.0f, 0.0f }, { 1.0f, 45.0f, 0.0f } };
        maker.publishEnvelopes (std::move (curves));
        ASSERT_TRUE (maker.savePreset ("Sub/Deep"));
    }

    size_t publishedPitchPoints() { return processor.publishedEnvelopes.getEnvelopeSnapshot()->pitch.points.size(); }
};
} // namespace

TEST_F (DeveloperHooks, SelfTestsWriteTheirReportsOnTheSecondTickOnce)
{
    const auto kick = writeKick();
    const auto stateReport = scratch ("reports/state.txt");
    // The report folder must exist, because a report into a missing folder is dropped, as the next
    // test shows.
    stateReport.getParentDirectory().createDirectory();

    // A preset that names its user click file without holding its audio, and one with the built-in click.
    const auto presets = scratch ("sources/presets");
    const auto snap = scratch ("sources/snap.wav");
    // 3000 samples of a decaying sine at 44.1 kHz serve as the user click.
    std::vector<float> click (3000);
    for (size_t i = 0; i < click.size(); ++i)
        click[i] = 0.7f * std::sin (0.4f * (float) i) * std::exp (-(float) i / 500.0f);
    writeWav (snap, 44100.0, click);
    ASSERT_TRUE (presets.getChildFile ("Sub").createDirectory());
    {
        BoomwrightProcessor maker;
        // The state of a fresh processor gives a preset with the built-in click.
        auto builtIn = maker.createStateXml();
        ASSERT_TRUE (builtIn->writeTo (presets.getChildFile ("Builtin.bwpreset")));
        ASSERT_TRUE (maker.loadClickFile (snap));
        auto user = maker.createStateXml();
        // Stripping the embedded audio, its scale and its name leaves a preset that refers to the
        // click file without holding its audio.
        user->removeAttribute (StateKeys::clickData);
        user->removeAttribute (StateKeys::clickScale);
        user->removeAttribute (StateKeys::clickName);
        ASSERT_TRUE (user->writeTo (presets.getChildFile ("Sub/User.bwpreset")));
    }
    // Kept so the test can show that the re-embed hook leaves the built-in preset unchanged.
    const auto builtInBefore = presets.getChildFile ("Builtin.bwpreset").loadFileAsString();

    ScopedEnvironment stateTest ("THUDMILL_STATETEST", kick.getFullPathName());
    ScopedEnvironment stateOut ("THUDMILL_STATETEST_OUT", stateReport.getFullPathName());
    ScopedEnvironment reembed ("THUDMILL_REEMBED", presets.getFullPathName());

    openWindow();
    tick();
    // The first tick has written no report yet.
    EXPECT_FALSE (stateReport.exists());
    EXPECT_FALSE (getDefaultReembedReportFile().exists());
    tick();

    const auto state = reportLines (stateReport);
    // There are 15 lines, against 14 entries below plus the final verdict. The empty entries are
    // the lines with varying numbers, which are checked by pattern further down.
    ASSERT_EQ (state.size(), 15) << state.joinIntoString ("\n");
    const juce::StringArray expectedChecks { "import",
                                             "keytrack hersteld",
                                             "pitch hersteld",
                                             "geimporteerde top hersteld zonder bronbestand: kick (top)",
                                             "pitch-punten hersteld",
                                             "",
                                             "",
                                             "click-file laden",
                                             "preset opslaan",
                                             "preset laden",
                                             "click-file hersteld uit preset zonder bronbestand: myclick",
                                             "",
                                             "",
                                             "factory click hersteld" };
    for (int i = 0; i < expectedChecks.size(); ++i)
    {
        if (expectedChecks[i].isNotEmpty())
        {
            // Each ok line starts with two spaces, "ok" and three spaces.
            EXPECT_EQ (state[i], "  ok   " + expectedChecks[i]) << i;
        }
    }
    // The maximum difference must print as "0.000" followed by exactly three digits, so it is
    // below 0.001.
    EXPECT_TRUE (matches (state[5], R"(  ok   render na herstel identiek \(max verschil 0\.000\d\d\d\))")) << state[5];
    // The state size is at least 1 kB and has no leading zero.
    EXPECT_TRUE (matches (state[6], R"(  state: [1-9]\d* kB)")) << state[6];
    EXPECT_TRUE (matches (state[11], R"(  ok   render na preset identiek \(max verschil 0\.000\d\d\d\))")) << state[11];
    EXPECT_TRUE (matches (state[12], R"(  ok   factory click: geen audio in de state \(\d+ kB\))")) << state[12];
    EXPECT_EQ (state[14], "STATE TEST OK");
    EXPECT_FALSE (getDefaultStateTestReportFile().exists()) << "the report went where THUDMILL_STATETEST_OUT said";
    EXPECT_TRUE (kick.existsAsFile()) << "the test works on a copy";

    const auto reembedded = reportLines (getDefaultReembedReportFile());
    ASSERT_EQ (reembedded.size(), 2) << reembedded.joinIntoString ("\n");
    // The built-in preset is skipped, and the user preset is re-embedded.
    EXPECT_EQ (reembedded[0], "  skip Builtin.bwpreset (ingebouwde click)");
    EXPECT_TRUE (
        matches (reembedded[1], R"(  ok   Sub/User\.bwpreset: click 'snap', max verschil 0\.000\d\d\d, \d+ kB)"))
        << reembedded[1];
    EXPECT_EQ (presets.getChildFile ("Builtin.bwpreset").loadFileAsString(), builtInBefore);
    const auto user = juce::parseXML (presets.getChildFile ("Sub/User.bwpreset").loadFileAsString());
    ASSERT_NE (user, nullptr);
    // The user preset now holds click audio again and no longer names a click file path.
    EXPECT_TRUE (user->getStringAttribute (StateKeys::clickData).isNotEmpty());
    EXPECT_FALSE (user->hasAttribute (StateKeys::clickSamplePath));

    // Once per window.
    ASSERT_TRUE (stateReport.deleteFile());
    ASSERT_TRUE (getDefaultReembedReportFile().deleteFile());
    // Forty ticks after the reports were deleted, neither is written again.
    tick (40);
    EXPECT_FALSE (stateReport.exists());
    EXPECT_FALSE (getDefaultReembedReportFile().exists());
}

TEST_F (DeveloperHooks, AReportThatCannotBeWrittenIsDroppedSilently)
{
    const auto presets = scratch ("sources/presets");
    presets.createDirectory();
    const auto missingFolder = scratch ("reports/missing/reembed.txt");
    ScopedEnvironment reembed ("THUDMILL_REEMBED", presets.getFullPathName());
    ScopedEnvironment reembedOut ("THUDMILL_REEMBED_OUT", missingFolder.getFullPathName());

    openWindow();
    tick (2);
    EXPECT_FALSE (missingFolder.exists());
    // The hook falls silent rather than writing to the default report file.
    EXPECT_FALSE (getDefaultReembedReportFile().exists()) << "a named report file is not swapped for the default";
}

TEST_F (DeveloperHooks, ImportHookTurnsTheKickIntoThePatchAndTheNextTickShowsIt)
{
    const auto kick = writeKick();
    ScopedEnvironment import ("THUDMILL_IMPORT", kick.getFullPathName());

    auto& window = openWindow();
    tick();
    // The first tick leaves the built-in click in place.
    EXPECT_EQ (processor.getClickName(), "Built-in click");
    tick();
    // The imported top is named after the file's stem, "kick", with " (top)" added.
    EXPECT_EQ (processor.getClickName(), "kick (top)");

    // The next tick renders the imported kick and hands its curves to the envelope editor.
    tick();
    const double seconds = processor.getKickParams().length * 0.001 + 0.05;
    // The preview uses the processor's current sample rate and adds 50 ms to the length.
    EXPECT_EQ (window.previewBuffer.getNumSamples(), (int) (seconds * processor.currentSampleRate));
    EXPECT_EQ (window.lastSeenChangeCount, processor.changeCounter.load());
    const auto published = processor.publishedEnvelopes.getEnvelopeSnapshot();
    EXPECT_EQ (window.envelopeEditor.envelopes.amp.points.size(), published->amp.points.size());
    EXPECT_EQ (window.envelopeEditor.envelopes.pitch.points.size(), published->pitch.points.size());
}

TEST_F (DeveloperHooks, ImportOfAFileThatIsNoAudioChangesNothing)
{
    const auto notAudio = scratch ("sources/notes.wav");
    notAudio.getParentDirectory().createDirectory();
    ASSERT_TRUE (notAudio.replaceWithText ("not audio"));
    // Covers a file that is not audio and a file that does not exist. Each gets its own window,
    // and neither may move the counter.
    for (const auto& path : { notAudio.getFullPathName(), scratch ("sources/gone.wav").getFullPathName() })
    {
        ScopedEnvironment import ("THUDMILL_IMPORT", path);
        openWindow();
        const int changes = processor.changeCounter.load();
        tick (3);
        EXPECT_EQ (processor.changeCounter.load(), changes) << path;
        EXPECT_EQ (processor.getClickName(), "Built-in click") << path;
        editor.reset();
    }
}

TEST_F (DeveloperHooks, PresetHookLoadsByNameAndRefreshesCurvesAndKnobsAtOnce)
{
    saveDeepPreset();
    ScopedEnvironment preset ("THUDMILL_PRESET", "Sub/Deep");

    auto& window = openWindow();
    tick (2);
    EXPECT_EQ (processor.presetName, "Sub/Deep");
    EXPECT_FLOAT_EQ (parameterValue (ParameterIDs::outGain), -7.0f);
    // Within the hook's own tick, before the timer's next look at the change counter.
    EXPECT_EQ (window.outGainKnob.valueLabel.getText(), "-7.0 dB");
    EXPECT_EQ (window.envelopeEditor.envelopes.pitch.points.size(), 3u);
    EXPECT_EQ (publishedPitchPoints(), 3u);
}

TEST_F (DeveloperHooks, UnknownPresetChangesNothing)
{
    saveDeepPreset();
    // Only the exact name loads. A bare leaf, different case, the file extension, a relative path
    // and an absolute path are all refused, so Out Gain stays at its default of -2 dB.
    for (const char* name : { "Deep", "Sub/deep", "Sub/Deep.bwpreset", "../Sub/Deep", "/tmp/Deep" })
    {
        ScopedEnvironment preset ("THUDMILL_PRESET", name);
        openWindow();
        const int changes = processor.changeCounter.load();
        tick (3);
        EXPECT_EQ (processor.changeCounter.load(), changes) << name;
        EXPECT_EQ (processor.presetName, "") << name;
        EXPECT_FLOAT_EQ (parameterValue (ParameterIDs::outGain), -2.0f) << name;
        editor.reset();
    }
}

TEST_F (DeveloperHooks, PitchHookSetsTheOffsetWithinItsRangeAndIgnoresWhatIsNoNumber)
{
    // Values beyond ±24 are clamped, and a leading number is read with trailing text ignored ("12
    // st" is 12). "abc" becomes 0, "3.337" becomes 3.34, and " +5" gives 5. NaN, infinities, empty
    // text and exponents too large to read leave the earlier 2.
    const struct
    {
        const char* value;
        float expected; // semitones; the 2 set before the hook when the value is ignored
    } table[] = {
        { "5", 5.0f },
        { "-7.25", -7.25f },
        { "3.337", 3.34f },
        { "12 st", 12.0f },
        { "-30", -24.0f },
        { "100", 24.0f },
        { "1e300", 24.0f },
        { "-1e300", -24.0f },
        { "1e999", 2.0f },
        { "abc", 0.0f },
        { "nan", 2.0f },
        { "NaN", 2.0f },
        { "inf", 2.0f },
        { "-inf", 2.0f },
        { "", 2.0f },
        // Exponents too long for the framework's number reader, which overflows a signed int on them
        // (one that wraps round to a small exponent read as 10).
        { "1e9999999999", 2.0f },
        { "1e4294967297", 2.0f },
        { " +5", 5.0f },
    };
    for (const auto& row : table)
    {
        // 2 is set before each window opens, so an ignored value leaves 2 in place.
        setParameter (ParameterIDs::pitchOffset, 2.0f);
        ScopedEnvironment pitch ("THUDMILL_PITCH", row.value);
        auto& window = openWindow();
        tick (2);
        const float offset = parameterValue (ParameterIDs::pitchOffset);
        EXPECT_TRUE (std::isfinite (offset)) << row.value;
        EXPECT_NEAR (offset, row.expected, 1.0e-4f) << row.value;
        // After the label is refreshed by hand, a tick must leave it unchanged, which shows the
        // readout already matched the offset.
        window.pitchOffsetKnob.refreshValueLabel();
        const auto shown = window.pitchOffsetKnob.valueLabel.getText();
        tick();
        EXPECT_EQ (window.pitchOffsetKnob.valueLabel.getText(), shown) << row.value;
        editor.reset();
    }
}

TEST_F (DeveloperHooks, PresetComesAfterTheImportAndThePitchAfterBoth)
{
    const auto kick = writeKick();
    saveDeepPreset();
    ScopedEnvironment import ("THUDMILL_IMPORT", kick.getFullPathName());
    ScopedEnvironment preset ("THUDMILL_PRESET", "Sub/Deep");
    ScopedEnvironment pitch ("THUDMILL_PITCH", "-3.5");
    ScopedEnvironment tab ("THUDMILL_TAB", "harm");

    auto& window = openWindow();
    tick (2);
    EXPECT_EQ (processor.presetName, "Sub/Deep");
    // The preset's built-in click replaced the imported top, so the preset ran after the import.
    EXPECT_EQ (processor.getClickName(), "Built-in click") << "the preset's click replaced the imported top";
    EXPECT_EQ (publishedPitchPoints(), 3u);
    // -3.5 overrides the preset's 5 semitones, so the pitch hook ran last.
    EXPECT_FLOAT_EQ (parameterValue (ParameterIDs::pitchOffset), -3.5f) << "the pitch came last";
    EXPECT_EQ (window.pitchOffsetKnob.valueLabel.getText(), "-3.5 st");
    // "harm" selects tab index 4.
    EXPECT_EQ (window.envelopeEditor.envelopeIndex, 4);
}

TEST_F (DeveloperHooks, HooksRunFromTheWindowsOwnTimer)
{
    ScopedEnvironment pitch ("THUDMILL_PITCH", "7");
    ScopedEnvironment tab ("THUDMILL_TAB", "dist");

    auto& window = openWindow();
    // Construction alone does not apply the hooks.
    EXPECT_FLOAT_EQ (parameterValue (ParameterIDs::pitchOffset), 0.0f);

    // The 50 ms timer, served by the message loop: the hooks come on its second tick.
    const auto start = juce::Time::getMillisecondCounter();
    // Runs the message loop in 20 ms slices until two hook ticks have passed, or until 5 s have
    // gone by on the unsigned millisecond counter.
    while (window.hookTicks < 2 && juce::Time::getMillisecondCounter() - start < 5000)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    ASSERT_GE (window.hookTicks, 2);
    EXPECT_FLOAT_EQ (parameterValue (ParameterIDs::pitchOffset), 7.0f);
    // "dist" selects tab index 3.
    EXPECT_EQ (window.envelopeEditor.envelopeIndex, 3);
}
