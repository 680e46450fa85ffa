#pragma once

#include "ClickSample.h"
#include "EnvelopeSet.h"
#include "KickParams.h"
#include "KickRenderer.h"
#include "MessageThreadTimer.h"
#include "PublishedEnvelopes.h"
#include "RetiredObjects.h"
#include "UndoSnapshot.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <vector>

// The one audio processor of Thudmill: parameters, curves, click and the two kick renderers.
// The audio thread runs processBlock only; everything else runs on the message thread. The audio
// thread never allocates, frees, waits for a lock or posts a message: it only tries locks once
// per block, and whatever it lets go of is freed on the message thread.
class BoomwrightProcessor
    : public juce::AudioProcessor
    , public juce::AudioProcessorValueTreeState::Listener
    , public juce::AsyncUpdater
{
public:
    BoomwrightProcessor();
    ~BoomwrightProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Any thread. On the message thread it triggers the asynchronous update; on any other (a
    // host automating from its audio thread) it only raises a flag that the message thread picks
    // up within a few milliseconds, since posting a message locks and writes to a pipe.
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void handleAsyncUpdate() override;

    // The sample rates prepareToPlay accepts; any other rate leaves the processor silent.
    static constexpr double lowestSampleRate = 1000.0;
    static constexpr double highestSampleRate = 1.0e6;
    static bool isUsableSampleRate (double sampleRate) noexcept;

    // The current parameter values as the renderer reads them. Any thread; no lock, no allocation.
    KickParams getKickParams() const;

    // The plain value of one parameter; the ID must be one of the layout's.
    float readRawParameter (const char* parameterID) const;

    // Bakes the set's phase-lock plan, publishes it to the audio thread and moves Harmonics and
    // Dist Mix to the peaks of its HARM and DIST curves. Message thread only.
    void publishEnvelopes (EnvelopeSet&& set);

    // Queues a note-on of note 36 for the next audio block. Message thread only.
    void queueGuiNote (float velocity);

    // Hands a new click to the audio thread, which picks it up at its next block whose single try
    // of currentClickLock succeeds. The click is never changed once made current; the replaced one
    // is freed later on the message thread. Message thread only.
    void storeCurrentClick (std::shared_ptr<ClickSample> click);

    // The click the audio thread plays (or is about to). Message thread only.
    std::shared_ptr<ClickSample> getCurrentClick() const;

    juce::AudioProcessorValueTreeState parameterTree;
    PublishedEnvelopes publishedEnvelopes;
    juce::String presetName;
    std::atomic<int> changeCounter { 0 };
    std::vector<UndoSnapshot> undoStack;
    std::vector<UndoSnapshot> redoStack;
    float lastLength = 600.0f; // ms: the Length the curves' point times are laid out for
    KickRenderer liveRenderer;
    KickRenderer offlineRenderer;
    juce::AudioFormatManager formatManager;
    std::shared_ptr<ClickSample> currentClick; // only under currentClickLock
    juce::SpinLock currentClickLock;           // the message thread waits for it; the audio thread tries once
    std::shared_ptr<ClickSample> builtInClick;
    std::shared_ptr<const EnvelopeSet> audioEnvelopes; // audio thread only
    juce::String currentClickName;
    juce::MidiBuffer guiMidi;   // only under guiMidiLock
    juce::SpinLock guiMidiLock; // the message thread waits for it; the audio thread tries once
    double currentSampleRate = 44100.0;

private:
    // Message thread, every few milliseconds: runs the update a parameter change from another
    // thread asked for and frees the retired objects nobody holds any more.
    void runMessageThreadChores();

    // The host's MIDI with the editor's notes merged in; room reserved by prepareToPlay.
    juce::MidiBuffer mergedMidi; // audio thread only
    bool readyToPlay = false;    // prepared at a usable rate; never changes during a block
    std::atomic<bool> parameterChangePending { false };
    // The framework's message thread as last seen by the chores (a plug-in's message thread may
    // change while it runs). Asking the framework instead would take a lock.
    std::atomic<juce::Thread::ThreadID> messageThreadId { juce::MessageManager::existsAndIsCurrentThread()
                                                              ? juce::Thread::getCurrentThreadId()
                                                              : nullptr };
    RetiredObjects retiredObjects; // message thread only
    MessageThreadTimer choresTimer { [this] { runMessageThreadChores(); } };

    // Sets a parameter the way the system's own changes do: snapped, normalised, host informed.
    void setParameterNotifyingHost (const char* parameterID, float plainValue);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BoomwrightProcessor)
};
