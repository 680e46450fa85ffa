#include "AtomicFileWrite.h"
#include "RegularFile.h"
#include "RelativeFileList.h"
#include "SelfTestReport.h"
#include "SelfTests.h"
#include "StateKeys.h"
#include "UntrustedXml.h"

#include <algorithm>
#include <memory>

namespace
{
const char* const presetWildcard = "*.bwpreset";

// Every temporary processor plays at this rate and block size, whatever the running one uses.
constexpr double testSampleRate = 48000.0;
constexpr int testBlockSize = 512;

// Renders closer than this are the same sound: the embedded click comes back from 24-bit audio.
constexpr float sameSoundTolerance = 0.001f;

std::unique_ptr<BoomwrightProcessor> makePreparedProcessor()
{
    auto processor = std::make_unique<BoomwrightProcessor>();
    processor->prepareToPlay (testSampleRate, testBlockSize);
    return processor;
}

// Why a preset needs no rewriting, or "" when it does.
juce::String reasonToSkip (const juce::String& importedTop, const juce::String& path, const juce::String& data)
{
    if (data.isNotEmpty())
        return "al ingebed";
    if (importedTop.isEmpty() && path.isEmpty())
        return "ingebouwde click";
    if (importedTop.isEmpty() && path.startsWith (StateKeys::factoryPrefix))
        return path;
    return {};
}

// The file a stored path names; none for a relative path, which the processor never writes.
juce::File fileNamedBy (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

// One preset: its report line.
juce::String reembed (const juce::File& file, const juce::String& rel)
{
    // Parsed as outside text, never by the framework's parser.
    const auto xml = parseUntrustedXmlFile (file);
    if (xml == nullptr || holdsText (*xml))
        return SelfTestPrefix::fail + rel + ": geen geldige preset\n";

    const auto importedTop = xml->getStringAttribute (StateKeys::importedTop);
    const auto path = xml->getStringAttribute (StateKeys::clickSamplePath);
    const auto data = xml->getStringAttribute (StateKeys::clickData);

    const auto reason = reasonToSkip (importedTop, path, data);
    if (reason.isNotEmpty())
        return SelfTestPrefix::skip + rel + " (" + reason + ")\n";

    // Only regular files: the restore would not open anything else.
    const auto sourcePath = importedTop.isNotEmpty() ? importedTop : path;
    const auto source = fileNamedBy (sourcePath);
    if (! isRegularFile (source))
        return SelfTestPrefix::fail + rel +
               ": bronbestand ontbreekt: " + (source == juce::File() ? sourcePath : source.getFullPathName()) + "\n";

    // The restore reads the source again and embeds its audio.
    auto original = makePreparedProcessor();
    original->applyStateXml (*xml);
    auto& originalState = original->parameterTree.state;
    if (originalState[StateKeys::clickData].toString().isEmpty())
        return SelfTestPrefix::fail + rel + ": audio niet ingebed\n";

    const auto reference = renderTestKick (*original);
    originalState.removeProperty (StateKeys::importedTop, nullptr);
    originalState.removeProperty (StateKeys::clickSamplePath, nullptr);

    auto rewritten = original->createStateXml();
    if (rewritten == nullptr)
        return SelfTestPrefix::fail + rel + ": state\n";
    rewritten->removeAttribute (StateKeys::guiScale);

    auto check = makePreparedProcessor();
    check->applyStateXml (*rewritten);
    const float difference = maxAbsDifference (reference, renderTestKick (*check));

    // The file is written only once the rewritten preset has been heard to sound the same.
    const bool passed = difference < sameSoundTolerance && check->currentClickName == original->currentClickName &&
                        ! check->parameterTree.state.hasProperty (StateKeys::importedTop);
    juce::MemoryOutputStream text;
    rewritten->writeTo (text);
    const bool ok = passed && writeFileAtomically (file, text.getData(), text.getDataSize());

    return (ok ? SelfTestPrefix::ok : SelfTestPrefix::fail) + rel + ": click '" + original->currentClickName +
           "', max verschil " + formatReportDifference (difference) + ", " + formatReportKilobytes (file.getSize()) +
           " kB\n";
}
} // namespace

juce::String reembedPresetClicks (const juce::File& presetFolder)
{
    auto files = findFilesBelow (presetFolder, presetWildcard);
    std::stable_sort (files.begin(), files.end(),
                      [] (const juce::File& a, const juce::File& b)
                      { return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0; });

    juce::String report;
    for (const auto& file : files)
        report << reembed (file, file.getRelativePathFrom (presetFolder));
    return report;
}
