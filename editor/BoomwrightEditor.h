#pragma once

#include "ArrowButton.h"
#include "BoomwrightProcessor.h"
#include "DeveloperHooks.h"
#include "EnvelopeEditor.h"
#include "ExportButton.h"
#include "LabelledKnob.h"
#include "ThudLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

// The plug-in window: header, curve tabs, Length and root strip, the envelope editor and the three
// knob groups, 980 x 724 logical pixels scaled by the interface scale. It keeps no model of its own:
// every parameter change bumps the processor's changeCounter, and a 50 ms timer brings the window
// into step when the counter moves. Message thread only, except parameterChanged. A host may restore
// a state on a thread of its own while the window is open: where the window reads or changes the
// processor's members itself (its timer's tick, the preset menu, the preview) it holds the
// processor's message-thread work lock; the processor's operations take it themselves.
class BoomwrightEditor
    : public juce::AudioProcessorEditor
    , public juce::DragAndDropContainer
    , public juce::FileDragAndDropTarget
    , public juce::Timer
    , public juce::AudioProcessorValueTreeState::Listener
{
public:
    static constexpr int logicalWidth = 980;
    static constexpr int logicalHeight = 724;
    static constexpr float minInterfaceScale = 0.5f;
    static constexpr float maxInterfaceScale = 1.5f;

    explicit BoomwrightEditor (BoomwrightProcessor& processor);
    ~BoomwrightEditor() override;

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    void timerCallback() override;

    // Any thread (a host may automate on its audio thread): one atomic increment, nothing else.
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    // The host's display scale. The window is drawn at the host's factor times the interface scale,
    // so a host that sets its factor keeps the user's choice.
    void setScaleFactor (float newScale) override;

    // Shows envelope index (0 pitch, 1 amp, 2 click amp, 3 dist, 4 harm), marks its tab and renders a
    // preview.
    void selectTab (int index);

    // Scales the whole window; with store, the scale also goes into the state tree and the settings
    // file. Callers keep scale within [0.5, 1.5].
    void setInterfaceScale (float scale, bool store);

    // Renders one kick with the current patch and hands it and the published curves to the
    // envelope editor.
    void refreshPreview();

    // Places a row of knobs in equal slots from the left; the division's remainder stays empty at
    // the right.
    static void layoutKnobRow (juce::Rectangle<int> row, std::initializer_list<LabelledKnob*> rowKnobs);

    // What the window's controls do.
    void onPlayClicked();
    void onInitClicked();
    void onUndoClicked();
    void onRedoClicked();
    void onPresetChosen();
    void onSaveClicked();
    void onPrevPresetClicked();
    void onNextPresetClicked();
    void onPrevClickClicked();
    void onNextClickClicked();
    void onImportClicked();
    void onTabClicked (int index);
    void onRootTextChanged();
    void onSnapRootClicked();
    void onLengthSliderChanged();
    void onClickChosen();
    void onScaleClicked();
    void onScaleChosen (int percent);

    // The preset and click menus: presetNames and userClickNames as the boxes list them, the current
    // preset and click selected (or their names shown when no item matches), without notification.
    void rebuildPresetMenu();
    void rebuildClickMenu();
    // 1 + the index of the first entry of presetNames equal to name; 0 when there is none.
    int findPresetIndex (const juce::String& name) const;
    // The click box's id for a click name: 1 built-in, 100 + i factory, 1000 + i user, 0 none of these.
    int findClickId (const juce::String& name) const;
    // Loads the previous (-1) or next (+1) preset or click, wrapping around the list.
    void stepPreset (int delta);
    void stepClick (int delta);

    // The save panel, in a call-out box at the SAVE button. Confirming it saves under the typed name;
    // the panel closes only when the preset was written.
    void showSavePanel();
    // Saves the preset under name as typed and rebuilds the preset menu; false when the processor
    // refused the name or could not write the file.
    bool onSavePanelConfirmed (const juce::String& name);

    // What the import and click choosers do with the file they return (an empty File when cancelled).
    void onImportFileChosen (const juce::File& result);
    void onClickFileChosen (const juce::File& result);

    BoomwrightProcessor& processorRef;
    ThudLookAndFeel editorLookAndFeel;
    juce::Image wordmark;

    juce::TextButton initButton { "INIT" };
    juce::TextButton importButton { "IMPORT" };
    juce::TextButton playButton { "PLAY" };
    ArrowButton undoButton { false };
    ArrowButton redoButton { true };
    juce::ComboBox presetBox;
    juce::TextButton savePresetButton { "SAVE" };
    juce::TextButton prevPresetButton { juce::CharPointer_UTF8 ("\xe2\x80\xb9") };
    juce::TextButton nextPresetButton { juce::CharPointer_UTF8 ("\xe2\x80\xba") };
    juce::TextButton prevClickButton { juce::CharPointer_UTF8 ("\xe2\x80\xb9") };
    juce::TextButton nextClickButton { juce::CharPointer_UTF8 ("\xe2\x80\xba") };
    ExportButton exportButton;

    juce::TextButton pitchTab { "PITCH" };
    juce::TextButton ampTab { "AMP" };
    juce::TextButton clickTab { "CLICK" };
    juce::TextButton distTab { "DIST" };
    juce::TextButton harmTab { "HARM" };
    std::vector<std::pair<juce::TextButton*, int>> tabButtons;

    juce::Label lengthLabel;
    juce::Label lengthValueLabel;
    juce::Slider lengthSlider;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> lengthAttachment;
    juce::ToggleButton keytrackButton { "KEYTRACK" };
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> keytrackAttachment;
    juce::Label rootLabel;
    juce::Label rootValueLabel;
    juce::TextButton snapRootButton { "0 CT" };

    EnvelopeEditor envelopeEditor;

    juce::ToggleButton oscButton { "OSC" };
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> oscAttachment;
    LabelledKnob oscHarmKnob;
    LabelledKnob oscDriveKnob;
    LabelledKnob oscPhaseKnob;
    LabelledKnob oscGainKnob;
    LabelledKnob oscH2Knob;
    LabelledKnob oscH3Knob;
    LabelledKnob oscH4Knob;
    LabelledKnob pitchOffsetKnob;

    juce::ToggleButton clickButton { "CLICK" };
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> clickAttachment;
    juce::ComboBox clickBox;
    juce::StringArray userClickNames;
    juce::StringArray presetNames;
    int rescanTicks = 0;
    LabelledKnob clickGainKnob;
    LabelledKnob clickPitchKnob;
    LabelledKnob clickStartKnob;
    LabelledKnob clickLengthKnob;
    LabelledKnob clickHPKnob;
    LabelledKnob clickLPKnob;
    std::unique_ptr<juce::FileChooser> fileChooser;
    // The open save panel's box, so that closing the window closes it too.
    juce::Component::SafePointer<juce::CallOutBox> savePanelBox;

    juce::ComboBox distTypeBox;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> distTypeAttachment;
    LabelledKnob distAmtKnob;
    LabelledKnob distMixKnob;
    LabelledKnob distGainKnob;
    LabelledKnob distHPKnob;
    LabelledKnob distLPKnob;
    LabelledKnob velocityKnob;
    LabelledKnob outGainKnob;
    LabelledKnob eqShapeKnob;

    juce::TextButton scaleButton { "100%" };
    float interfaceScale = 1.0f;
    float hostScaleFactor = 1.0f; // the host's display factor; 1 in the standalone program
    juce::AudioBuffer<float> previewBuffer;
    int lastSeenChangeCount = -1;
    int hookTicks = 0;
    juce::StringArray parameterIDs;
    std::vector<LabelledKnob*> knobs;

    juce::Rectangle<int> headerArea, topStripArea, envelopeArea, oscArea, clickArea, fxArea, footerArea;

    // Shows the tooltips the controls carry.
    juce::TooltipWindow tooltipWindow { this };

private:
    // Puts a box on a name: selects id when it is 1 or more, else shows the name's last component as
    // text. Sends no change message.
    static void showOnBox (juce::ComboBox& box, const juce::String& name, int id);

    // The curve editor and every knob text, after a change the timer would otherwise bring.
    void refreshCurvesAndKnobs();

    // Stores a new open-file chooser (replacing the one before) and launches it.
    void launchFileChooser (const juce::String& title, const juce::String& patterns,
                            void (BoomwrightEditor::*onChosen) (const juce::File&));

    // Hides the save panel at once; the framework deletes its box afterwards.
    void closeSavePanel();

    // The timer's steps besides the preview and the hooks.
    void syncClickBox();
    void syncPresetBox();
    void rescanFolders();
    void refreshRootReadout();
    void refreshUndoRedo();

    // The interface scale to open at: the state tree's, else the settings file's, else 1.0;
    // clamped to [0.5, 1.5].
    float findRestoredScale() const;

    // The developer hooks that the environment asks for, run once per window.
    void runStartupHooks();
    void runScreenshotHook();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BoomwrightEditor)
};
