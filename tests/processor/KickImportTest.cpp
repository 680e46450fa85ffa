// Kick import: the analysis' curves, Length and start phase become the patch, the top becomes the
// click, and a file that cannot be read or analysed changes nothing at all.

#include "AudioFileFixtures.h"
#include "BoomwrightProcessor.h"
#include "CurveExpectations.h"
#include "JucePrinters.h"
#include "KickSignals.h"
#include "ParameterIDs.h"
#include "ProcessorTestSupport.h"
#include "ScratchFolder.h"
#include "StateKeys.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace processorTestSupport;
using namespace audioFileFixtures;

namespace
{
// Every file the tests write goes into this subfolder, which the fixture deletes before and after
// each test.
juce::File kickFolder()
{
    return testSupport::getScratchFolder().getChildFile ("kicks");
}

// A synthesised kick (exponential sweep, decay, a few ms of noise, leading silence) as a file.
juce::File writeKick (const juce::String& fileName, double rate, int channels = 1, double seconds = 1.2)
{
    // The same mono signal is copied to each channel, so a stereo file holds identical channels.
    const auto samples = kickSignals::sample (kickSignals::SweepKick {}, rate, seconds);
    std::vector<std::vector<float>> data ((size_t) channels, samples);
    const auto file = kickFolder().getChildFile (fileName);
    writeAudioFile (file, rate, data);
    return file;
}

// What the import is expected to make of a file: the analysis of exactly what it reads.
AnalysisResult analyseFile (BoomwrightProcessor& processor, const juce::File& file, const AnalysisOptions& options)
{
    // Goes through the processor's own loader, so the expected analysis sees exactly the mono
    // buffer and rate the import reads; EXPECT rather than ASSERT because the helper returns a
    // value.
    juce::AudioBuffer<float> mono;
    double rate = 0.0;
    juce::String name;
    EXPECT_TRUE (processor.loadAudioFileMono (file, mono, rate, name));
    return analyseKickSample (mono, rate, options);
}

float valueOf (BoomwrightProcessor& processor, const char* id)
{
    return processor.readRawParameter (id);
}

struct ParameterValue
{
    const char* id;
    float value;
};

// Every parameter away from its default and from what an import sets.
const ParameterValue busyParameters[] = {
    { ParameterIDs::length, 900.0f },    { ParameterIDs::pitchOffset, 3.0f }, { ParameterIDs::keytrack, 1.0f },
    { ParameterIDs::velocity, 0.2f },    { ParameterIDs::oscOn, 0.0f },       { ParameterIDs::oscH2, 0.4f },
    { ParameterIDs::oscH3, 0.3f },       { ParameterIDs::oscH4, 0.2f },       { ParameterIDs::oscDrive, 0.5f },
    { ParameterIDs::oscGain, -3.0f },    { ParameterIDs::oscPhase, 0.25f },   { ParameterIDs::clickOn, 0.0f },
    { ParameterIDs::clickGain, -6.0f },  { ParameterIDs::clickPitch, 2.0f },  { ParameterIDs::clickStart, 0.1f },
    { ParameterIDs::clickLength, 0.5f }, { ParameterIDs::clickHP, 200.0f },   { ParameterIDs::clickLP, 8000.0f },
    { ParameterIDs::distType, 2.0f },    { ParameterIDs::distAmt, 0.8f },     { ParameterIDs::distGain, 3.0f },
    { ParameterIDs::distHP, 100.0f },    { ParameterIDs::distLP, 5000.0f },   { ParameterIDs::outGain, -6.0f },
    { ParameterIDs::eqShape, 4.0f },
};

// The constant harm 0.6 and dist 0.4 curves are the peaks the undo test expects back for Harmonics
// and Dist Mix; the flush settles the scheduled update before anything is captured.
void makeBusy (BoomwrightProcessor& processor)
{
    EnvelopeSet set;
    set.harm = makeConstantCurve (0.6f);
    set.dist = makeConstantCurve (0.4f);
    processor.publishEnvelopes (std::move (set));
    for (const auto& p : busyParameters)
        setParameter (processor, p.id, p.value);
    flushAsyncUpdate (processor);
}

class KickImport : public UserFolders
{
protected:
    void SetUp() override
    {
        UserFolders::SetUp();
        // Wiping the folder first means no file left by an earlier test can be found or read.
        kickFolder().deleteRecursively();
    }

