/*
 * Builds the plugin window around BoomwrightProcessor: knobs and attachments tie the controls to
 * the parameter tree, the header buttons and boxes forward to the on...Clicked and on...Chosen
 * handlers, and the tabs pick the curve that envelopeEditor shows. The editor listens to every
 * ranged parameter only to bump the processor's change counter. The interface scale is restored
 * from the state or the settings at construction, applied as the host's factor times the user's
 * choice, and stored again only when the user picks a size.
 */
#include "BoomwrightEditor.h"

#include "BinaryData.h"
#include "EditorColours.h"
#include "EditorFonts.h"
#include "EditorSettings.h"
#include "ParameterIDs.h"
#include "StateKeys.h"
#include "StoredNumber.h"

#include <cmath>

namespace
{
// The period of the timer started as the constructor's last step.
constexpr int timerIntervalMs = 50;
constexpr int spaceKeyCode = 32;
// The velocity queued for a note triggered from the space key.
constexpr float fullVelocity = 1.0f;

// The tabs and the scale button show their text only, on no fill.
constexpr juce::uint32 transparent = 0x00000000;
} // namespace

BoomwrightEditor::BoomwrightEditor (BoomwrightProcessor& p) :
    juce::AudioProcessorEditor (p), processorRef (p), exportButton (p), envelopeEditor (p),
    oscHarmKnob (p.parameterTree, ParameterIDs::oscHarm, "HARM", *this),
    oscDriveKnob (p.parameterTree, ParameterIDs::oscDrive, "DRIVE", *this),
    oscPhaseKnob (p.parameterTree, ParameterIDs::oscPhase, "PHASE", *this),
    oscGainKnob (p.parameterTree, ParameterIDs::oscGain, "GAIN", *this),
    oscH2Knob (p.parameterTree, ParameterIDs::oscH2, "H2", *this),
    oscH3Knob (p.parameterTree, ParameterIDs::oscH3, "H3", *this),
    oscH4Knob (p.parameterTree, ParameterIDs::oscH4, "H4", *this),
    pitchOffsetKnob (p.parameterTree, ParameterIDs::pitchOffset, "PITCH", *this),
    clickGainKnob (p.parameterTree, ParameterIDs::clickGain, "GAIN", *this),
    clickPitchKnob (p.parameterTree, ParameterIDs::clickPitch, "PITCH", *this),
    clickStartKnob (p.parameterTree, ParameterIDs::clickStart, "START", *this),
    clickLengthKnob (p.parameterTree, ParameterIDs::clickLength, "LENGTH", *this),
    clickHPKnob (p.parameterTree, ParameterIDs::clickHP, "HP", *this),
    clickLPKnob (p.parameterTree, ParameterIDs::clickLP, "LP", *this),
    distAmtKnob (p.parameterTree, ParameterIDs::distAmt, "AMOUNT", *this),
    distMixKnob (p.parameterTree, ParameterIDs::distMix, "MIX", *this),
    distGainKnob (p.parameterTree, ParameterIDs::distGain, "GAIN", *this),
    distHPKnob (p.parameterTree, ParameterIDs::distHP, "HP", *this),
    distLPKnob (p.parameterTree, ParameterIDs::distLP, "LP", *this),
    velocityKnob (p.parameterTree, ParameterIDs::velocity, "VELO", *this),
    outGainKnob (p.parameterTree, ParameterIDs::outGain, "OUTPUT", *this),
    eqShapeKnob (p.parameterTree, ParameterIDs::eqShape, "SHAPE", *this)
{
    // The destructor sets the look and feel back to nullptr, so the editor is never left pointing
    // at editorLookAndFeel.
    setLookAndFeel (&editorLookAndFeel);
    // Needed so that keyPressed receives the space key.
    setWantsKeyboardFocus (true);
    setOpaque (true);

    wordmark = juce::ImageCache::getFromMemory (BinaryData::velmorawordmark_png, BinaryData::velmorawordmark_pngSize);

    // This holds the same 22 knobs as the initialiser list, so a new knob must be added in both
    // places.
    knobs = { &oscHarmKnob, &oscDriveKnob,    &oscPhaseKnob,  &oscGainKnob,    &oscH2Knob,      &oscH3Knob,
              &oscH4Knob,   &pitchOffsetKnob, &clickGainKnob, &clickPitchKnob, &clickStartKnob, &clickLengthKnob,
              &clickHPKnob, &clickLPKnob,     &distAmtKnob,   &distMixKnob,    &distGainKnob,   &distHPKnob,
              &distLPKnob,  &velocityKnob,    &outGainKnob,   &eqShapeKnob };

    // Header.
    playButton.setColour (juce::TextButton::buttonColourId, accentColour());
    playButton.setColour (juce::TextButton::textColourOffId, accentTextColour());
    playButton.setTooltip ("Trigger (space)");
    playButton.onClick = [this] { onPlayClicked(); };
    initButton.onClick = [this] { onInitClicked(); };

    undoButton.setTooltip ("Undo (cmd+Z)");
    redoButton.setTooltip ("Redo (cmd+shift+Z)");
    undoButton.onClick = [this] { onUndoClicked(); };
    redoButton.onClick = [this] { onRedoClicked(); };
    addAndMakeVisible (undoButton);
    addAndMakeVisible (redoButton);

    presetBox.setTextWhenNothingSelected ("Preset");
    presetBox.setTextWhenNoChoicesAvailable ("No presets");
    presetBox.onChange = [this] { onPresetChosen(); };
    savePresetButton.onClick = [this] { onSaveClicked(); };
    addAndMakeVisible (presetBox);
    addAndMakeVisible (savePresetButton);

    // The four small prev and next buttons share one colour scheme and are shown here.
    for (auto* button : { &prevPresetButton, &nextPresetButton, &prevClickButton, &nextClickButton })
    {
        button->setColour (juce::TextButton::buttonColourId, juce::Colour (editorColours::raisedFill));
        button->setColour (juce::TextButton::textColourOffId, juce::Colour (editorColours::lightText));
        addAndMakeVisible (*button);
    }
    prevPresetButton.setTooltip ("Previous preset");
    nextPresetButton.setTooltip ("Next preset");
    prevClickButton.setTooltip ("Previous click");
    nextClickButton.setTooltip ("Next click");
    prevPresetButton.onClick = [this] { onPrevPresetClicked(); };
    nextPresetButton.onClick = [this] { onNextPresetClicked(); };
    prevClickButton.onClick = [this] { onPrevClickClicked(); };
    nextClickButton.onClick = [this] { onNextClickClicked(); };

    rebuildPresetMenu();

    importButton.setTooltip ("Import a kick sample: the sub becomes the pitch and amp curves, the top goes to the "
                             "click layer. Same as dropping a WAV on the window.");
    importButton.onClick = [this] { onImportClicked(); };

    addAndMakeVisible (initButton);
    addAndMakeVisible (importButton);
    addAndMakeVisible (playButton);
    addAndMakeVisible (exportButton);

    // Curve tabs: selectTab alone sets their toggle states.
    tabButtons = { { &pitchTab, 0 }, { &ampTab, 1 }, { &clickTab, 2 }, { &distTab, 3 }, { &harmTab, 4 } };
    for (auto& [tab, index] : tabButtons)
    {
        // With toggling on click turned off, a click leaves the toggle state alone, so only the
        // dontSendNotification update in selectTab can change it.
        tab->setClickingTogglesState (false);
        tab->setColour (juce::TextButton::buttonColourId, juce::Colour (transparent));
        tab->setColour (juce::TextButton::buttonOnColourId, juce::Colour (transparent));
        tab->setColour (juce::TextButton::textColourOffId, juce::Colour (editorColours::dimText));
        tab->setColour (juce::TextButton::textColourOnId, juce::Colour (editorColours::lightText));
        // The index is captured by value, so each lambda keeps its own tab's number after the
        // loop.
        tab->onClick = [this, tabIndex = index] { onTabClicked (tabIndex); };
        addAndMakeVisible (*tab);
    }
    distTab.setTooltip ("Curve over time for the distortion mix (scales the MIX knob)");
    harmTab.setTooltip ("Curve over time for the harmonics (scales the HARM knob)");

    // Length and root strip.
    rootLabel.setText ("ROOT", juce::dontSendNotification);
    rootLabel.setFont (makeCaptionFont());
    rootLabel.setColour (juce::Label::textColourId, juce::Colour (editorColours::dimText));
    rootValueLabel.setFont (makeUiFont (12.0f, juce::Font::plain));
    rootValueLabel.setColour (juce::Label::textColourId, juce::Colour (editorColours::lightText));
    rootValueLabel.setColour (juce::Label::backgroundWhenEditingColourId, juce::Colour (editorColours::sunkenFill));
    rootValueLabel.setColour (juce::Label::textWhenEditingColourId, juce::Colour (editorColours::lightText));
    // The label edits on double-click only, and a loss of focus keeps the typed text instead of
    // discarding it.
    rootValueLabel.setEditable (false, true, false);
    rootValueLabel.setTooltip ("Root note of the kick. Double-click to type a note (F1, G#0) or a frequency in Hz.");
    rootValueLabel.onTextChange = [this] { onRootTextChanged(); };
    snapRootButton.setTooltip ("Snap the root to exactly 0 cents");
    snapRootButton.onClick = [this] { onSnapRootClicked(); };
    addAndMakeVisible (rootLabel);
    addAndMakeVisible (rootValueLabel);
    addAndMakeVisible (snapRootButton);

    lengthLabel.setText ("LENGTH", juce::dontSendNotification);
    lengthLabel.setFont (makeCaptionFont());
    lengthLabel.setColour (juce::Label::textColourId, juce::Colour (editorColours::dimText));
    lengthValueLabel.setFont (makeUiFont (12.0f, juce::Font::plain));
    lengthValueLabel.setJustificationType (juce::Justification::centredLeft);
    lengthSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    lengthSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    lengthSlider.onValueChange = [this] { onLengthSliderChanged(); };
    // The attachment is created after onValueChange is set, so the callback is already in place
    // when the slider follows the parameter.
    lengthAttachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
        processorRef.parameterTree, ParameterIDs::length, lengthSlider);
    // The readout shows the length before the first timer tick.
    lengthSlider.onValueChange();
    addAndMakeVisible (lengthLabel);
    addAndMakeVisible (lengthSlider);
    addAndMakeVisible (lengthValueLabel);

    keytrackAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        processorRef.parameterTree, ParameterIDs::keytrack, keytrackButton);
    addAndMakeVisible (keytrackButton);
    addAndMakeVisible (envelopeEditor);

    // OSC.
    oscAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        processorRef.parameterTree, ParameterIDs::oscOn, oscButton);
    addAndMakeVisible (oscButton);

    oscHarmKnob.slider.setTooltip ("Harmonics amount = the peak of the HARM curve. Turning the knob scales the "
                                   "curve; editing the curve moves the knob.");
    distMixKnob.slider.setTooltip ("Distortion mix = the peak of the DIST curve. Turning the knob scales the curve; "
                                   "editing the curve moves the knob.");
    eqShapeKnob.slider.setTooltip (
        "Shape: up = bell boost at 5 kHz, down = shelf cut at 10 kHz. Last stage of the chain.");
    eqShapeKnob.valueLabel.setFont (makeUiFont (10.5f, juce::Font::plain));
    auto shapeCaptionFont = makeUiFont (9.5f, juce::Font::bold);
    shapeCaptionFont.setExtraKerningFactor (0.1f);
    eqShapeKnob.nameLabel.setFont (shapeCaptionFont);
    oscH2Knob.slider.setTooltip ("Level of the 2nd harmonic (octave)");
    oscH3Knob.slider.setTooltip ("Level of the 3rd harmonic (octave + fifth)");
    oscH4Knob.slider.setTooltip ("Level of the 4th harmonic (two octaves)");
    distGainKnob.slider.setTooltip ("Level of the clipped signal, after the clipper");

    // CLICK.
    clickAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        processorRef.parameterTree, ParameterIDs::clickOn, clickButton);
    clickBox.setTextWhenNothingSelected (builtInClickName);
    clickBox.setTooltip ("Click / top layer. Built-in click, your Clicks folder, or the top of an imported kick. "
                         "Drop WAVs in the Clicks folder to build a library.");
    clickBox.onChange = [this] { onClickChosen(); };
    rebuildClickMenu();
    addAndMakeVisible (clickButton);
    addAndMakeVisible (clickBox);

    // FX.
    distTypeBox.addItemList ({ "Dist off", "Soft", "Hard", "Tube", "Fold" }, 1);
    distHPKnob.slider.setTooltip ("Low edge of the band that gets distorted. Outside the band the signal stays dry.");
    distLPKnob.slider.setTooltip ("High edge of the band that gets distorted. Outside the band the signal stays dry.");
    distTypeAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (
        processorRef.parameterTree, ParameterIDs::distType, distTypeBox);
    addAndMakeVisible (distTypeBox);

    // Every parameter change, whatever its source, bumps the change counter.
    for (auto* parameter : processorRef.getParameters())
    {
        // Only ranged parameters have an ID that the tree's listener API accepts, and each ID is
        // kept so the destructor removes exactly these listeners.
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            parameterIDs.add (ranged->getParameterID());
            processorRef.parameterTree.addParameterListener (ranged->getParameterID(), this);
        }
    }

    scaleButton.setTooltip ("Interface size (50-150 %)");
    scaleButton.setColour (juce::TextButton::buttonColourId, juce::Colour (transparent));
    scaleButton.setColour (juce::TextButton::textColourOffId, juce::Colour (editorColours::dimText));
    scaleButton.onClick = [this] { onScaleClicked(); };
    addAndMakeVisible (scaleButton);

    // The scale is read before the first layout, and selectTab(0) gives the tabs and
    // envelopeEditor a defined state.
    const float restoredScale = findRestoredScale();
    selectTab (0);
    // store is false, so opening the window writes no scale back to the state or to the settings.
    setInterfaceScale (restoredScale, false);

    startTimer (timerIntervalMs);
}

