/*
 * Makes a click current from a file, a name in the user's Clicks folder or a WAV resource built
 * into the binary. Every file load goes through loadAudioFileMono, which refuses non-regular
 * files, WAV streams with oversized chunks and implausible headers before it reads at most 4
 * seconds folded to one channel. Factory resources skip the file checks but pass the same header
 * and read checks. setClickSample writes the path, and the audio when it cannot be found again by
 * name, into the state tree before handing the click to the audio thread. The work lock is
 * recursive, so nested calls such as loadUserClick into loadClickFile into setClickSample take it
 * again without deadlock.
 */
#include "BinaryData.h"
#include "BoomwrightProcessor.h"
#include "BoundedAudioReading.h"
#include "CompareNumbersFirst.h"
#include "EmbeddedClick.h"
#include "RegularFile.h"
#include "RelativeFileList.h"
#include "StateKeys.h"

#include <algorithm>
#include <limits>

namespace
{
// The same wildcard lists the user's clicks and looks them up, so every name that
// getUserClickNames lists can be found again by loadUserClick.
const char* const userClickWildcard = "*.wav;*.aif;*.aiff;*.flac";
const char* const clicksFolderName = "Clicks";

// A file click keeps at most its first 4 seconds.
constexpr double maxClickFileSeconds = 4.0;
} // namespace

void BoomwrightProcessor::setClickSample (std::shared_ptr<ClickSample> click, const juce::String& path)
{
    const juce::ScopedLock workLock (messageThreadWorkLock);
    jassert (click != nullptr);
    if (click == nullptr)
        return;

    auto& state = parameterTree.state;
    currentClickName = click->name;

    // clearImportedTop passes an empty path for the built-in click, which removes any stored path.
    if (path.isNotEmpty())
        state.setProperty (StateKeys::clickSamplePath, path, nullptr);
    else
        state.removeProperty (StateKeys::clickSamplePath, nullptr);

    // Built-in and factory clicks are found again by name; an empty click has nothing to embed.
    if (click == builtInClick || path.startsWith (StateKeys::factoryPrefix) || click->buffer.getNumSamples() == 0 ||
        click->buffer.getNumChannels() == 0)
    {
        state.removeProperty (StateKeys::clickData, nullptr);
        state.removeProperty (StateKeys::clickScale, nullptr);
        state.removeProperty (StateKeys::clickName, nullptr);
    }
    else
    {
        double scale = 1.0;
        // encodeEmbeddedClick returns the text and writes its scale through the reference; text,
        // scale and name are stored together so the click can be rebuilt from the state alone.
        const auto text = encodeEmbeddedClick (*click, scale);
        state.setProperty (StateKeys::clickData, text, nullptr);
        state.setProperty (StateKeys::clickScale, scale, nullptr);
        state.setProperty (StateKeys::clickName, click->name, nullptr);
    }

    // The state tree is written before the hand-off; after the move this function's click is
    // empty.
    storeCurrentClick (std::move (click));
    // A null click returns early and counts no change.
    ++changeCounter;
}

void BoomwrightProcessor::clearImportedTop()
{
    const juce::ScopedLock workLock (messageThreadWorkLock);
    parameterTree.state.removeProperty (StateKeys::importedTop, nullptr);
    setClickSample (builtInClick, {});
}

bool BoomwrightProcessor::loadAudioFileMono (const juce::File& file, juce::AudioBuffer<float>& buffer,
                                             double& sampleRate, juce::String& name)
{
    const juce::ScopedLock workLock (messageThreadWorkLock);

    // Every click load and import comes through here: opening a named pipe would block until someone
    // writes to it, and a device may never end.
    if (! isRegularFile (file))
        return false;

    {
        // Scoped so the stream is closed before the reader opens the file again; a stream that
        // fails to open skips the chunk check and leaves the refusal to createReaderFor.
        juce::FileInputStream stream (file);
        if (stream.openedOk() && ! wavChunksFitTheStream (stream))
            return false;
    }

    std::unique_ptr<juce::AudioFormatReader> reader (formatManager.createReaderFor (file));
    if (reader == nullptr || ! hasPlausibleHeader (*reader))
        return false;

    // At 48000 Hz the limit is 4 × 48000 = 192000 samples, so a one-second file keeps all of its
    // 48000. With the rate capped at 1 MHz the count stays at most 4000000, within int.
    const auto numSamples =
        std::min ((juce::int64) (maxClickFileSeconds * reader->sampleRate), reader->lengthInSamples);

    juce::AudioBuffer<float> mono;
    if (! readMono (*reader, (int) numSamples, ChannelFold::meanOfAll, mono))
        return false;

    // The outputs are written only once every check has passed, so a failed load leaves the
    // caller's values as they were. The rate is taken after readMono has checked the header again.
    buffer = std::move (mono);
    sampleRate = reader->sampleRate;
    name = nameWithoutExtension (file.getFileName());
    return true;
}

