#include "BoomwrightProcessor.h"
#include "Mpg123AudioFormat.h"
#include "ParameterIDs.h"

#include "ParameterLayout.h"

// The four parameters whose changes reach the curves through the asynchronous update.
static const char* const watchedParameters[] = { ParameterIDs::length, ParameterIDs::pitchOffset, ParameterIDs::oscHarm,
                                                 ParameterIDs::distMix };

// How soon the message thread takes up what the audio thread left for it.
static constexpr int choresIntervalMs = 10;

BoomwrightProcessor::BoomwrightProcessor() :
    juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
    parameterTree (*this, nullptr, juce::Identifier ("BoomwrightState"), createParameterLayout()),
    kickParameterValues (lookUpKickParameterValues (parameterTree))
{
    // Placed directly, not published: nothing is baked or synced for the default curves.
    publishedEnvelopes.envelopes = std::make_shared<const EnvelopeSet>();

    // MP3 goes through libmpg123: the framework's own decoder is left out of the build.
    formatManager.registerBasicFormats();
    formatManager.registerFormat (new Mpg123AudioFormat(), false);

    // Offline renders always walk in 512-sample chunks; the live renderer waits for prepareToPlay.
    offlineRenderer.prepare (44100.0, 512);

    for (auto* id : watchedParameters)
        parameterTree.addParameterListener (id, this);

    lastLength = getKickParams().length;

    builtInClick = makeBuiltInClick();
    currentClickName = builtInClickName;
    storeCurrentClick (builtInClick);

    // Creates the user folders (moving a legacy preset folder in on the way); the folder itself is
    // not needed here.
    getUserClicksFolder();

    loadStartPreset();

    choresTimer.start (choresIntervalMs);
}

BoomwrightProcessor::~BoomwrightProcessor()
{
    // A host may end the processor on its own thread: a chores tick or an update already running on
    // the message thread finishes first, and none starts after.
    const juce::ScopedLock workLock (messageThreadWorkLock);
    choresTimer.stop();

    // The other registrations end with parameterTree; a late notification only triggers an update
    // that the AsyncUpdater base cancels.
    parameterTree.removeParameterListener (ParameterIDs::length, this);
    cancelPendingUpdate();
}

const juce::String BoomwrightProcessor::getName() const
{
    return "Thudmill";
}

void BoomwrightProcessor::releaseResources()
{
    // Nothing to free, but a host's call still waits for the message-thread work in progress.
    const juce::ScopedLock workLock (messageThreadWorkLock);
}

double BoomwrightProcessor::getTailLengthSeconds() const
{
    return 3.0;
}

bool BoomwrightProcessor::acceptsMidi() const
{
    return true;
}

bool BoomwrightProcessor::producesMidi() const
{
    return false;
}

// createEditor lives with the deliverables (deliverables/PluginFactory.cpp), so that this library
// never depends on the editor.
bool BoomwrightProcessor::hasEditor() const
{
    return true;
}

int BoomwrightProcessor::getNumPrograms()
{
    return 1;
}

int BoomwrightProcessor::getCurrentProgram()
{
    return 0;
}

void BoomwrightProcessor::setCurrentProgram (int)
{
    const juce::ScopedLock workLock (messageThreadWorkLock);
}

// One program, named: VST3 forbids a program list with an unnamed entry.
const juce::String BoomwrightProcessor::getProgramName (int)
{
    return "Thudmill";
}

void BoomwrightProcessor::changeProgramName (int, const juce::String&)
{
    const juce::ScopedLock workLock (messageThreadWorkLock);
}

bool BoomwrightProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    if (layouts.outputBuses.isEmpty())
        return false;

    const auto output = layouts.getMainOutputChannelSet();
    return output == juce::AudioChannelSet::mono() || output == juce::AudioChannelSet::stereo();
}
