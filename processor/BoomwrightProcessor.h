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
    // A new BoomwrightEditor on this processor; the caller owns it. Message thread only.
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

    // The edit history: curves, Length and Pitch Offset. At most 64 undo steps. Message thread only.
    static constexpr size_t maxUndoSteps = 64;
    UndoSnapshot makeSnapshot();
    // Records the current state before an edit; empties the redo stack.
    void pushUndo();
    void undo();
    void redo();
    // Makes a snapshot the current state without re-laying its curve times.
    void applySnapshot (const UndoSnapshot& snapshot);

    // One kick of note 36 as the live output plays it, without the latency: the Length plus 50 ms,
    // one channel at the offline renderer's rate. Leaves the offline renderer reset. Message thread only.
    void renderKick (juce::AudioBuffer<float>& out, float velocity);

    // Renders one kick and writes it as a mono 32-bit float WAV file into the temporary folder "Thudmill".
    // Returns the file's full path, or "" when the file could not be written completely.
    // Message thread only.
    juce::String exportKickToTempWav (float velocity);

    // Hands a new click to the audio thread, which picks it up at its next block whose single try
    // of currentClickLock succeeds. The click is never changed once made current; the replaced one
    // is freed later on the message thread. Message thread only.
    void storeCurrentClick (std::shared_ptr<ClickSample> click);

    // The click the audio thread plays (or is about to). Message thread only.
    std::shared_ptr<ClickSample> getCurrentClick() const;

    // Click library (ClickLibrary.cpp): the built-in click, the factory clicks, the user's files and
    // imported tops. Each load that succeeds makes its click current and records it in the state tree,
    // with the audio embedded where it cannot be found again by name; a failed load changes nothing.
    // Message thread only.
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

    // Tuning and the initial patch. Each pushes one undo step first. Message thread only.
    void resetToInit();
    // Moves Pitch Offset (within its range) so that the kick rests on the note; ignores a non-finite note.
    void tuneToNote (float targetNote);
    void snapToNearestNote();

    // Turns a kick sample into the patch: curves, Length, start phase and the click of its top.
    // Returns "" on success, else the error text; a failure changes nothing. Message thread only.
    juce::String importKick (const juce::File& file, const AnalysisOptions& options);

    // Sets a parameter the way the system's own changes do: snapped to its range, normalised, host
    // informed. An unknown ID or a non-finite value does nothing. Message thread only.
    void setParameterPlain (const juce::String& parameterID, float plainValue);

    // Preset folders (PresetFolders.cpp). The user folder is created at every request, after moving a
    // legacy folder's presets in; the factory folder is only read. Message thread only.
    static juce::File getUserPresetFolder();
    static juce::File getFactoryPresetFolder();

    // The state tree as XML and back (StateTree.cpp). createStateXml builds from a copy of the tree, so
    // a host's save off the message thread never writes into the live tree; nullptr only when the tree
    // cannot be converted. applyStateXml takes a "BoomwrightState" element (any letter case) and
    // changes nothing for any other; stored numbers are made safe to play on the way in. Message thread.
    std::unique_ptr<juce::XmlElement> createStateXml();
    void applyStateXml (const juce::XmlElement& xml);
    // Writes the published curves into state's "envelopes" child; publishes the curves read from it.
    void storeEnvelopesInState (juce::ValueTree& state);
    void loadEnvelopesFromState (const juce::ValueTree& state);

    // Presets (Presets.cpp): "*.bwpreset" files in the user folder, which hide factory files of the
    // same name. Names use "/" between folder levels; a name with an empty, "." or ".." component, an
    // absolute path or a drive prefix is refused (an empty File, false) before anything changes. A load
    // that fails changes nothing. Message thread only.
    static juce::StringArray getPresetNames();
    static juce::File getPresetFile (const juce::String& name);
    bool loadPreset (const juce::String& name);
    bool savePreset (const juce::String& name);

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

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BoomwrightProcessor)
};
