// Loads the built VST3 bundle through the framework's own VST3 host, as a music host would.

#include "AudioFileFixtures.h"
#include "ParameterIDs.h"
#include "ProcessorTestSupport.h"
#include "ScratchFolder.h"
#include "StateTestSupport.h"

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>
#include <thread>

#ifndef THUDMILL_VST3_BUNDLE
#error "THUDMILL_VST3_BUNDLE must name the built VST3 bundle"
#endif

namespace
{
const char* const parameterNames[] = {
    "Length",      "Pitch Offset", "Keytrack",     "Velocity Amt", "Osc On",    "Harmonics", "Harmonic 2",
    "Harmonic 3",  "Harmonic 4",   "Osc Drive",    "Osc Gain",     "Osc Phase", "Click On",  "Click Gain",
    "Click Pitch", "Click Start",  "Click Length", "Click HP",     "Click LP",  "Dist Type", "Dist Amount",
    "Dist Mix",    "Dist Gain",    "Dist HP",      "Dist LP",      "Output",    "Shape",
};

class HostPath : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bundle = juce::File (THUDMILL_VST3_BUNDLE);
        ASSERT_TRUE (bundle.isDirectory()) << bundle.getFullPathName();
        ASSERT_TRUE (bundle.getChildFile ("Contents/x86_64-linux/Thudmill.so").existsAsFile());

        format.findAllTypesForFile (types, bundle.getFullPathName());
        ASSERT_EQ (types.size(), 1);

        juce::String error;
        instance = format.createInstanceFromDescription (*types[0], 48000.0, 512, error);
        ASSERT_NE (instance, nullptr) << error;
    }

    void TearDown() override
    {
        if (instance != nullptr)
            instance->releaseResources();
        instance.reset();
    }

    juce::AudioProcessorParameter* parameterNamed (const juce::String& name)
    {
        for (auto* p : instance->getParameters())
            if (p->getName (100) == name)
                return p;
        ADD_FAILURE() << "no parameter " << name;
        return nullptr;
    }

    // The host asks for the latency before the plug-in is prepared; the plug-in then announces the
    // new value through the component handler, which the host's message loop delivers.
    int waitForLatency()
    {
        for (int i = 0; i < 200 && instance->getLatencySamples() == 0; ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        return instance->getLatencySamples();
    }

    // Renders `blocks` blocks of 512 samples with a note-on at sample 0 of the first; channel 0.
    std::vector<float> playKick (int blocks)
    {
        const int channels = instance->getTotalNumOutputChannels();
        juce::AudioBuffer<float> buffer (std::max (channels, 1), 512);
        std::vector<float> out;
        for (int b = 0; b < blocks; ++b)
        {
            juce::MidiBuffer midi;
            if (b == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 0);
            buffer.clear();
            instance->processBlock (buffer, midi);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 512);
            if (channels > 1)
            {
                for (int i = 0; i < 512; ++i)
                    EXPECT_EQ (buffer.getSample (1, i), buffer.getSample (0, i));
            }
        }
        return out;
    }

    // The host's project state with the component's part replaced by a state block of our own.
    juce::MemoryBlock projectStateHolding (const juce::MemoryBlock& componentState)
    {
        juce::MemoryBlock projectState;
        instance->getStateInformation (projectState);
        auto project = juce::AudioProcessor::getXmlFromBinary (projectState.getData(), (int) projectState.getSize());
        EXPECT_NE (project, nullptr);
        auto* component = project != nullptr ? project->getChildByName ("IComponent") : nullptr;
        EXPECT_NE (component, nullptr);
        if (component == nullptr)
            return {};
        component->deleteAllTextElements();
        component->addTextElement (componentState.toBase64Encoding());
        juce::AudioProcessor::copyXmlToBinary (*project, projectState);
        return projectState;
    }

    // A second instance of the plug-in, as a host makes when it opens a saved project.
    std::unique_ptr<juce::AudioPluginInstance> makeInstance()
    {
        juce::String error;
        auto another = format.createInstanceFromDescription (*types[0], 48000.0, 512, error);
        EXPECT_NE (another, nullptr) << error;
        return another;
    }

    juce::File bundle;
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};
} // namespace

