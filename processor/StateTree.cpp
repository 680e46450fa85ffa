#include "BoomwrightProcessor.h"
#include "EmbeddedClick.h"
#include "ImportAnalysisOptions.h"
#include "RegularFile.h"
#include "RestoredEnvelopes.h"
#include "StateKeys.h"
#include "StoredNumber.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace
{
// The framework's names for a parameter's child of the state tree and its two properties.
const juce::Identifier parameterType ("PARAM");
const juce::Identifier parameterIdKey ("id");
const juce::Identifier parameterValueKey ("value");

// A stored value as a finite number within float range; nothing otherwise (missing, unreadable text).
std::optional<double> readFloatRangeNumber (const juce::var& stored)
{
    const auto value = readStoredNumber (stored);
    if (value.has_value() && std::abs (*value) <= std::numeric_limits<float>::max())
        return value;
    return std::nullopt;
}

// A stored number, or fallback when it is missing or not a finite number within float range.
double readFiniteNumber (const juce::ValueTree& state, const juce::Identifier& key, double fallback)
{
    return readFloatRangeNumber (state[key]).value_or (fallback);
}

// A parameter value that is not a finite float would be written as text through undefined behaviour,
// or played: it becomes the parameter's default, both when saving and when restoring. Text the
// framework's number reader would overflow on ("1e9999999999") is replaced here, before the
// framework's restore reads it.
void replaceNonFiniteParameterValues (juce::ValueTree& state, juce::AudioProcessorValueTreeState& parameters)
{
    for (auto child : state)
    {
        if (! child.hasType (parameterType) || ! child.hasProperty (parameterValueKey))
            continue;

        auto* parameter = parameters.getParameter (child[parameterIdKey].toString());
        if (parameter == nullptr)
            continue;

        if (! readFloatRangeNumber (child[parameterValueKey]).has_value())
            child.setProperty (parameterValueKey, (double) parameter->convertFrom0to1 (parameter->getDefaultValue()),
                               nullptr);
    }
}

// The file a stored full path names; none for a relative path, which the tree never holds.
juce::File fileNamedBy (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
}

// Analyses the imported kick again and makes its top the click. False when the file cannot be read or
// the analysis yields no click; then the click stays as it was.
bool rebuildImportedTop (BoomwrightProcessor& processor, const juce::File& kickFile, const juce::ValueTree& state)
{
    juce::AudioBuffer<float> recording;
    double sampleRate = 0.0;
    juce::String name;
    if (! processor.loadAudioFileMono (kickFile, recording, sampleRate, name))
        return false;

    auto options = importAnalysisOptions;
    options.splitHz = (float) readFiniteNumber (state, StateKeys::importLP, importAnalysisOptions.splitHz);
    options.clickMode = (int) std::clamp (
        readFiniteNumber (state, StateKeys::importMode, importAnalysisOptions.clickMode), -1.0e6, 1.0e6);

    auto result = analyseKickSample (recording, sampleRate, options);
    if (! result.ok || result.click.getNumSamples() == 0)
        return false;

    auto click = std::make_shared<ClickSample>();
    click->buffer = std::move (result.click);
    click->sampleRate = result.sampleRate;
    click->name = name + " (top)";
    processor.setClickSample (std::move (click), {});
    return true;
}

// After a restore whose click file exists but cannot be read, the click in use stays, and the tree
// has to say so: otherwise the next save stores the unreadable file and reopening plays another click.
// playingClickPath is the path the tree held for that click before the restore ("factory:" names
// stay names; a user file's audio is embedded again, as any click change does).
void describePlayingClick (BoomwrightProcessor& processor, const juce::String& playingClickPath)
{
    processor.parameterTree.state.removeProperty (StateKeys::importedTop, nullptr);
    processor.setClickSample (processor.getCurrentClick(), playingClickPath);
}

// The five ways a stored click comes back, tried in this order; the first whose condition holds is
// the one carried out.
void restoreClick (BoomwrightProcessor& processor, const juce::ValueTree& state, const juce::String& playingClickPath)
{
    const auto importedTop = state[StateKeys::importedTop].toString();
    const auto path = state[StateKeys::clickSamplePath].toString();
    const auto data = state[StateKeys::clickData].toString();
    const bool isFactoryPath = path.startsWith (StateKeys::factoryPrefix);

    // Embedded audio needs no file. The tree keeps its click keys as they were restored.
    if (! isFactoryPath && data.isNotEmpty())
    {
        const double scale =
            state.hasProperty (StateKeys::clickScale)
                ? readStoredNumber (state[StateKeys::clickScale]).value_or (std::numeric_limits<double>::quiet_NaN())
                : 1.0;
        if (auto click = decodeEmbeddedClick (data, scale, state[StateKeys::clickName].toString()))
        {
            processor.currentClickName = click->name;
            processor.storeCurrentClick (std::move (click));
            return;
        }
    }

    // Only regular files are opened: a named pipe would block the message thread.
    if (importedTop.isNotEmpty())
    {
        const auto kickFile = fileNamedBy (importedTop);
        if (isRegularFile (kickFile))
        {
            if (! rebuildImportedTop (processor, kickFile, state))
                describePlayingClick (processor, playingClickPath);
            return;
        }
    }

    if (isFactoryPath)
    {
        if (! processor.loadFactoryClick (path.fromFirstOccurrenceOf (StateKeys::factoryPrefix, false, false)))
            processor.setClickSample (processor.builtInClick, {});
        return;
    }

    if (path.isNotEmpty())
    {
        const auto clickFile = fileNamedBy (path);
        if (isRegularFile (clickFile))
        {
            if (! processor.loadClickFile (clickFile))
                describePlayingClick (processor, playingClickPath);
            return;
        }
    }

    processor.setClickSample (processor.builtInClick, {});
}
} // namespace