bool BoomwrightProcessor::loadClickFile (const juce::File& file)
{
    const juce::ScopedLock workLock (messageThreadWorkLock);
    auto click = std::make_shared<ClickSample>();
    if (! loadAudioFileMono (file, click->buffer, click->sampleRate, click->name))
        return false;

    const auto clicksFolder = getUserClicksFolder();
    // A file inside the user's Clicks folder is named by its path relative to it, the form that
    // loadUserClick looks up.
    if (file.isAChildOf (clicksFolder))
        click->name = relativeNameOf (file, clicksFolder);

    parameterTree.state.removeProperty (StateKeys::importedTop, nullptr);
    setClickSample (std::move (click), file.getFullPathName());
    return true;
}

bool BoomwrightProcessor::loadUserClick (const juce::String& name)
{
    const juce::ScopedLock workLock (messageThreadWorkLock);
    const auto clicksFolder = getUserClicksFolder();

    // An empty File means no match, and then nothing is loaded.
    const auto match = findFileByRelativeName (clicksFolder, userClickWildcard, name);
    return match != juce::File() && loadClickFile (match);
}

bool BoomwrightProcessor::loadFactoryClick (const juce::String& name)
{
    const juce::ScopedLock workLock (messageThreadWorkLock);
    const auto fileName = name + ".wav";

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        if (juce::String (juce::CharPointer_UTF8 (BinaryData::originalFilenames[i])) != fileName)
            continue;

        int size = 0;
        const char* data = BinaryData::getNamedResource (BinaryData::namedResourceList[i], size);
        if (data == nullptr || size <= 0)
            return false;

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (
            wav.createReaderFor (new juce::MemoryInputStream (data, (size_t) size, false), true));
        // Unlike files, factory clicks are not cut to 4 seconds; only a length beyond int is
        // refused, since readMono takes an int count.
        if (reader == nullptr || ! hasPlausibleHeader (*reader) ||
            reader->lengthInSamples > std::numeric_limits<int>::max())
            return false;

        auto click = std::make_shared<ClickSample>();
        if (! readMono (*reader, (int) reader->lengthInSamples, ChannelFold::meanOfAll, click->buffer))
            return false;
        click->sampleRate = reader->sampleRate;
        click->name = name;

        parameterTree.state.removeProperty (StateKeys::importedTop, nullptr);
        // The factory prefix is what makes setClickSample store no embedded audio for this click.
        setClickSample (std::move (click), StateKeys::factoryPrefix + name);
        return true;
    }
    return false;
}

juce::String BoomwrightProcessor::getClickName() const
{
    const juce::ScopedLock workLock (messageThreadWorkLock);
    return currentClickName;
}

juce::File BoomwrightProcessor::getUserClicksFolder()
{
    const auto folder = getUserPresetFolder().getChildFile (clicksFolderName);
    folder.createDirectory();
    return folder;
}

juce::StringArray BoomwrightProcessor::getUserClickNames()
{
    return listFilesRelative (getUserClicksFolder(), userClickWildcard);
}

juce::StringArray BoomwrightProcessor::getFactoryClickNames()
{
    juce::StringArray names;
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const juce::String fileName { juce::CharPointer_UTF8 (BinaryData::originalFilenames[i]) };
        if (fileName.endsWithIgnoreCase (".wav"))
            names.add (fileName.dropLastCharacters (4));
    }
    // Names that tie on their number are then ordered by the full string, so only identical names
    // keep their resource order.
    std::stable_sort (names.begin(), names.end(), compareNumbersFirst);
    return names;
}