    void TearDown() override
    {
        kickFolder().deleteRecursively();
        UserFolders::TearDown();
    }
};

struct FileCase
{
    const char* fileName;
    double rate;
    int channels;
};

// gtest uses this to describe the parameter in test names and failure output.
void PrintTo (const FileCase& c, std::ostream* os)
{
    *os << c.fileName << " at " << c.rate << " Hz, " << c.channels << " channel(s)";
}

class KickImportFiles
    : public KickImport
    , public ::testing::WithParamInterface<FileCase>
{};
} // namespace

// ---------------------------------------------------------------------------------------------
// A successful import

TEST_P (KickImportFiles, TheAnalysisBecomesThePatchAndTheTopTheClick)
{
    const auto& c = GetParam();
    const auto file = writeKick (c.fileName, c.rate, c.channels);

    BoomwrightProcessor processor;
    makeBusy (processor);
    // Both are read after makeBusy, so the checks below count only what the import itself adds.
    const int counter = processor.changeCounter.load();
    const auto undoSteps = processor.undoStack.size();

    const AnalysisOptions options;
    // The expected result comes from the same file and options before importing, so the comparison
    // does not rest on fixed numbers.
    const auto expected = analyseFile (processor, file, options);
    ASSERT_TRUE (expected.ok) << expected.error;
    // A length above 50 ms is required because shorter analyses are raised to 50, which the
    // short-kick test covers.
    ASSERT_GT (expected.lengthMs, 50.0f);

    // An empty string means success; any other text is the error.
    ASSERT_EQ (processor.importKick (file, options), juce::String());
    EXPECT_GT (processor.changeCounter.load(), counter);
    EXPECT_EQ (processor.undoStack.size(), undoSteps + 1);
    EXPECT_FLOAT_EQ (processor.lastLength, expected.lengthMs);

    // The update that the parameter changes schedule keeps the analysis' point times.
    flushAsyncUpdate (processor);
    const auto now = processor.makeSnapshot();
    expectSameCurve (now.curves.pitch, expected.pitch);
    expectSameCurve (now.curves.amp, expected.amp);
    // Whatever the curves were before, the import sets clickAmp and dist to a constant 1 and harm
    // to a constant 0.
    expectSameCurve (now.curves.clickAmp, makeConstantCurve (1.0f));
    expectSameCurve (now.curves.dist, makeConstantCurve (1.0f));
    expectSameCurve (now.curves.harm, makeConstantCurve (0.0f));
    EXPECT_FALSE (now.curves.phaseLockPlan.empty()) << "the analysis locks its strong cycles";

    // The first group is what an import sets; the last group holds the busy values that must
    // survive it.
    const ParameterValue set[] = {
        { ParameterIDs::length, expected.lengthMs },
        { ParameterIDs::pitchOffset, 0.0f },
        { ParameterIDs::keytrack, 0.0f },
        { ParameterIDs::oscOn, 1.0f },
        { ParameterIDs::oscHarm, 0.0f },
        { ParameterIDs::oscDrive, 0.0f },
        { ParameterIDs::oscGain, 0.0f },
        { ParameterIDs::oscPhase, expected.startPhase },
        { ParameterIDs::distType, 0.0f },
        { ParameterIDs::distAmt, 0.3f },
        { ParameterIDs::distGain, 0.0f },
        { ParameterIDs::distHP, 20.0f },
        { ParameterIDs::distLP, 20000.0f },
        { ParameterIDs::distMix, 1.0f },
        { ParameterIDs::eqShape, 0.0f },
        { ParameterIDs::clickOn, 1.0f },
        { ParameterIDs::clickGain, 0.0f },
        { ParameterIDs::clickPitch, 0.0f },
        { ParameterIDs::clickStart, 0.0f },
        { ParameterIDs::clickLength, 1.0f },
        { ParameterIDs::clickHP, 20.0f },
        { ParameterIDs::clickLP, 20000.0f },
        // Kept from before.
        { ParameterIDs::velocity, 0.2f },
        { ParameterIDs::oscH2, 0.4f },
        { ParameterIDs::oscH3, 0.3f },
        { ParameterIDs::oscH4, 0.2f },
        { ParameterIDs::outGain, -6.0f },
    };
    // The tolerance scales with magnitude: 20000 Hz allows 20, and 0.3 allows 0.001.
    for (const auto& p : set)
        EXPECT_NEAR (valueOf (processor, p.id), p.value, 1.0e-3f * std::max (1.0f, std::abs (p.value))) << p.id;

    const auto click = processor.getCurrentClick();
    const auto name = file.getFileNameWithoutExtension() + " (top)";
    EXPECT_EQ (click->name, name);
    EXPECT_EQ (processor.getClickName(), name);
    // The click keeps the file's own rate, including the 96 kHz case.
    EXPECT_EQ (click->sampleRate, c.rate);
    ASSERT_EQ (click->buffer.getNumChannels(), 1);
    ASSERT_EQ (click->buffer.getNumSamples(), expected.click.getNumSamples());
    // Compared sample by sample with the analysed top, and stopped at the first mismatch.
    for (int i = 0; i < click->buffer.getNumSamples(); ++i)
        ASSERT_EQ (click->buffer.getSample (0, i), expected.click.getSample (0, i)) << "sample " << i;

    const auto state = processor.parameterTree.state;
    // importLP and importMode are also type-checked, as a double of 600 and an int of 0 for
    // default options.
    EXPECT_EQ (state[StateKeys::importedTop].toString(), file.getFullPathName());
    EXPECT_TRUE (state[StateKeys::importLP].isDouble());
    EXPECT_EQ ((double) state[StateKeys::importLP], 600.0);
    EXPECT_TRUE (state[StateKeys::importMode].isInt());
    EXPECT_EQ ((int) state[StateKeys::importMode], 0);
    // The top is stored in clickData rather than referenced by a path.
    EXPECT_FALSE (state.hasProperty (StateKeys::clickSamplePath));
    EXPECT_TRUE (state[StateKeys::clickData].toString().isNotEmpty()) << "the top is embedded";
    EXPECT_EQ (state[StateKeys::clickName].toString(), name);
}

