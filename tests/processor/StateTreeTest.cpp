/*
 * Checks what the processor's state tree brings back after a save and restore. It covers full
 * round trips of parameters, curves, preset name, click and sound, and the ways a click is
 * recovered: by factory name, from embedded data, from its file, by analysing an imported top
 * again, or as the built-in click. It also covers files that cannot be read or are no regular
 * files, hostile curve values made playable, and unknown keys and root tags in any letter case.
 * The StateTree fixture gives each test an empty scratch folder for its audio files. Its helpers
 * save a block, build a state from a new processor's XML with keys changed, and restore that state
 * as single-line XML. Restores that could block or run for long are first tried in a limited child
 * process.
 */
#include "AudioFileFixtures.h"
#include "BoomwrightProcessor.h"
#include "CurveExpectations.h"
#include "EmbeddedClick.h"
#include "JucePrinters.h"
#include "LimitedChildProcess.h"
#include "ParameterIDs.h"
#include "ProcessorTestSupport.h"
#include "ScratchFolder.h"
#include "StateKeys.h"
#include "StateTestSupport.h"
#include "core/AnalysisTestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sys/stat.h>

using namespace audioFileFixtures;
using namespace stateTestSupport;

namespace
{
class StateTree : public processorTestSupport::UserFolders
{
protected:
    void SetUp() override
    {
        UserFolders::SetUp();
        // Recreated empty for each test, so files written by an earlier test cannot stand in for
        // this one's.
        elsewhere = testSupport::getScratchFolder().getChildFile ("stateFiles");
        elsewhere.deleteRecursively();
        elsewhere.createDirectory();
    }

    void TearDown() override
    {
        elsewhere.deleteRecursively();
        UserFolders::TearDown();
    }

    static juce::MemoryBlock saved (BoomwrightProcessor& processor)
    {
        juce::MemoryBlock block;
        // The framework's save entry point, so the block has the same layout a host would store.
        processor.getStateInformation (block);
        return block;
    }

    // A user click louder than full scale, so that its scale is stored too.
    juce::File writeLoudClick (const char* name = "Loud Hit.wav") const
    {
        const auto file = elsewhere.getChildFile (name);
        // 9600 samples at 48 kHz at a level of 1.7, written with 32 as the last argument; 9600 is
        // the sample count the corrupt-data test expects back.
        writeAudioFile (file, 48000.0, { testClick (9600, 48000.0, 1.7f) }, 32);
        return file;
    }

    // The state of a new processor with some keys set, as a tree to edit and restore.
    static juce::ValueTree stateWith (std::initializer_list<std::pair<const char*, juce::var>> properties)
    {
        // A new processor supplies every key at its default, so only the keys given differ from a
        // fresh state.
        BoomwrightProcessor source;
        auto state = juce::ValueTree::fromXml (*source.createStateXml());
        for (const auto& [key, value] : properties)
            state.setProperty (key, value, nullptr);
        return state;
    }

    static void apply (BoomwrightProcessor& processor, const juce::ValueTree& state)
    {
        // Written as one line and wrapped with the default length word, as a host's block would
        // be.
        restore (processor,
                 blockAround (state.toXmlString (juce::XmlElement::TextFormat().singleLine()).toStdString()));
    }

    static juce::String text (BoomwrightProcessor& processor, const char* key)
    {
        // A key missing from the tree gives an empty string, which the tests compare against too.
        return processor.parameterTree.state[key].toString();
    }