BoomwrightEditor::~BoomwrightEditor()
{
    // A host may close the window while the save panel is open.
    closeSavePanel();
    // The listeners are removed before the editor is gone, so no later parameter change calls
    // parameterChanged on a destroyed object.
    for (const auto& id : parameterIDs)
        processorRef.parameterTree.removeParameterListener (id, this);
    setLookAndFeel (nullptr);
}

void BoomwrightEditor::parameterChanged (const juce::String&, float)
{
    // Both the parameter and its value are ignored, and each change counts once.
    ++processorRef.changeCounter;
}

bool BoomwrightEditor::keyPressed (const juce::KeyPress& key)
{
    // Any modifier leaves the key unhandled, so shortcuts such as cmd+space go on to the other key
    // listeners.
    const auto modifiers = key.getModifiers();
    if (key.getKeyCode() != spaceKeyCode || modifiers.isShiftDown() || modifiers.isCtrlDown() ||
        modifiers.isCommandDown() || modifiers.isAltDown())
        return false;

    processorRef.queueGuiNote (fullVelocity);
    return true;
}

// The tab number, the envelope shown, the toggles and the preview change together here, and every
// tab switch comes through this method.
void BoomwrightEditor::selectTab (int index)
{
    envelopeEditor.setEnvelopeIndex (index);
    for (auto& [tab, tabIndex] : tabButtons)
        tab->setToggleState (tabIndex == index, juce::dontSendNotification);
    refreshPreview();
    repaint();
}