// Covers mono and stereo at three rates in WAV, FLAC and AIFF.
INSTANTIATE_TEST_SUITE_P (KickImport, KickImportFiles,
                          ::testing::Values (FileCase { "deep kick.wav", 44100.0, 1 },
                                             FileCase { "stereo kick.wav", 48000.0, 2 },
                                             FileCase { "kick.96k.flac", 96000.0, 1 },
                                             FileCase { "stereo kick.aiff", 44100.0, 2 }));

TEST_F (KickImport, UndoBringsBackTheCurvesLengthAndPitchOffsetOnly)
{
    BoomwrightProcessor processor;
    makeBusy (processor);
    const auto before = processor.makeSnapshot();

    ASSERT_EQ (processor.importKick (writeKick ("kick.wav", 44100.0), AnalysisOptions {}), juce::String());
    flushAsyncUpdate (processor);
    const auto click = processor.getCurrentClick();
    // Saved to show that undo leaves the imported start phase in place.
    const float startPhase = valueOf (processor, ParameterIDs::oscPhase);

    processor.undo();
    flushAsyncUpdate (processor);
    const auto now = processor.makeSnapshot();
    EXPECT_NEAR (now.length, before.length, 0.01f);
    EXPECT_NEAR (now.pitchOffset, before.pitchOffset, 1.0e-4f);
    expectSameCurve (now.curves.pitch, before.curves.pitch);
    expectSameCurve (now.curves.amp, before.curves.amp);
    expectSameCurve (now.curves.harm, before.curves.harm);

    // The restored curves' peaks move Harmonics and Dist Mix back; the rest stays as the import set it.
    EXPECT_NEAR (valueOf (processor, ParameterIDs::oscHarm), 0.6f, 1.0e-6f);
    EXPECT_NEAR (valueOf (processor, ParameterIDs::distMix), 0.4f, 1.0e-6f);
    EXPECT_EQ (valueOf (processor, ParameterIDs::distType), 0.0f);
    EXPECT_EQ (valueOf (processor, ParameterIDs::oscPhase), startPhase);
    // Undo does not put the earlier click back; the imported top stays.
    EXPECT_EQ (processor.getCurrentClick(), click);
}