void BoomwrightProcessor::storeEnvelopesInState (juce::ValueTree& state)
{
    const juce::ScopedLock workLock (messageThreadWorkLock);
    const auto snapshot = publishedEnvelopes.getEnvelopeSnapshot();

    auto envelopes = state.getOrCreateChildWithName (StateKeys::envelopes, nullptr);
    envelopes.removeAllChildren (nullptr);

    // The phase-lock plan is derived, so it is not stored.
    envelopes.appendChild (snapshot->pitch.writeCurve (StateKeys::pitchCurve), nullptr);
    envelopes.appendChild (snapshot->amp.writeCurve (StateKeys::ampCurve), nullptr);
    envelopes.appendChild (snapshot->clickAmp.writeCurve (StateKeys::clickAmpCurve), nullptr);
    envelopes.appendChild (snapshot->dist.writeCurve (StateKeys::distCurve), nullptr);
    envelopes.appendChild (snapshot->harm.writeCurve (StateKeys::harmCurve), nullptr);
}

void BoomwrightProcessor::loadEnvelopesFromState (const juce::ValueTree& state)
{
    const juce::ScopedLock workLock (messageThreadWorkLock);
    publishEnvelopes (readRestoredEnvelopes (state.getChildWithName (StateKeys::envelopes)));
}

std::unique_ptr<juce::XmlElement> BoomwrightProcessor::createStateXml()
{
    const juce::ScopedLock workLock (messageThreadWorkLock);
    // The framework's copy flushes the parameter values under its lock; the curves and the preset name
    // go into the copy only, so a save off the message thread never writes into the live tree.
    auto state = parameterTree.copyState();
    storeEnvelopesInState (state);
    state.setProperty (StateKeys::presetName, presetName, nullptr);
    replaceNonFiniteParameterValues (state, parameterTree);
    return state.createXml();
}

void BoomwrightProcessor::applyStateXml (const juce::XmlElement& xml)
{
    const juce::ScopedLock workLock (messageThreadWorkLock);
    const auto stateType = parameterTree.state.getType();
    if (! xml.getTagName().equalsIgnoreCase (stateType.toString()))
        return;

    // replaceState wants the exact type; a tag that differs only in letter case is taken too. The tag
    // is renamed on a copy rather than copying the properties over one by one, which costs the square
    // of their number. Keys this version does not know stay in the tree and are saved again.
    auto restored = [&xml, &stateType]
    {
        if (xml.getTagName() == stateType.toString())
            return juce::ValueTree::fromXml (xml);

        juce::XmlElement renamed (xml);
        renamed.setTagName (stateType);
        return juce::ValueTree::fromXml (renamed);
    }();
    replaceNonFiniteParameterValues (restored, parameterTree);
    const auto playingClickPath = parameterTree.state[StateKeys::clickSamplePath].toString();
    parameterTree.replaceState (restored);

    // The restored curves are laid out for the restored Length: the update that the Length change
    // triggers must not lay them out again.
    lastLength = getKickParams().length;
    presetName = restored[StateKeys::presetName].toString();

    loadEnvelopesFromState (restored);
    restoreClick (*this, restored, playingClickPath);
    ++changeCounter;
}
