#include "BoomwrightProcessor.h"
#include "ParameterIDs.h"
#include "StateKeys.h"

#include <algorithm>

namespace
{
const char* const unreadableFileText = "Kan bestand niet lezen";
const char* const importedTopSuffix = " (top)";

// The Length parameter's range, in ms.
constexpr float minLength = 50.0f;
constexpr float maxLength = 3000.0f;

// The click mode that asks for no click at all.
constexpr int noClickMode = 2;

struct ParameterValue
{
    const char* id;
    float value;
};

// The click plays the top exactly as it was left over: full level, no transposition, whole, unfiltered.
const ParameterValue importedClickParameters[] = {
    { ParameterIDs::clickOn, 1.0f },     { ParameterIDs::clickGain, 0.0f },   { ParameterIDs::clickPitch, 0.0f },
    { ParameterIDs::clickStart, 0.0f },  { ParameterIDs::clickLength, 1.0f }, { ParameterIDs::clickHP, 20.0f },
    { ParameterIDs::clickLP, 20000.0f },
};
} // namespace

juce::String BoomwrightProcessor::importKick (const juce::File& file, const AnalysisOptions& options)
{
    const juce::ScopedLock workLock (messageThreadWorkLock);
    juce::AudioBuffer<float> audio;
    double sampleRate = 0.0;
    juce::String name;
    if (! loadAudioFileMono (file, audio, sampleRate, name))
        return unreadableFileText;

    auto analysis = analyseKickSample (audio, sampleRate, options);
    if (! analysis.ok)
        return analysis.error;

    // From here on the import cannot fail.
    pushUndo();

    const float length = analysis.lengthMs < minLength ? minLength : std::min (analysis.lengthMs, maxLength);
    // Before Length moves, so that the asynchronous update keeps the new curves' point times.
    lastLength = length;

    EnvelopeSet curves;
    curves.pitch = std::move (analysis.pitch);
    curves.amp = std::move (analysis.amp);
    curves.clickAmp = makeConstantCurve (1.0f);
    curves.dist = makeConstantCurve (1.0f);
    curves.harm = makeConstantCurve (0.0f);
    publishEnvelopes (std::move (curves));

    // The neutral sound around the imported body: a plain sine from the analysed start phase, no
    // distortion, no tone shaping; velocity, the upper harmonics' levels and the output stay.
    const ParameterValue bodyParameters[] = {
        { ParameterIDs::length, length },   { ParameterIDs::pitchOffset, 0.0f },
        { ParameterIDs::keytrack, 0.0f },   { ParameterIDs::oscOn, 1.0f },
        { ParameterIDs::oscHarm, 0.0f },    { ParameterIDs::oscDrive, 0.0f },
        { ParameterIDs::oscGain, 0.0f },    { ParameterIDs::oscPhase, analysis.startPhase },
        { ParameterIDs::distType, 0.0f },   { ParameterIDs::distAmt, 0.3f },
        { ParameterIDs::distGain, 0.0f },   { ParameterIDs::distHP, 20.0f },
        { ParameterIDs::distLP, 20000.0f }, { ParameterIDs::distMix, 1.0f },
        { ParameterIDs::eqShape, 0.0f },
    };
    for (const auto& p : bodyParameters)
        setParameterPlain (p.id, p.value);

    if (options.clickMode == noClickMode || analysis.click.getNumSamples() == 0)
    {
        clearImportedTop();
    }
    else
    {
        auto top = std::make_shared<ClickSample>();
        top->buffer = std::move (analysis.click);
        top->sampleRate = analysis.sampleRate;
        top->name = name + importedTopSuffix;

        for (const auto& p : importedClickParameters)
            setParameterPlain (p.id, p.value);

        setClickSample (std::move (top), {});

        // The state restore analyses the file again with these to rebuild the top.
        auto& state = parameterTree.state;
        state.setProperty (StateKeys::importedTop, file.getFullPathName(), nullptr);
        state.setProperty (StateKeys::importLP, (double) options.splitHz, nullptr);
        state.setProperty (StateKeys::importMode, options.clickMode, nullptr);
    }

    ++changeCounter;
    return {};
}
