#include "AtomicFileWrite.h"
#include "ImportAnalysisOptions.h"
#include "ParameterIDs.h"
#include "RegularFile.h"
#include "RelativeFileList.h"
#include "SelfTestReport.h"
#include "SelfTests.h"
#include "SpecialFolders.h"
#include "WavBytes.h"

#include <cmath>
#include <memory>

namespace
{
const char* const testFolderName = "thudmill-statetest";
const char* const kickCopyName = "kick.wav";
const char* const clickFileName = "myclick.wav";
const char* const clickName = "myclick";
const char* const testPresetName = "__statetest";
const char* const presetExtension = ".bwpreset";
const char* const factoryClickName = "Click 4";
const char* const importedTopEnding = "(top)";

// Every temporary processor plays at this rate and block size, whatever the running one uses.
constexpr double testSampleRate = 48000.0;
constexpr int testBlockSize = 512;

// Renders closer than this are the same sound: an embedded click comes back from 24-bit audio.
constexpr float sameSoundTolerance = 0.001f;

// A state whose click is stored by name carries no audio and stays below this many bytes.
constexpr size_t stateWithoutAudioBytes = 65536;

// The synthetic click: a decaying sine of 2000 samples, written as a mono 24-bit WAV file.
constexpr int testClickSamples = 2000;
constexpr double testClickRate = 44100.0;
constexpr int testClickBits = 24;

// The largest kick file that is held in memory to be copied into the test folder. The import reads at
// most 4 seconds of it; even 8 channels of 32-bit audio at 192 kHz stay well below this.
constexpr juce::int64 maxHeldKickBytes = 64 << 20;

std::unique_ptr<BoomwrightProcessor> makePreparedProcessor()
{
    auto processor = std::make_unique<BoomwrightProcessor>();
    processor->prepareToPlay (testSampleRate, testBlockSize);
    return processor;
}

juce::int64 sizeOf (const juce::MemoryBlock& block)
{
    return (juce::int64) block.getSize();
}

juce::MemoryBlock stateBlockOf (BoomwrightProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

void restoreStateBlock (BoomwrightProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) std::min (block.getSize(), (size_t) 0x7fffffff));
}

// A regular file read a block at a time, up to maxHeldKickBytes. False when it cannot be read whole.
bool readBounded (const juce::File& file, juce::MemoryBlock& content)
{
    if (! isRegularFile (file) || file.getSize() > maxHeldKickBytes)
        return false;

    juce::FileInputStream stream (file);
    if (! stream.openedOk())
        return false;

    constexpr int blockBytes = 1 << 16;
    juce::HeapBlock<char> block (blockBytes);
    for (;;)
    {
        const auto read = stream.read (block.get(), blockBytes);
        if (read <= 0)
            break;
        if (sizeOf (content) + read > maxHeldKickBytes)
            return false;
        content.append (block.get(), (size_t) read);
    }
    return stream.getStatus().wasOk();
}

// Puts a held file back where it was, with its parent folders (an empty file as an empty file).
void putBack (const juce::File& file, const juce::MemoryBlock& content)
{
    file.getParentDirectory().createDirectory();
    writeFileAtomically (file, content);
}

void writeTestClick (const juce::File& file)
{
    juce::AudioBuffer<float> click (1, testClickSamples);
    for (int i = 0; i < testClickSamples; ++i)
        click.setSample (0, i, (float) (0.8 * std::sin (0.3 * i) * std::exp (-i / 400.0)));

    // A file left behind by an earlier run is replaced whole.
    writeFileAtomically (file, encodeMonoWav (click, testClickRate, testClickBits));
}

juce::String verdict (bool allPassed)
{
    return allPassed ? "STATE TEST OK\n" : "STATE TEST FAILED\n";
}
} // namespace