//==============================================================================
// Interface scale.

float BoomwrightEditor::findRestoredScale() const
{
    // A stored value that is not a finite number counts as absent, like a missing one.
    double scale = readStoredNumber (processorRef.parameterTree.state.getProperty (StateKeys::guiScale)).value_or (0.0);
    // A value from readSettingsScale is not checked for sign, so a zero there is lifted to
    // minInterfaceScale by jlimit rather than skipped.
    if (scale <= 0.0)
        scale = readSettingsScale().value_or (1.0);
    return (float) juce::jlimit ((double) minInterfaceScale, (double) maxInterfaceScale, scale);
}

void BoomwrightEditor::setInterfaceScale (float scale, bool store)
{
    interfaceScale = scale;
    // The framework gets the product of the two factors, so a host factor of 2.0 and a chosen 0.75
    // give 1.5.
    juce::AudioProcessorEditor::setScaleFactor (hostScaleFactor * interfaceScale);
    // The size stays in logical units, and the scale factor alone changes the window's pixel size.
    setSize (logicalWidth, logicalHeight);
    // The percent is rounded for display, so 0.75 shows as "75%".
    scaleButton.setButtonText (juce::String (juce::roundToInt (scale * 100.0f)) + "%");

    if (! store)
        return;

    // The scale goes to the two places findRestoredScale reads, the state first and the settings
    // second.
    processorRef.parameterTree.state.setProperty (StateKeys::guiScale, (double) scale, nullptr);
    writeSettingsScale ((double) scale);
}