TEST_F (KickImport, ShortKickGetsTheShortestLengthWithItsCurvesInPlace)
{
    // Four cycles at 400 Hz: the stretch, and so the analysed length, is about 30 ms.
    const double rate = 44100.0;
    // 0.2 s of silence with a 10 ms burst starting at sample 500; at 400 Hz, 10 ms is four cycles.
    std::vector<float> samples ((size_t) (0.2 * rate), 0.0f);
    for (int i = 0; i < (int) (0.01 * rate); ++i)
        samples[(size_t) (500 + i)] = (float) (0.7 * std::sin (juce::MathConstants<double>::twoPi * 400.0 * i / rate));
    const auto file = kickFolder().getChildFile ("short.wav");
    writeAudioFile (file, rate, { samples });

    BoomwrightProcessor processor;
    const auto expected = analyseFile (processor, file, AnalysisOptions {});
    ASSERT_TRUE (expected.ok) << expected.error;
    // Guards the premise that the analysis falls below the 50 ms floor.
    ASSERT_LT (expected.lengthMs, 50.0f);

    ASSERT_EQ (processor.importKick (file, AnalysisOptions {}), juce::String());
    // lastLength is raised to the 50 ms floor while the pitch curve stays the analysis' own, so
    // its points are not re-laid for the longer length.
    EXPECT_EQ (processor.lastLength, 50.0f);
    flushAsyncUpdate (processor);
    EXPECT_NEAR (valueOf (processor, ParameterIDs::length), 50.0f, 1.0e-3f);
    expectSameCurve (processor.makeSnapshot().curves.pitch, expected.pitch);
}

TEST_F (KickImport, ModeTwoPutsTheBuiltInClickBackAndKeepsTheClickParameters)
{
    BoomwrightProcessor processor;
    // The first import records mode 0 and a split of 600; makeBusy then moves every click
    // parameter away from what an import sets.
    ASSERT_EQ (processor.importKick (writeKick ("first.wav", 48000.0), AnalysisOptions {}), juce::String());
    makeBusy (processor);

    AnalysisOptions noClick;
    noClick.clickMode = 2;
    ASSERT_EQ (processor.importKick (writeKick ("second.wav", 48000.0), noClick), juce::String());

    // Mode 2 makes no click, so the built-in click returns and the top's keys are removed.
    EXPECT_EQ (processor.getCurrentClick(), processor.builtInClick);
    EXPECT_EQ (processor.getClickName(), "Built-in click");
    const auto state = processor.parameterTree.state;
    EXPECT_FALSE (state.hasProperty (StateKeys::importedTop));
    EXPECT_FALSE (state.hasProperty (StateKeys::clickData));
    // The settings of the earlier import stay; only a click that is made records new ones.
    EXPECT_EQ ((int) state[StateKeys::importMode], 0);
    EXPECT_EQ ((double) state[StateKeys::importLP], 600.0);

    for (const auto& p : busyParameters)
    {
        // Only ids whose string starts with "click" are checked; mode 2 must leave all of them as
        // makeBusy set them.
        if (juce::String (p.id).startsWith ("click"))
        {
            EXPECT_NEAR (valueOf (processor, p.id), p.value, 1.0e-3f * std::max (1.0f, std::abs (p.value))) << p.id;
        }
    }
}