    juce::File elsewhere;
};

void expectSameCurves (const EnvelopeSet& a, const EnvelopeSet& b)
{
    expectSameCurve (a.pitch, b.pitch);
    expectSameCurve (a.amp, b.amp);
    expectSameCurve (a.clickAmp, b.clickAmp);
    expectSameCurve (a.dist, b.dist);
    expectSameCurve (a.harm, b.harm);
}

// ---------------------------------------------------------------------------------------------
// Round trips

TEST_F (StateTree, RoundTripBringsBackEverythingAndTheSameSound)
{
    BoomwrightProcessor processor;
    // Several parameters of different kinds are moved away from their defaults, so that a restore
    // which left any of them out would show.
    processorTestSupport::setParameter (processor, ParameterIDs::length, 450.0f);
    processorTestSupport::setParameter (processor, ParameterIDs::outGain, -6.0f);
    processorTestSupport::setParameter (processor, ParameterIDs::clickPitch, 3.0f);
    processorTestSupport::setParameter (processor, ParameterIDs::distType, 2.0f);
    processorTestSupport::setParameter (processor, ParameterIDs::distAmt, 0.7f);
    // Flushed before the curves are published, so the update that follows the Length change has
    // already run and cannot lay out the edited curves again.
    processorTestSupport::flushAsyncUpdate (processor);
    processor.publishEnvelopes (makeEditedCurves());
    ASSERT_TRUE (processor.loadClickFile (writeLoudClick()));
    processor.presetName = "Bass/Round Trip";

    // The sound before the save, as the reference for the render after the restore.
    const auto kickBefore = renderKick (processor, 24000);
    const auto curvesBefore = *processor.publishedEnvelopes.getEnvelopeSnapshot();
    std::vector<float> valuesBefore;
    // Normalised values of every parameter, compared exactly after the restore.
    for (auto* p : processor.getParameters())
        valuesBefore.push_back (p->getValue());
    const auto block = saved (processor);

    // Change everything, then restore.
    processor.publishEnvelopes (EnvelopeSet());
    processorTestSupport::setParameter (processor, ParameterIDs::outGain, 0.0f);
    processorTestSupport::setParameter (processor, ParameterIDs::distType, 0.0f);
    ASSERT_TRUE (processor.loadFactoryClick ("Click 3"));
    processor.presetName = "Other";
    processorTestSupport::setParameter (processor, ParameterIDs::length, 1300.0f);
    // The pending update for the new Length runs here, before the restore, so that the state
    // changed before it is restored is complete.
    processorTestSupport::flushAsyncUpdate (processor);

    // A restore raises the change counter, which is how listeners see that something changed.
    const int counter = processor.changeCounter.load();
    restore (processor, block);
    EXPECT_GT (processor.changeCounter.load(), counter);

    // The update the Length change triggered finds nothing to re-lay.
    processorTestSupport::flushAsyncUpdate (processor);

    for (size_t i = 0; i < valuesBefore.size(); ++i)
        EXPECT_EQ (processor.getParameters()[(int) i]->getValue(), valuesBefore[i]) << i;
    expectSameCurves (*processor.publishedEnvelopes.getEnvelopeSnapshot(), curvesBefore);
    EXPECT_EQ (processor.presetName, "Bass/Round Trip");
    EXPECT_EQ (processor.getClickName(), "Loud Hit");
    // lastLength follows the restored length of 450 ms, which is why the flush above has nothing
    // to re-lay.
    EXPECT_EQ (processor.lastLength, processor.getKickParams().length);
    EXPECT_NEAR (processor.lastLength, 450.0f, 1.0e-3f);

    const auto kickAfter = renderKick (processor, 24000);
    // Guards against comparing two silent renders, which would pass trivially.
    ASSERT_GT (processorTestSupport::peakOf (kickBefore), 0.1f);
    for (size_t i = 0; i < kickBefore.size(); ++i)
        ASSERT_NEAR (kickAfter[i], kickBefore[i], 1.0e-3f) << i;
}

TEST_F (StateTree, UserClickComesBackFromTheStateWhenItsFileIsGone)
{
    BoomwrightProcessor source;
    const auto file = writeLoudClick();
    ASSERT_TRUE (source.loadClickFile (file));
    const auto original = source.getCurrentClick();
    const auto block = saved (source);
    // With the file gone, the click can only come from the data embedded in the block.
    ASSERT_TRUE (file.deleteFile());

    BoomwrightProcessor processor;
    restore (processor, block);
    const auto click = processor.getCurrentClick();
    EXPECT_EQ (processor.getClickName(), "Loud Hit");
    // The tree still names the deleted file's path even though the audio came from the state.
    EXPECT_EQ (text (processor, StateKeys::clickSamplePath), file.getFullPathName());
    ASSERT_EQ (click->buffer.getNumSamples(), original->buffer.getNumSamples());
    EXPECT_EQ (click->sampleRate, 48000.0);
    for (int i = 0; i < click->buffer.getNumSamples(); ++i)
        ASSERT_NEAR (click->buffer.getSample (0, i), original->buffer.getSample (0, i), 1.7e-6f) << i;
}

TEST_F (StateTree, FactoryClickIsStoredByNameAlone)
{
    BoomwrightProcessor source;
    ASSERT_TRUE (source.loadFactoryClick ("Click 11"));
    const auto block = saved (source);
    // Under 64 KiB, so no audio can be hidden in the block.
    EXPECT_LT (block.getSize(), 64u * 1024u);
    // The key that holds embedded audio appears nowhere in the block's bytes.
    EXPECT_EQ (std::string (static_cast<const char*> (block.getData()), block.getSize()).find ("clickData"),
               std::string::npos);

    BoomwrightProcessor processor;
    restore (processor, block);
    EXPECT_EQ (processor.getClickName(), "Click 11");
    // A factory click is named in the path key as "factory:" followed by its name.
    EXPECT_EQ (text (processor, StateKeys::clickSamplePath), "factory:Click 11");
}

// ---------------------------------------------------------------------------------------------
// The five ways a click comes back, in their order

TEST_F (StateTree, FactoryPathWinsOverEmbeddedData)
{
    BoomwrightProcessor withUserClick;
    ASSERT_TRUE (withUserClick.loadClickFile (writeLoudClick()));
    // The state of a processor with a user click carries embedded audio; only its path is switched
    // to a factory click.
    auto state = juce::ValueTree::fromXml (*withUserClick.createStateXml());
    state.setProperty (StateKeys::clickSamplePath, "factory:Click 4", nullptr);

    BoomwrightProcessor processor;
    apply (processor, state);
    EXPECT_EQ (processor.getClickName(), "Click 4");
    // The embedded data is dropped from the tree once the factory name has been used.
    EXPECT_FALSE (processor.parameterTree.state.hasProperty (StateKeys::clickData));
}

TEST_F (StateTree, UnknownFactoryNameGivesTheBuiltInClick)
{
    BoomwrightProcessor processor;
    // A factory click is loaded first, so the built-in click can only come from the restore.
    ASSERT_TRUE (processor.loadFactoryClick ("Click 2"));
    // "Click 11" loads elsewhere in this file, but this name is not found among the factory
    // clicks.
    apply (processor, stateWith ({ { StateKeys::clickSamplePath, "factory:Click 12" } }));
    EXPECT_EQ (processor.getCurrentClick(), processor.builtInClick);
    // The unknown path is removed from the tree rather than kept.
    EXPECT_FALSE (processor.parameterTree.state.hasProperty (StateKeys::clickSamplePath));
}

TEST_F (StateTree, NoClickKeysGiveTheBuiltInClick)
{
    BoomwrightProcessor processor;
    // A user click in use before the restore shows that a state without click keys replaces it.
    ASSERT_TRUE (processor.loadClickFile (writeLoudClick()));
    apply (processor, stateWith ({}));
    EXPECT_EQ (processor.getCurrentClick(), processor.builtInClick);
    EXPECT_EQ (processor.getClickName(), "Built-in click");
}

TEST_F (StateTree, CorruptEmbeddedClickIsReadFromItsFileAgain)
{
    const auto file = writeLoudClick();
    // "1e9999999999" overflows a signed int in the framework's number reader; "1e4294967297" wraps
    // around there to 10.
    for (const juce::var& scale : { juce::var ("1.7"), juce::var ("inf"), juce::var ("1e300"), juce::var ("nan"),
                                    juce::var ("1e9999999999"), juce::var ("1e4294967297") })
    {
        SCOPED_TRACE (scale.toString());
        const bool corruptData = scale.toString() == "1.7";
        auto state = stateWith ({ { StateKeys::clickSamplePath, file.getFullPathName() },
                                  { StateKeys::clickData, corruptData ? "not*base64" : "" },
                                  { StateKeys::clickScale, scale },
                                  { StateKeys::clickName, "Stored name" } });
        if (! corruptData)
        {
            // Valid audio with a scale that is no finite number counts as no audio at all.
            double s = 1.0;
            // Valid encoded audio from the built-in click, so only the scale makes this entry
            // unusable.
            state.setProperty (StateKeys::clickData, encodeEmbeddedClick (*makeBuiltInClick(), s), nullptr);
        }

        BoomwrightProcessor processor;
        apply (processor, state);
        // The name comes from the file, not from the stored name, which shows the click was read
        // from its path.
        EXPECT_EQ (processor.getClickName(), "Loud Hit") << "read from the file";
        // The restored tree is decoded with its own stored scale, so the data written anew is
        // shown to be usable.
        const auto restored = decodeEmbeddedClick (text (processor, StateKeys::clickData),
                                                   (double) processor.parameterTree.state[StateKeys::clickScale], "x");
        ASSERT_NE (restored, nullptr) << "embedded anew";
        // 9600 is the length of the click in the file, not of the built-in click encoded above.
        EXPECT_EQ (restored->buffer.getNumSamples(), 9600);
    }
}

TEST_F (StateTree, ImportedTopIsAnalysedAgainWithItsStoredSettings)
{
    analysisTestSignals::KickShape shape;
    shape.sampleRate = 48000.0;
    shape.clickLevel = 0.4;
    const auto kick = analysisTestSignals::makeKick (shape);
    const auto kickFile = elsewhere.getChildFile ("Big Kick.wav");
    writeAudioFile (kickFile, 48000.0,
                    { std::vector<float> (kick.getReadPointer (0), kick.getReadPointer (0) + kick.getNumSamples()) });

    BoomwrightProcessor processor;
    // Changed before the restore, so the check on clickGain afterwards shows that the restore put
    // it back to its default.
    processorTestSupport::setParameter (processor, ParameterIDs::clickGain, -7.0f);
    // The plain "clickSamplePath" key names a factory click, yet the imported top takes its place,
    // and the path disappears from the tree.
    apply (processor, stateWith ({ { StateKeys::importedTop, kickFile.getFullPathName() },
                                   { StateKeys::importLP, 900.0 },
                                   { StateKeys::importMode, 1 },
                                   { "clickSamplePath", "factory:Click 4" } }));

    // What the analysis makes of the file with the stored settings, and with the default ones.
    juce::AudioBuffer<float> recording;
    double rate = 0.0;
    juce::String name;
    ASSERT_TRUE (processor.loadAudioFileMono (kickFile, recording, rate, name));
    // The stored low-pass of 900 and mode 1; the next line uses 600 and 0 for comparison.
    const auto expected = analyseKickSample (recording, rate, { 900.0f, 1, 3.0f });
    const auto withDefaults = analyseKickSample (recording, rate, { 600.0f, 0, 3.0f });
    ASSERT_TRUE (expected.ok);

    const auto click = processor.getCurrentClick();
    EXPECT_EQ (processor.getClickName(), "Big Kick (top)");
    ASSERT_EQ (click->buffer.getNumSamples(), expected.click.getNumSamples());
    float differenceFromDefaults = 0.0f;
    for (int i = 0; i < click->buffer.getNumSamples(); ++i)
    {
        // Compared exactly: the restore ran the same analysis on the same file with the same
        // settings.
        ASSERT_EQ (click->buffer.getSample (0, i), expected.click.getSample (0, i)) << i;
        differenceFromDefaults = std::max (
            differenceFromDefaults, std::abs (click->buffer.getSample (0, i) - withDefaults.click.getSample (0, i)));
    }
    // The two sets of settings give clicks that differ by more than 0.01, so a restore that
    // ignored the stored settings would fail here.
    EXPECT_GT (differenceFromDefaults, 0.01f);

    // Embedded again without a path; the curves and parameters stay as restored.
    EXPECT_TRUE (text (processor, StateKeys::clickData).isNotEmpty());
    EXPECT_FALSE (processor.parameterTree.state.hasProperty (StateKeys::clickSamplePath));
    EXPECT_EQ (text (processor, StateKeys::importedTop), kickFile.getFullPathName());
    EXPECT_EQ (processor.getKickParams().clickGain, BoomwrightProcessor().getKickParams().clickGain);
    expectSameCurves (*processor.publishedEnvelopes.getEnvelopeSnapshot(), EnvelopeSet());
}

TEST_F (StateTree, UnreadableImportedTopKeepsTheClickInUse)
{
    const auto broken = elsewhere.getChildFile ("broken.wav");
    // A file that begins like a wave file but holds no audio.
    ASSERT_TRUE (broken.replaceWithText ("RIFF but not really"));

    BoomwrightProcessor processor;
    ASSERT_TRUE (processor.loadFactoryClick ("Click 5"));
    const auto before = processor.getCurrentClick();
    apply (processor, stateWith ({ { StateKeys::importedTop, broken.getFullPathName() } }));
    // The same click object, not a copy, is still in use.
    EXPECT_EQ (processor.getCurrentClick(), before);
    EXPECT_EQ (processor.getClickName(), "Click 5");
}

TEST_F (StateTree, PathsThatAreNoRegularFilesAreNeverOpened)
{
    // Opening a named pipe blocks until someone writes to it; a device is no click either.
    const auto pipe = elsewhere.getChildFile ("kick.wav");
    // A named pipe under a .wav name; the test cannot continue if it cannot be made.
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);