// This is the host's call, and it keeps the user's interface scale multiplied in instead of
// replacing it.
void BoomwrightEditor::setScaleFactor (float newScale)
{
    hostScaleFactor = newScale;
    juce::AudioProcessorEditor::setScaleFactor (hostScaleFactor * interfaceScale);
}

void BoomwrightEditor::onScaleClicked()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&editorLookAndFeel);

    // The menu ticks the item whose rounded percent matches, so a restored 0.8 ticks none of them.
    const int current = juce::roundToInt (interfaceScale * 100.0f);
    // Each item's ID is its percent, so the menu's result can be used as the percent directly.
    for (int percent : { 50, 75, 100, 125, 150 })
        menu.addItem (percent, juce::String (percent) + " %", true, percent == current);

    // The menu may answer after the window has closed.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&scaleButton),
                        [safeThis = juce::Component::SafePointer<BoomwrightEditor> (this)] (int percent)
                        {
                            // The SafePointer turns to null once the editor is deleted, which is
                            // what drops a late answer.
                            if (safeThis != nullptr)
                                safeThis->onScaleChosen (percent);
                        });
}

void BoomwrightEditor::onScaleChosen (int percent)
{
    // A dismissed menu answers 0, which leaves the scale unchanged.
    if (percent > 0)
        setInterfaceScale ((float) percent / 100.0f, true);
}