TEST_F (HostPath, DescribesItselfAsTheThudmillInstrument)
{
    const auto& d = *types[0];
    EXPECT_EQ (d.name, "Thudmill");
    EXPECT_EQ (d.manufacturerName, "Velmora Audio");
    EXPECT_EQ (d.version, "1.0.1");
    EXPECT_EQ (d.pluginFormatName, "VST3");
    EXPECT_TRUE (d.isInstrument);
    EXPECT_EQ (d.category, "Instrument|Drum|Synth");

    EXPECT_EQ (instance->getName(), "Thudmill");
    EXPECT_TRUE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    EXPECT_EQ (instance->getTotalNumInputChannels(), 0);
    EXPECT_EQ (instance->getTotalNumOutputChannels(), 2);
    EXPECT_EQ (instance->getTailLengthSeconds(), 3.0);

    // Our 27 parameters come first and in order; the wrapper adds its bypass and the MIDI CC
    // parameters after them.
    const auto& parameters = instance->getParameters();
    ASSERT_GE (parameters.size(), 27);
    for (int i = 0; i < 27; ++i)
        EXPECT_EQ (parameters[i]->getName (100), parameterNames[i]) << i;
    EXPECT_EQ (parameterNamed ("Length")->getCurrentValueAsText(), "600");
    EXPECT_EQ (parameterNamed ("Output")->getCurrentValueAsText(), "-2.0");
}

TEST_F (HostPath, PlaysANoteAfterTheReportedLatency)
{
    parameterNamed ("Osc Phase")->setValueNotifyingHost (0.25f);
    parameterNamed ("Click On")->setValueNotifyingHost (0.0f);

    instance->prepareToPlay (48000.0, 512);
    EXPECT_EQ (waitForLatency(), 72);

    const auto out = playKick (70);
    EXPECT_EQ (processorTestSupport::firstSampleAbove (out, 0.0f), 72);
    EXPECT_NEAR (out[72], 0.85f * std::pow (10.0f, -0.1f), 1.0e-3f);

    // A 600 ms kick: loud at its start, silent once its length has passed.
    EXPECT_GT (processorTestSupport::peakOf (out, 72, 72 + 4800), 0.5f);
    EXPECT_EQ (processorTestSupport::peakOf (out, 72 + 28900, 70 * 512), 0.0f);
}

TEST_F (HostPath, StateSavedByTheHostRestoresTheParameters)
{
    instance->prepareToPlay (48000.0, 512);
    auto* output = parameterNamed ("Output");
    auto* keytrack = parameterNamed ("Keytrack");
    auto* clickPitch = parameterNamed ("Click Pitch");
    ASSERT_TRUE (output != nullptr && keytrack != nullptr && clickPitch != nullptr);

    // Kicks of 70 blocks let each one die away before the next starts.
    auto kickPeak = [this] { return processorTestSupport::peakOf (playKick (70), 72); };

    output->setValueNotifyingHost ((-20.0f + 48.0f) / 60.0f);
    keytrack->setValueNotifyingHost (1.0f);
    clickPitch->setValueNotifyingHost ((5.0f + 24.0f) / 48.0f);
    const float savedPeak = kickPeak();

    juce::MemoryBlock saved;
    instance->getStateInformation (saved);
    EXPECT_GT (saved.getSize(), 0u);

    output->setValueNotifyingHost ((-2.0f + 48.0f) / 60.0f);
    keytrack->setValueNotifyingHost (0.0f);
    clickPitch->setValueNotifyingHost (0.5f);
    EXPECT_GT (kickPeak(), savedPeak * 5.0f) << "18 dB louder";

    instance->setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_EQ (output->getCurrentValueAsText(), "-20.0");
    EXPECT_EQ (clickPitch->getCurrentValueAsText(), "5.0");
    EXPECT_EQ (keytrack->getValue(), 1.0f);

    EXPECT_NEAR (kickPeak(), savedPeak, savedPeak * 1.0e-4f);
}

TEST_F (HostPath, OpensItsWindowAtTheStoredScaleTimesTheHostsDisplayScale)
{
    ASSERT_TRUE (instance->hasEditor());

    // A project saved with the window at 125 %: the host's block holds the plug-in's own state
    // block as its component state.
    juce::MemoryBlock saved;
    instance->getStateInformation (saved);
    auto hostState = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (hostState, nullptr);
    auto* component = hostState->getChildByName ("IComponent");
    ASSERT_NE (component, nullptr);
    juce::MemoryBlock componentState;
    ASSERT_TRUE (componentState.fromBase64Encoding (component->getAllSubText()));
    auto state = juce::AudioProcessor::getXmlFromBinary (componentState.getData(), (int) componentState.getSize());
    ASSERT_NE (state, nullptr);
    ASSERT_EQ (state->getTagName(), "BoomwrightState");

    state->setAttribute ("guiScale", 1.25);
    juce::AudioProcessor::copyXmlToBinary (*state, componentState);
    component->deleteAllTextElements();
    component->addTextElement (componentState.toBase64Encoding());
    juce::AudioProcessor::copyXmlToBinary (*hostState, saved);
    instance->setStateInformation (saved.getData(), (int) saved.getSize());

    // The wrapper hands the new window the host's display factor right after creating it; the
    // window keeps its own scale on top of it.
    std::unique_ptr<juce::AudioProcessorEditor> window (instance->createEditorIfNeeded());
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getWidth(), 1225);
    EXPECT_EQ (window->getHeight(), 905);

    // A display at 200 %.
    window->setScaleFactor (2.0f);
    EXPECT_EQ (window->getWidth(), 2450);
    EXPECT_EQ (window->getHeight(), 1810);

    window.reset();
}