    // Each path is tried both as an imported top and as a click path: a pipe, a device and a
    // relative name.
    for (const auto* key : { StateKeys::importedTop, StateKeys::clickSamplePath })
    {
        for (const juce::String& path :
             { pipe.getFullPathName(), juce::String ("/dev/zero"), juce::String ("relative.wav") })
        {
            SCOPED_TRACE (juce::String (key) + " " + path);
            BoomwrightProcessor processor;
            ASSERT_TRUE (processor.loadFactoryClick ("Click 6"));
            // The restore runs in a child process with 256 MiB (256 shifted left by 20 bits) and a
            // limit of 10, so a blocking open ends the child instead of hanging the test run.
            const auto outcome = testSupport::runInLimitedChildProcess (
                [&]
                {
                    apply (processor, stateWith ({ { key, path } }));
                    // Exit code 0 means the Click 6 loaded before was replaced by the built-in
                    // click, with no file opened.
                    return processor.getCurrentClick() == processor.builtInClick ? 0 : 1;
                },
                256u << 20, 10);
            EXPECT_TRUE (outcome.exitedWith (0)) << outcome.describe();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// A click file that exists but cannot be read

enum class PlayingClick
{
    builtIn,
    factory,
    userFile,
    importedTop
};

struct UnreadableFileCase
{
    const char* name;
    const char* key;       // the key that names the unreadable file
    const char* clickData; // what the state embeds beside it: nothing, or text that is no click
    PlayingClick playing;
    bool throughPreset; // loaded, saved and loaded again as presets instead of state blocks
};

// Gives the case's name to the test framework, so failure messages name the case.
void PrintTo (const UnreadableFileCase& c, std::ostream* os)
{
    *os << c.name;
}

class UnreadableClickFile
    : public StateTree
    , public ::testing::WithParamInterface<UnreadableFileCase>
{};

TEST_P (UnreadableClickFile, LeavesTheClickInUseInTheTreeSoThatItIsSaved)
{
    const auto& param = GetParam();

    // Bytes no audio reader takes, under a name that promises audio.
    juce::MemoryBlock garbage;
    // Appends one byte, then two, and so on 64 times: 32 single and 32 double appends make 96
    // bytes.
    for (int i = 0; i < 64; ++i)
        garbage.append ("\x7f\x01", (size_t) (i % 2 + 1));
    const auto broken = elsewhere.getChildFile ("broken.wav");
    ASSERT_TRUE (broken.replaceWithData (garbage.getData(), garbage.getSize()));

    BoomwrightProcessor processor;
    // Stays empty for the built-in click and for an imported top, where the tree is expected to
    // hold no path.
    juce::String pathOfPlayingClick;
    if (param.playing == PlayingClick::factory)
    {
        ASSERT_TRUE (processor.loadFactoryClick ("Click 5"));
        pathOfPlayingClick = "factory:Click 5";
    }
    else if (param.playing == PlayingClick::userFile)
    {
        const auto file = writeLoudClick();
        ASSERT_TRUE (processor.loadClickFile (file));
        pathOfPlayingClick = file.getFullPathName();
    }
    else if (param.playing == PlayingClick::importedTop)
    {
        analysisTestSignals::KickShape shape;
        shape.sampleRate = 48000.0;
        shape.clickLevel = 0.4;
        const auto kick = analysisTestSignals::makeKick (shape);
        const auto kickFile = elsewhere.getChildFile ("Big Kick.wav");
        writeAudioFile (
            kickFile, 48000.0,
            { std::vector<float> (kick.getReadPointer (0), kick.getReadPointer (0) + kick.getNumSamples()) });
        // An empty returned string means the import succeeded.
        ASSERT_EQ (processor.importKick (kickFile, AnalysisOptions {}), juce::String());
    }
    const auto playing = processor.getCurrentClick();

    // The broken file is named under the case's key, next to clickData that is either empty or not
    // base64.
    const auto state =
        stateWith ({ { param.key, broken.getFullPathName() }, { StateKeys::clickData, param.clickData } });
    BoomwrightProcessor reopened;
    if (param.throughPreset)
    {
        // Written directly into the user preset folder, so loadPreset finds it under "Broken".
        ASSERT_TRUE (
            state.createXml()->writeTo (BoomwrightProcessor::getUserPresetFolder().getChildFile ("Broken.bwpreset")));
        ASSERT_TRUE (processor.loadPreset ("Broken"));
        // Saving and loading under a second name carries the tree through a preset file, the same
        // way a state block carries it in the else branch.
        ASSERT_TRUE (processor.savePreset ("Saved"));
        ASSERT_TRUE (reopened.loadPreset ("Saved"));
    }
    else
    {
        apply (processor, state);
        // The block saved after the failed restore is restored into a second processor.
        restore (reopened, saved (processor));
    }

    // The click stays, and the tree says which it is: by name where it can be found again by name,
    // embedded otherwise, and never the file that could not be read.
    EXPECT_EQ (processor.getCurrentClick(), playing);
    EXPECT_EQ (text (processor, StateKeys::clickSamplePath), pathOfPlayingClick);
    EXPECT_FALSE (processor.parameterTree.state.hasProperty (StateKeys::importedTop));
    // Only clicks that cannot be found again by name are embedded; a factory click is kept by its
    // path, and the built-in click by neither.
    const bool embedded = param.playing == PlayingClick::userFile || param.playing == PlayingClick::importedTop;
    EXPECT_EQ (processor.parameterTree.state.hasProperty (StateKeys::clickData), embedded);
    EXPECT_EQ (reopened.getClickName(), processor.getClickName());

    // The second processor must sound like the first, which shows that what the tree saved is the
    // click that was playing.
    const auto kickBefore = renderKick (processor, 24000);
    const auto kickAfter = renderKick (reopened, 24000);
    ASSERT_GT (processorTestSupport::peakOf (kickBefore), 0.1f);
    for (size_t i = 0; i < kickBefore.size(); ++i)
        ASSERT_NEAR (kickAfter[i], kickBefore[i], 1.0e-3f) << i;
}

INSTANTIATE_TEST_SUITE_P (
    Cases, UnreadableClickFile,
    ::testing::Values (UnreadableFileCase { "ImportedTopOverAUserFile", StateKeys::importedTop, "",
                                            PlayingClick::userFile, false },
                       UnreadableFileCase { "ImportedTopOverAFactoryClick", StateKeys::importedTop, "not*base64",
                                            PlayingClick::factory, false },
                       UnreadableFileCase { "ImportedTopOverTheBuiltInClick", StateKeys::importedTop, "",
                                            PlayingClick::builtIn, false },
                       UnreadableFileCase { "ClickPathOverAnImportedTop", StateKeys::clickSamplePath, "not*base64",
                                            PlayingClick::importedTop, false },
                       UnreadableFileCase { "ClickPathOverAFactoryClick", StateKeys::clickSamplePath, "",
                                            PlayingClick::factory, false },
                       UnreadableFileCase { "ClickPathOverTheBuiltInClick", StateKeys::clickSamplePath, "",
                                            PlayingClick::builtIn, false },
                       UnreadableFileCase { "PresetImportedTopOverAFactoryClick", StateKeys::importedTop, "",
                                            PlayingClick::factory, true },
                       UnreadableFileCase { "PresetClickPathOverAUserFile", StateKeys::clickSamplePath, "",
                                            PlayingClick::userFile, true }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// ---------------------------------------------------------------------------------------------
// Curves

TEST_F (StateTree, MissingCurvesTakeTheirFallbacks)
{
    BoomwrightProcessor processor;
    // Edited curves are in place first, so each fallback below is visibly a change.
    processor.publishEnvelopes (makeEditedCurves());

    // One point is not a curve: the pitch child falls back too.
    restore (processor, blockAround (R"(<BoomwrightState><envelopes><pitch kind="pitch"><pt t="0" v="80" c="0"/>)"
                                     R"(</pitch></envelopes></BoomwrightState>)"));
    const auto curves = processor.publishedEnvelopes.getEnvelopeSnapshot();
    // The pitch, amp and click-amp curves fall back to their defaults, and dist and harm to a
    // constant of 1.
    expectSameCurve (curves->pitch, makeDefaultPitchCurve());
    expectSameCurve (curves->amp, makeDefaultAmpCurve());
    expectSameCurve (curves->clickAmp, makeDefaultClickAmpCurve());
    expectSameCurve (curves->dist, makeConstantCurve (1.0f));
    expectSameCurve (curves->harm, makeConstantCurve (1.0f));
    // The oscHarm parameter reads 1.0 here and after the empty state below as well.
    EXPECT_EQ (processor.readRawParameter (ParameterIDs::oscHarm), 1.0f);

    // A root with no envelopes child at all gives the same harm fallback.
    restore (processor, blockAround ("<BoomwrightState/>"));
    expectSameCurve (processor.publishedEnvelopes.getEnvelopeSnapshot()->harm, makeConstantCurve (1.0f));
    EXPECT_EQ (processor.readRawParameter (ParameterIDs::oscHarm), 1.0f);
}

TEST_F (StateTree, RestoreNeverLaysTheCurvesOutAgain)
{
    BoomwrightProcessor source;
    // Source and target have different lengths, 250 and 2000 ms, so curves laid out again for the
    // target's length would differ from the saved ones.
    processorTestSupport::setParameter (source, ParameterIDs::length, 250.0f);
    processorTestSupport::flushAsyncUpdate (source);
    source.publishEnvelopes (makeEditedCurves());
    const auto block = saved (source);

    BoomwrightProcessor processor;
    processorTestSupport::setParameter (processor, ParameterIDs::length, 2000.0f);
    processorTestSupport::flushAsyncUpdate (processor);
    restore (processor, block);
    // Any update still pending after the restore runs here, before the curves are compared.
    processorTestSupport::flushAsyncUpdate (processor);
    expectSameCurves (*processor.publishedEnvelopes.getEnvelopeSnapshot(), makeEditedCurves());
}

struct HostileCurve
{
    const char* name;
    const char* curveXml;
    EnvelopeCurve expected; // after the restore
    const char* curveName;
};

void PrintTo (const HostileCurve& c, std::ostream* os)
{
    *os << c.name;
}

// The linear flag is an int, as it is in EnvelopeCurve.
EnvelopeCurve curveOf (int linear, std::vector<CurvePoint> points)
{
    EnvelopeCurve curve;
    curve.linear = linear;
    curve.points = std::move (points);
    return curve;
}

class HostileCurves
    : public StateTree
    , public ::testing::WithParamInterface<HostileCurve>
{};

TEST_P (HostileCurves, AreMadeSafeToPlay)
{
    BoomwrightProcessor processor;
    // The single curve element is wrapped in the root and envelopes elements, the layout a saved
    // state has.
    const auto text =
        std::string ("<BoomwrightState><envelopes>") + GetParam().curveXml + "</envelopes></BoomwrightState>";

    // A locked point far out would have the phase-lock baking integrate for minutes.
    const auto outcome = testSupport::runInLimitedChildProcess (
        [&]
        {
            restore (processor, blockAround (text));
            // Exit code 0 means the restore completed and raised the change counter within the
            // limits.
            return processor.changeCounter.load() > 0 ? 0 : 1;
        },
        256u << 20, 20);
    ASSERT_TRUE (outcome.exitedWith (0)) << outcome.describe();

    // Restored again here, where the curves are then read and rendered.
    restore (processor, blockAround (text));
    const auto curves = processor.publishedEnvelopes.getEnvelopeSnapshot();
    // Each case names which published curve it is about: pitch, or amp otherwise.
    const auto& curve = juce::String (GetParam().curveName) == "pitch" ? curves->pitch : curves->amp;
    expectSameCurve (curve, GetParam().expected);

    const auto out = renderKick (processor, 9600);
    // Every sample must be a finite number, and the peak stays under 4.
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_TRUE (std::isfinite (out[i])) << i;
    EXPECT_LT (processorTestSupport::peakOf (out), 4.0f);
}

// Worked examples: curvature 50 and -1e30 become 1 and -1, amp 1e6 and -3 become 1 and 0, lock
// phases 7 and -2 become 1 and 0, and times of 100000 or 1e30 become 300. Points at equal times
// keep their order. A pitch that is infinite, not a number, beyond float range or above a
// megahertz replaces the whole pitch curve with the default.
INSTANTIATE_TEST_SUITE_P (
    Curves, HostileCurves,
    ::testing::Values (
        HostileCurve { "CurvatureFarOutside",
                       R"(<amp><pt t="0" v="1" c="50"/><pt t="0.5" v="0.5" c="-1e30"/><pt t="1" v="0" c="0.3"/></amp>)",
                       curveOf (1, { { 0, 1, 1 }, { 0.5f, 0.5f, -1 }, { 1, 0, 0.3f } }), "amp" },
        HostileCurve { "AmpOf120dB", R"(<amp><pt t="0" v="1e6" c="0"/><pt t="1" v="-3" c="0"/></amp>)",
                       curveOf (1, { { 0, 1, 0 }, { 1, 0, 0 } }), "amp" },
        HostileCurve { "LockPhasesOutside",
                       R"(<pitch><pt t="0" v="200" c="0"/><pt t="0.2" v="100" c="0" lock="1" lp="7"/>)"
                       R"(<pt t="0.4" v="60" c="0" lock="1" lp="-2"/></pitch>)",
                       curveOf (0, { { 0, 200, 0 }, { 0.2f, 100, 0, true, 1 }, { 0.4f, 60, 0, true, 0 } }), "pitch" },
        HostileCurve { "LockedPointFarBeyondTheEnd",
                       R"(<pitch><pt t="0" v="200" c="0"/><pt t="100000" v="60" c="0" lock="1" lp="0.5"/></pitch>)",
                       curveOf (0, { { 0, 200, 0 }, { 300, 60, 0, true, 0.5f } }), "pitch" },
        HostileCurve { "TimeBeyondFloatRange",
                       R"(<pitch><pt t="0" v="200" c="0"/><pt t="1e30" v="60" c="0" lock="1" lp="0.5"/></pitch>)",
                       curveOf (0, { { 0, 200, 0 }, { 300, 60, 0, true, 0.5f } }), "pitch" },
        HostileCurve { "EqualTimesKeepTheirOrder",
                       R"(<pitch><pt t="0" v="200" c="0"/><pt t="0.3" v="90" c="0"/><pt t="0.3" v="40" c="0"/>)"
                       R"(<pt t="0.3" v="70" c="0"/></pitch>)",
                       curveOf (0, { { 0, 200, 0 }, { 0.3f, 90, 0 }, { 0.3f, 40, 0 }, { 0.3f, 70, 0 } }), "pitch" },
        HostileCurve { "PitchBeyondFloatRange", R"(<pitch><pt t="0" v="1e300" c="0"/><pt t="1" v="50" c="0"/></pitch>)",
                       makeDefaultPitchCurve(), "pitch" },
        HostileCurve { "PitchInfinite", R"(<pitch><pt t="0" v="inf" c="0"/><pt t="1" v="50" c="0"/></pitch>)",
                       makeDefaultPitchCurve(), "pitch" },
        HostileCurve { "PitchNan", R"(<pitch><pt t="0" v="200" c="0"/><pt t="1" v="nan" c="0"/></pitch>)",
                       makeDefaultPitchCurve(), "pitch" },
        HostileCurve { "PitchAboveAMegahertz", R"(<pitch><pt t="0" v="2e6" c="0"/><pt t="1" v="50" c="0"/></pitch>)",
                       makeDefaultPitchCurve(), "pitch" }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// ---------------------------------------------------------------------------------------------
// The tree itself

TEST_F (StateTree, UnknownKeysSurviveARestoreAndTheNextSave)
{
    // One key the processor does not use, and the GUI scale, which is set here beside it.
    auto state = stateWith ({ { "futureKey", "kept" }, { StateKeys::guiScale, 1.25 } });
    // A child of an unknown type with a property of its own, to show that whole subtrees are kept
    // as well.
    juce::ValueTree future ("futureChild");
    future.setProperty ("depth", 3, nullptr);
    state.appendChild (future, nullptr);

    BoomwrightProcessor processor;
    apply (processor, state);
    // The next save is made from the restored tree, so what it keeps is what the restore kept.
    const auto xml = processor.createStateXml();
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("futureKey"), "kept");
    EXPECT_EQ (xml->getDoubleAttribute ("guiScale"), 1.25);
    ASSERT_NE (xml->getChildByName ("futureChild"), nullptr);
    EXPECT_EQ (xml->getChildByName ("futureChild")->getIntAttribute ("depth"), 3);
}

TEST_F (StateTree, RootTagInAnyLetterCaseIsTakenAndNormalised)
{
    BoomwrightProcessor processor;
    // A lower-case root tag with an upper-case PARAM child: the preset name and the parameter must
    // still be read.
    restore (processor, blockAround (R"(<boomwrightstate presetName="lower"><PARAM id="outGain" value="-9"/>)"
                                     R"(</boomwrightstate>)"));
    EXPECT_EQ (processor.presetName, "lower");
    EXPECT_EQ (processor.getKickParams().outGain, -9.0f);
    // The tree's type is renamed to the canonical tag, so the next save writes "BoomwrightState".
    EXPECT_EQ (processor.parameterTree.state.getType().toString(), "BoomwrightState");
    EXPECT_EQ (processor.createStateXml()->getTagName(), "BoomwrightState");
    // The counter rises, as for any other restore that is taken.
    EXPECT_GT (processor.changeCounter.load(), 0);
}
} // namespace
