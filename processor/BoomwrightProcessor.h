#pragma once

#include "ClickSample.h"
#include "EnvelopeSet.h"
#include "KickAnalysis.h"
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
//
// Threads. The audio thread runs processBlock only. It never allocates, frees, waits for a lock or
// posts a message: it only tries spin locks once per block, and whatever it lets go of is freed by
// the message-thread work.
// Everything else is message-thread work: the framework's message thread runs it (timers, the
// asynchronous update, the window), but a host may call its entry points (prepareToPlay,
// releaseResources, the state and program calls) on a thread of its own at the same time; on Linux
// the VST3 wrapper even runs the framework's message loop on a thread of its own. So every
// operation marked "message-thread work" below takes the message-thread work lock (recursive) for
// its whole run, and these operations run one at a time, whichever thread calls them. The audio
// thread never takes it. While holding it, nothing waits for the message thread (no
// MessageManagerLock, no modal loop, no blocking call onto the message thread): a host's thread that
// holds it would wait for a message thread that is waiting for it.
class BoomwrightProcessor
    : public juce::AudioProcessor
    , public juce::AudioProcessorValueTreeState::Listener
    , public juce::AsyncUpdater
{
public:
    BoomwrightProcessor();
    ~BoomwrightProcessor() override;

    // The serialising lock of the message-thread work. Code outside the processor that reads or changes
    // the processor's members directly (the window's timer) holds it meanwhile.
    juce::CriticalSection& getMessageThreadWorkLock() const noexcept { return messageThreadWorkLock; }

    const juce::String getName() const override;
    // Message-thread work (a host may call both on its own thread).
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    // A new BoomwrightEditor on this processor; the caller owns it. The framework makes it on the
    // message thread, or on a host's thread while holding the framework's message-manager lock.
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    // One program, always the same: the getters answer constants on any thread; the setters are
    // message-thread work.
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    // Message-thread work (a host may call both on its own thread).
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Any thread; takes no lock. On the message thread it triggers the asynchronous update; on any
    // other (a host automating from its audio thread, a host's thread restoring a state) it only
    // raises a flag that the message thread picks up within a few milliseconds, since posting a
    // message locks and writes to a pipe.
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    // Message-thread work.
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
    // Dist Mix to the peaks of its HARM and DIST curves. Message-thread work.
    void publishEnvelopes (EnvelopeSet&& set);

    // Queues a note-on of note 36 for the next audio block. Message-thread work.
    void queueGuiNote (float velocity);

    // The edit history: curves, Length and Pitch Offset. At most 64 undo steps. Message-thread work.
    static constexpr size_t maxUndoSteps = 64;
    UndoSnapshot makeSnapshot();
    // Records the current state before an edit; empties the redo stack.
    void pushUndo();
    void undo();
    void redo();
    // Makes a snapshot the current state without re-laying its curve times.
    void applySnapshot (const UndoSnapshot& snapshot);

    // One kick of note 36 as the live output plays it, without the latency: the Length plus 50 ms,
    // one channel at the offline renderer's rate. Leaves the offline renderer reset. Message-thread work.
    void renderKick (juce::AudioBuffer<float>& out, float velocity);

    // Renders one kick and writes it as a mono 32-bit float WAV file into the temporary folder "Thudmill".
    // Returns the file's full path, or "" when the file could not be written completely.
    // Message-thread work.
    juce::String exportKickToTempWav (float velocity);

    // Hands a new click to the audio thread, which picks it up at its next block whose single try
    // of currentClickLock succeeds. The click is never changed once made current; the replaced one
    // is freed later on the message thread. Message-thread work.
    void storeCurrentClick (std::shared_ptr<ClickSample> click);

    // The click the audio thread plays (or is about to). Message-thread work.
    std::shared_ptr<ClickSample> getCurrentClick() const;

    // Click library (ClickLibrary.cpp): the built-in click, the factory clicks, the user's files and
    // imported tops. Each load that succeeds makes its click current and records it in the state tree,
    // with the audio embedded where it cannot be found again by name; a failed load changes nothing.
    // Message-thread work; the static lists read the disk only, on any thread, without the lock.
    void setClickSample (std::shared_ptr<ClickSample> click, const juce::String& path);
    void clearImportedTop();
    bool loadClickFile (const juce::File& file);
    bool loadUserClick (const juce::String& name);
    bool loadFactoryClick (const juce::String& name);
    juce::String getClickName() const;
    // At most the first 4 seconds, mixed to one channel; refuses implausible headers.
    bool loadAudioFileMono (const juce::File& file, juce::AudioBuffer<float>& buffer, double& sampleRate,
                            juce::String& name);
    static juce::File getUserClicksFolder();
    static juce::StringArray getUserClickNames();
    static juce::StringArray getFactoryClickNames();

    // Tuning and the initial patch. Each pushes one undo step first. Message-thread work.
    void resetToInit();
    // Moves Pitch Offset (within its range) so that the kick rests on the note; ignores a non-finite note.
    void tuneToNote (float targetNote);
    void snapToNearestNote();

    // Turns a kick sample into the patch: curves, Length, start phase and the click of its top.
    // Returns "" on success, else the error text; a failure changes nothing. Message-thread work.
    juce::String importKick (const juce::File& file, const AnalysisOptions& options);

    // Sets a parameter the way the system's own changes do: snapped to its range, normalised, host
    // informed. An unknown ID or a non-finite value does nothing. Message-thread work.
    void setParameterPlain (const juce::String& parameterID, float plainValue);

    // Preset folders (PresetFolders.cpp). The user folder is created at every request, after moving a
    // legacy folder's presets in; the factory folder is only read. They touch no processor state and
    // take no lock.
    static juce::File getUserPresetFolder();
    static juce::File getFactoryPresetFolder();

    // The state tree as XML and back (StateTree.cpp). createStateXml builds from a copy of the tree, so
    // a host's save off the message thread never writes into the live tree; nullptr only when the tree
    // cannot be converted. applyStateXml takes a "BoomwrightState" element (any letter case) and
    // changes nothing for any other; stored numbers are made safe to play on the way in. Message-thread
    // work.
    std::unique_ptr<juce::XmlElement> createStateXml();
    void applyStateXml (const juce::XmlElement& xml);
    // Writes the published curves into state's "envelopes" child; publishes the curves read from it.
    void storeEnvelopesInState (juce::ValueTree& state);
    void loadEnvelopesFromState (const juce::ValueTree& state);

    // Presets (Presets.cpp): "*.bwpreset" files in the user folder, which hide factory files of the
    // same name. Names use "/" between folder levels; a name with an empty, "." or ".." component, an
    // absolute path or a drive prefix is refused (an empty File, false) before anything changes. A load
    // that fails changes nothing. Loads and saves are message-thread work; the static lookups read the
    // disk only, without the lock.
    static juce::StringArray getPresetNames();
    static juce::File getPresetFile (const juce::String& name);
    bool loadPreset (const juce::String& name);
    bool savePreset (const juce::String& name);

    // The members below without a note of their own are read and changed under the message-thread
    // work lock only.
    juce::AudioProcessorValueTreeState parameterTree; // parameter values: any thread
    PublishedEnvelopes publishedEnvelopes; // snapshots: any thread under its own lock; publishing: the work lock
    juce::String presetName;
    std::atomic<int> changeCounter { 0 }; // any thread
    std::vector<UndoSnapshot> undoStack;
    std::vector<UndoSnapshot> redoStack;
    float lastLength = 600.0f; // ms: the Length the curves' point times are laid out for
    KickRenderer liveRenderer; // prepareToPlay, then the audio thread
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
    mutable juce::CriticalSection messageThreadWorkLock;

    // The atomic values that KickParams is filled from, looked up once at construction: a search
    // by ID for every parameter in every audio block costs more than the reads themselves.
    struct KickParameterValues
    {
        using Value = const std::atomic<float>*;
        Value length, pitchOffset, keytrack, velocity, oscH2, oscH3, oscH4, oscDrive, oscGain, oscPhase, oscOn, clickOn,
            clickGain, clickPitch, clickStart, clickLength, clickHP, clickLP, distType, distAmt, distGain, distHP,
            distLP, eqShape, outGain;
    };
    static KickParameterValues lookUpKickParameterValues (juce::AudioProcessorValueTreeState& tree);
    const KickParameterValues kickParameterValues;

    // Loads the first preset whose last name component is "default", then empties the undo stack.
    void loadStartPreset();

    // Message thread, every few milliseconds: runs the update a parameter change from another
    // thread asked for and frees the retired objects nobody holds any more. Message-thread work.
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
    RetiredObjects retiredObjects;
    MessageThreadTimer choresTimer { [this] { runMessageThreadChores(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BoomwrightProcessor)
};