juce::String runStateSelfTest (const juce::File& kickFile)
{
    juce::String text;
    bool allPassed = true;
    SelfTestReport report { text, allPassed };

    const auto folder = getTempFolder().getChildFile (testFolderName);
    folder.createDirectory();

    // Through a link planted under this fixed name, the files below would be written and deleted in
    // somebody else's folder.
    if (folder.isSymbolicLink())
    {
        report.check (false, "tijdelijke map is een symbolische koppeling: " + folder.getFullPathName());
        return text + verdict (false);
    }

    // The kick is copied in through memory. One inside the test folder would otherwise be overwritten
    // by its own copy and deleted with the folder: it is put back at the end. One that cannot be held is
    // not copied, and the import reports it.
    const juce::File resolvedKick (canonicalPathOf (kickFile));
    const bool kickIsInside =
        isRegularFile (resolvedKick) && resolvedKick.isAChildOf (juce::File (canonicalPathOf (folder)));
    juce::MemoryBlock heldKick;
    const bool kickIsHeld = readBounded (resolvedKick, heldKick);
    if (kickIsInside && ! kickIsHeld)
    {
        report.check (false, "bronbestand in de tijdelijke map niet te bewaren: " + resolvedKick.getFullPathName());
        return text + verdict (false);
    }

    const auto source = folder.getChildFile (kickCopyName);
    if (kickIsHeld)
        writeFileAtomically (source, heldKick);

    {
        // The imported top: restored from the state block alone, without its kick file.
        auto a = makePreparedProcessor();
        const auto error = a->importKick (source, importAnalysisOptions);
        report.check (error.isEmpty(), "import");

        a->setParameterPlain (ParameterIDs::keytrack, 1.0f);
        a->setParameterPlain (ParameterIDs::pitchOffset, -3.3f);
        a->setParameterPlain (ParameterIDs::clickGain, 2.5f);
        a->setParameterPlain (ParameterIDs::distType, 2.0f);
        a->setParameterPlain (ParameterIDs::distAmt, 0.4f);
        a->setParameterPlain (ParameterIDs::length, 400.0f);

        EnvelopeSet curves = *a->publishedEnvelopes.getEnvelopeSnapshot();
        curves.pitch.insertPoint (0.3f);
        if (curves.pitch.points.size() > 1)
            curves.pitch.points[1].c = -0.4f;
        if (! curves.amp.points.empty())
            curves.amp.points[0].v = 0.7f;
        a->publishEnvelopes (std::move (curves));

        // The Length change is laid onto the curves now rather than at the next message.
        a->handleAsyncUpdate();

        const auto reference = renderTestKick (*a);
        const auto blob = stateBlockOf (*a);
        source.deleteFile();

        auto b = std::make_unique<BoomwrightProcessor>();
        restoreStateBlock (*b, blob);
        b->prepareToPlay (testSampleRate, testBlockSize);

        const auto restored = b->getKickParams();
        report.check (restored.keytrack, "keytrack hersteld");
        report.check (std::abs (restored.pitchOffset + 3.3f) < 0.001f, "pitch hersteld");
        report.check (b->currentClickName == a->currentClickName && b->currentClickName.endsWith (importedTopEnding),
                      "geimporteerde top hersteld zonder bronbestand: " + b->currentClickName);
        report.check (b->publishedEnvelopes.getEnvelopeSnapshot()->pitch.points.size() ==
                          a->publishedEnvelopes.getEnvelopeSnapshot()->pitch.points.size(),
                      "pitch-punten hersteld");
        const float difference = maxAbsDifference (reference, renderTestKick (*b));
        report.check (difference < sameSoundTolerance,
                      "render na herstel identiek (max verschil " + formatReportDifference (difference) + ")");

        text << "  state: " << formatReportKilobytes (sizeOf (blob)) << " kB\n";

        // A user click file: restored from a preset alone, without the file.
        const auto clickFile = folder.getChildFile (clickFileName);
        writeTestClick (clickFile);
        report.check (a->loadClickFile (clickFile), "click-file laden");
        const auto reference2 = renderTestKick (*a);
        report.check (a->savePreset (testPresetName), "preset opslaan");
        clickFile.deleteFile();

        auto c = makePreparedProcessor();
        report.check (c->loadPreset (testPresetName), "preset laden");
        report.check (c->currentClickName == clickName,
                      "click-file hersteld uit preset zonder bronbestand: " + c->currentClickName);
        const float difference2 = maxAbsDifference (reference2, renderTestKick (*c));
        report.check (difference2 < sameSoundTolerance,
                      "render na preset identiek (max verschil " + formatReportDifference (difference2) + ")");

        BoomwrightProcessor::getUserPresetFolder()
            .getChildFile (juce::String (testPresetName) + presetExtension)
            .deleteFile();

        // A factory click: stored by name, so the state carries no audio.
        a->loadFactoryClick (factoryClickName);
        const auto blob2 = stateBlockOf (*a);
        report.check (blob2.getSize() < stateWithoutAudioBytes,
                      "factory click: geen audio in de state (" + formatReportKilobytes (sizeOf (blob2)) + " kB)");

        auto d = std::make_unique<BoomwrightProcessor>();
        restoreStateBlock (*d, blob2);
        report.check (d->currentClickName == factoryClickName, "factory click hersteld");
    }

    folder.deleteRecursively();
    if (kickIsInside)
        putBack (resolvedKick, heldKick);

    return text + verdict (allPassed);
}