TEST_F (KickImport, HighPassedTopIsRecordedWithItsModeAndSplit)
{
    BoomwrightProcessor processor;
    const auto file = writeKick ("kick.wav", 44100.0);
    AnalysisOptions options;
    // High-pass mode with a 450 Hz split; the state must record both in place of the defaults.
    options.clickMode = 1;
    options.splitHz = 450.0f;
    const auto expected = analyseFile (processor, file, options);

    ASSERT_EQ (processor.importKick (file, options), juce::String());
    const auto click = processor.getCurrentClick();
    ASSERT_EQ (click->buffer.getNumSamples(), expected.click.getNumSamples());
    // A spot check on one sample after the length check.
    EXPECT_EQ (click->buffer.getSample (0, 100), expected.click.getSample (0, 100));
    const auto state = processor.parameterTree.state;
    EXPECT_EQ ((int) state[StateKeys::importMode], 1);
    EXPECT_EQ ((double) state[StateKeys::importLP], 450.0);
}

// ---------------------------------------------------------------------------------------------
// Failures change nothing

namespace
{
// Everything an import may touch.
struct ProcessorState
{
    // Normalised values in the order getParameters returns them.
    std::vector<float> parameters;
    // Compared by pointer, so republishing even identical curves counts as a change.
    std::shared_ptr<const EnvelopeSet> curves;
    std::shared_ptr<ClickSample> click;
    juce::String clickName;
    juce::ValueTree tree;
    size_t undoSteps, redoSteps;
    int counter;
    float lastLength;
    juce::String presetName;
};

ProcessorState capture (BoomwrightProcessor& processor)
{
    ProcessorState s;
    for (auto* p : processor.getParameters())
        s.parameters.push_back (p->getValue());
    s.curves = processor.publishedEnvelopes.getEnvelopeSnapshot();
    s.click = processor.getCurrentClick();
    s.clickName = processor.getClickName();
    // copyState gives a separate copy, so later edits to the live tree do not show up in it;
    // isEquivalentTo then compares content.
    s.tree = processor.parameterTree.copyState();
    s.undoSteps = processor.undoStack.size();
    s.redoSteps = processor.redoStack.size();
    s.counter = processor.changeCounter.load();
    s.lastLength = processor.lastLength;
    s.presetName = processor.presetName;
    return s;
}

void expectUnchanged (BoomwrightProcessor& processor, const ProcessorState& before)
{
    const auto after = capture (processor);
    EXPECT_EQ (after.parameters, before.parameters);
    EXPECT_EQ (after.curves, before.curves) << "nothing was published";
    EXPECT_EQ (after.click, before.click);
    EXPECT_EQ (after.clickName, before.clickName);
    EXPECT_TRUE (after.tree.isEquivalentTo (before.tree));
    EXPECT_EQ (after.undoSteps, before.undoSteps);
    EXPECT_EQ (after.redoSteps, before.redoSteps);
    EXPECT_EQ (after.counter, before.counter);
    EXPECT_EQ (after.lastLength, before.lastLength);
    EXPECT_EQ (after.presetName, before.presetName);
    // A failed import must not schedule an update either.
    EXPECT_FALSE (processor.isUpdatePending());
}

struct FailureCase
{
    const char* name;
    // A function rather than a file, so each file is made inside the test, after SetUp has wiped
    // the folder.
    std::function<juce::File()> makeFile;
    const char* error;
};

void PrintTo (const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

juce::File fileOf (const char* name, double rate, const std::vector<float>& samples)
{
    const auto file = kickFolder().getChildFile (name);
    writeAudioFile (file, rate, { samples });
    return file;
}

juce::File bytesOf (const char* name, const juce::MemoryBlock& bytes)
{
    const auto file = kickFolder().getChildFile (name);
    // The fixture deleted the folder, so it is created before the raw bytes are written.
    kickFolder().createDirectory();
    writeBytes (file, bytes);
    return file;
}

std::vector<float> sine (int numSamples, double hz, double rate)
{
    // Amplitude 0.5 and zero starting phase.
    std::vector<float> out ((size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
        out[(size_t) i] = (float) (0.5 * std::sin (juce::MathConstants<double>::twoPi * hz * i / rate));
    return out;
}

// The one expected text for every case where the file cannot be opened or decoded into usable
// audio.
const char* const unreadable = "Kan bestand niet lezen";

class KickImportFailures
    : public KickImport
    , public ::testing::WithParamInterface<FailureCase>
{};
} // namespace

TEST_P (KickImportFailures, ReturnTheirTextAndChangeNothing)
{
    BoomwrightProcessor processor;

    // A processor with an imported top, a history both ways, a preset name and edited parameters.
    ASSERT_EQ (processor.importKick (writeKick ("earlier.wav", 44100.0), AnalysisOptions {}), juce::String());
    makeBusy (processor);
    processor.pushUndo();
    processor.pushUndo();
    processor.undo();
    processor.presetName = "Busy";
    // Flushed so no update is pending when the state is captured.
    flushAsyncUpdate (processor);
    const auto before = capture (processor);

    const auto file = GetParam().makeFile();
    // The error text must match exactly.
    EXPECT_EQ (processor.importKick (file, AnalysisOptions {}), juce::String (GetParam().error));
    expectUnchanged (processor, before);
}

// The read failures all give the same text, while each analysis failure gives its own; the last
// argument names each instance after its name field.
INSTANTIATE_TEST_SUITE_P (
    KickImport, KickImportFailures,
    ::testing::Values (
        FailureCase { "MissingFile", [] { return kickFolder().getChildFile ("missing.wav"); }, unreadable },
        FailureCase { "Folder", [] { return kickFolder(); }, unreadable },
        FailureCase { "TextFile",
                      []
                      {
                          // A file with a .wav name that holds plain text.
                          const auto file = kickFolder().getChildFile ("notes.wav");
                          kickFolder().createDirectory();
                          file.replaceWithText ("not a kick");
                          return file;
                      },
                      unreadable },
        FailureCase { "HeaderWith65Channels", [] { return bytesOf ("crafted.wav", craftedWav (65, 44100, 16, 1000)); },
                      unreadable },
        FailureCase { "FloatSampleOfAMillion",
                      []
                      {
                          // One second of a 60 Hz sine with a single sample at 1e6; it is rejected
                          // as unreadable rather than analysed.
                          auto samples = sine (44100, 60.0, 44100.0);
                          samples[100] = 1.0e6f;
                          const auto file = kickFolder().getChildFile ("huge.wav");
                          writeAudioFile (file, 44100.0, { samples }, 32);
                          return file;
                      },
                      unreadable },
        FailureCase { "HeaderClaimingGigabytesOfNothing",
                      [] { return bytesOf ("claims.wav", craftedWav (1, 44100, 8, 0xfffffff0u)); },
                      "Sample too short" },
        FailureCase { "EmptyFile", [] { return fileOf ("empty.wav", 44100.0, {}); }, "Sample too short" },
        FailureCase { "SixtyThreeSamples", [] { return fileOf ("63.wav", 44100.0, sine (63, 1000.0, 44100.0)); },
                      "Sample too short" },
        FailureCase { "DigitalSilence", [] { return fileOf ("silence.wav", 44100.0, constant (44100, 0.0f)); },
                      "Sample is silent" },
        FailureCase { "OnlyTheLast30SamplesSound",
                      []
                      {
                          // Silent except for the last 30 of 1000 samples, so the analysis is
                          // expected to find no transient.
                          auto samples = constant (1000, 0.0f);
                          for (int i = 970; i < 1000; ++i)
                              samples[(size_t) i] = 0.5f;
                          return fileOf ("late.wav", 44100.0, samples);
                      },
                      "No transient found" },
        FailureCase { "DirectCurrent", [] { return fileOf ("dc.wav", 44100.0, constant (44100, 0.5f)); },
                      "No pitch found (try a higher split frequency)" },
        FailureCase { "FiveHertz", [] { return fileOf ("5hz.wav", 44100.0, sine (44100, 5.0, 44100.0)); },
                      "Too few cycles found" }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