TEST_F (HostPath, CurvesAndAnEmbeddedUserClickSurviveTheWrapper)
{
    // A state of our own: edited curves with locked points and a user click whose file is then gone,
    // so only the audio embedded in the state can bring the click back.
    processorTestSupport::removeUserFolders();
    const auto clickFile = testSupport::getScratchFolder().getChildFile ("hostPath").getChildFile ("Host Click.wav");
    clickFile.getParentDirectory().createDirectory();
    audioFileFixtures::writeAudioFile (clickFile, 44100.0, { audioFileFixtures::testClick (6000, 44100.0, 1.4f) });

    BoomwrightProcessor local;
    local.publishEnvelopes (stateTestSupport::makeEditedCurves());
    ASSERT_TRUE (local.loadClickFile (clickFile));
    juce::MemoryBlock localState;
    local.getStateInformation (localState);
    ASSERT_TRUE (clickFile.deleteFile());

    // The host's project holds the wrapper's state, with the component's part being ours.
    const auto projectState = projectStateHolding (localState);
    ASSERT_GT (projectState.getSize(), 0u);
    instance->setStateInformation (projectState.getData(), (int) projectState.getSize());

    local.prepareToPlay (48000.0, 512);
    const auto expected = processorTestSupport::render (local, 60 * 512, 512, { { 0 } }, 1)[0];
    ASSERT_GT (processorTestSupport::peakOf (expected), 0.1f);

    auto expectSameKick = [&expected] (const std::vector<float>& kick)
    {
        ASSERT_EQ (kick.size(), expected.size());
        for (size_t i = 0; i < kick.size(); ++i)
            ASSERT_NEAR (kick[i], expected[i], 1.0e-3f) << i;
    };

    instance->prepareToPlay (48000.0, 512);
    expectSameKick (playKick (60));

    // Saved by the host through the wrapper and opened in a new instance.
    juce::MemoryBlock saved;
    instance->getStateInformation (saved);
    instance = makeInstance();
    ASSERT_NE (instance, nullptr);
    instance->setStateInformation (saved.getData(), (int) saved.getSize());
    instance->prepareToPlay (48000.0, 512);
    expectSameKick (playKick (60));

    // The same kick is not what a new instance plays.
    instance = makeInstance();
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, 512);
    const auto fresh = playKick (60);
    float difference = 0.0f;
    for (size_t i = 0; i < fresh.size(); ++i)
        difference = std::max (difference, std::abs (fresh[i] - expected[i]));
    EXPECT_GT (difference, 0.05f);
}

// On this platform the wrapper runs the plug-in's message loop (its timers, its asynchronous updates) on
// a thread of its own, while a host prepares, restores and saves on its own thread: the work of both
// must not overlap. The thread sanitizer build is what sees an overlap.
TEST_F (HostPath, AHostThreadPreparesRestoresAndSavesWhileThePlugInsMessageLoopRuns)
{
    // Two projects: the plug-in as it starts, and one with edited curves, a short Length and a name.
    juce::MemoryBlock plain;
    instance->getStateInformation (plain);
    juce::MemoryBlock edited;
    {
        BoomwrightProcessor local;
        local.publishEnvelopes (stateTestSupport::makeEditedCurves());
        processorTestSupport::setParameter (local, ParameterIDs::length, 350.0f);
        local.presetName = "Edited";
        juce::MemoryBlock localState;
        local.getStateInformation (localState);
        edited = projectStateHolding (localState);
    }
    ASSERT_GT (edited.getSize(), 0u);

    // The host's calls each take the host's message-manager lock: its message loop runs meanwhile.
    std::atomic<bool> finished { false };
    std::thread host (
        [&]
        {
            for (int i = 0; i < 20; ++i)
            {
                instance->prepareToPlay (i % 2 == 0 ? 44100.0 : 48000.0, 512);
                const auto& state = i % 2 == 0 ? edited : plain;
                instance->setStateInformation (state.getData(), (int) state.getSize());
                juce::MemoryBlock saved;
                instance->getStateInformation (saved);
                instance->releaseResources();
            }
            finished = true;
        });
    while (! finished.load())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    host.join();

    instance->setStateInformation (edited.getData(), (int) edited.getSize());
    EXPECT_EQ (parameterNamed ("Length")->getCurrentValueAsText(), "350");
    instance->prepareToPlay (48000.0, 512);
    EXPECT_GT (processorTestSupport::peakOf (playKick (20)), 0.1f);
}
