// The window as a whole: what the processor creates, how it stands after construction, and how it
// answers parameter changes, keys and tab changes.

#include "BoomwrightEditorTestSupport.h"
#include "EditorColours.h"
#include "ParameterIDs.h"
#include "StateKeys.h"

#include <gtest/gtest.h>

#include <thread>

using namespace editorTestSupport;

namespace
{
// Uses the WindowFixture as it is, under a shorter name for these tests.
class Window : public WindowFixture
{};
} // namespace

TEST_F (Window, IsWhatTheProcessorCreates)
{
    EXPECT_TRUE (processor.hasEditor());
    // createEditor hands over ownership, so unique_ptr deletes the window at the end of the test.
    std::unique_ptr<juce::AudioProcessorEditor> created (processor.createEditor());
    // The dynamic_cast yields null unless the created editor really is a BoomwrightEditor.
    auto* window = dynamic_cast<BoomwrightEditor*> (created.get());
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (&window->processorRef, &processor);
    EXPECT_EQ (window->getAudioProcessor(), &processor);
    EXPECT_FALSE (window->isResizable());
}

TEST_F (Window, OpensOnThePitchTabWithTheLengthShownAtFullSize)
{
    auto& window = openWindow();
    // At 100 % the window is 980 × 724. The screenshot test expects an image of 1960 × 1448, which
    // is twice this size.
    EXPECT_EQ (window.getWidth(), 980);
    EXPECT_EQ (window.getHeight(), 724);
    EXPECT_TRUE (window.getTransform().isIdentity());
    EXPECT_EQ (window.scaleButton.getButtonText(), "100%");

    EXPECT_TRUE (window.pitchTab.getToggleState());
    // Every tab except pitch must be off.
    for (auto* tab : { &window.ampTab, &window.clickTab, &window.distTab, &window.harmTab })
        EXPECT_FALSE (tab->getToggleState()) << tab->getButtonText();
    // Index 0 is the pitch curve, matching the pitch tab.
    EXPECT_EQ (window.envelopeEditor.envelopeIndex, 0);

    EXPECT_EQ (window.lengthValueLabel.getText(), "600 ms");
    EXPECT_NEAR (window.lengthSlider.getValue(), 600.0, 1.0e-3);
    EXPECT_TRUE (window.wordmark.isValid());
    // There are 27 parameter ids, the same count the host-driven loop below moves the counter by.
    EXPECT_EQ (window.parameterIDs.size(), 27);
    EXPECT_EQ (window.knobs.size(), 22u);
    EXPECT_TRUE (window.isOpaque());
    EXPECT_TRUE (window.getWantsKeyboardFocus());
    EXPECT_EQ (&window.getLookAndFeel(), &window.editorLookAndFeel);

    // The first preview is rendered during construction, before the window has a size.
    EXPECT_EQ (window.lastSeenChangeCount, processor.changeCounter.load());
    // The preview is the length plus 50 ms. With the default 600 ms at the 44.1 kHz of an
    // unprepared processor, that is 0.65 s × 44100 = 28665 samples.
    EXPECT_EQ (window.previewBuffer.getNumSamples(), (int) (0.65 * 44100.0));
    EXPECT_EQ (window.envelopeEditor.waveform.getNumSamples(), window.previewBuffer.getNumSamples());
}

TEST_F (Window, ShowsTheSystemsTextsOnItsControls)
{
    auto& w = openWindow();
    const struct
    {
        juce::Component* control;
        juce::String text;
        juce::String tooltip;
    } table[] = {
        { &w.initButton, "INIT", "" },
        { &w.importButton, "IMPORT",
          "Import a kick sample: the sub becomes the pitch and amp curves, the top goes to the click layer. Same as "
          "dropping a WAV on the window." },
        { &w.playButton, "PLAY", "Trigger (space)" },
        { &w.undoButton, "undo", "Undo (cmd+Z)" },
        { &w.redoButton, "redo", "Redo (cmd+shift+Z)" },
        { &w.savePresetButton, "SAVE", "" },
        { &w.prevPresetButton, juce::CharPointer_UTF8 ("\xe2\x80\xb9"), "Previous preset" },
        { &w.nextPresetButton, juce::CharPointer_UTF8 ("\xe2\x80\xba"), "Next preset" },
        { &w.prevClickButton, juce::CharPointer_UTF8 ("\xe2\x80\xb9"), "Previous click" },
        { &w.nextClickButton, juce::CharPointer_UTF8 ("\xe2\x80\xba"), "Next click" },
        { &w.exportButton, "EXPORT", "Click: save as WAV.  Drag: drop straight into your DAW." },
        { &w.pitchTab, "PITCH", "" },
        { &w.ampTab, "AMP", "" },
        { &w.clickTab, "CLICK", "" },
        { &w.distTab, "DIST", "Curve over time for the distortion mix (scales the MIX knob)" },
        { &w.harmTab, "HARM", "Curve over time for the harmonics (scales the HARM knob)" },
        { &w.keytrackButton, "KEYTRACK", "" },
        { &w.snapRootButton, "0 CT", "Snap the root to exactly 0 cents" },
        { &w.oscButton, "OSC", "" },
        { &w.clickButton, "CLICK", "" },
        { &w.scaleButton, "100%", "Interface size (50-150 %)" },
    };
    // Each control in the table must be a juce::Button. An empty tooltip in a row means the button
    // has none.
    for (const auto& row : table)
    {
        auto* button = dynamic_cast<juce::Button*> (row.control);
        ASSERT_NE (button, nullptr);
        EXPECT_EQ (button->getButtonText(), row.text);
        EXPECT_EQ (button->getTooltip(), row.tooltip) << row.text;
        EXPECT_TRUE (button->isVisible()) << row.text;
    }

    EXPECT_EQ (w.presetBox.getTextWhenNothingSelected(), "Preset");
    EXPECT_EQ (w.presetBox.getTextWhenNoChoicesAvailable(), "No presets");
    EXPECT_EQ (w.clickBox.getTextWhenNothingSelected(), "Built-in click");
    EXPECT_TRUE (w.clickBox.getTooltip().startsWith ("Click / top layer."));
    EXPECT_EQ (w.rootLabel.getText(), "ROOT");
    EXPECT_EQ (w.lengthLabel.getText(), "LENGTH");
    // The root readout opens for typing on a double click only.
    EXPECT_TRUE (w.rootValueLabel.isEditableOnDoubleClick());
    EXPECT_FALSE (w.rootValueLabel.isEditableOnSingleClick());

    // The item ids run from 1 to 5 and not from 0, because a ComboBox id of 0 means that nothing
    // is selected.
    EXPECT_EQ (w.distTypeBox.getNumItems(), 5);
    const char* types[] = { "Dist off", "Soft", "Hard", "Tube", "Fold" };
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (w.distTypeBox.getItemText (i), types[i]);
        EXPECT_EQ (w.distTypeBox.getItemId (i), i + 1);
    }

    // Only PLAY stands out in the header; the tabs are bare text until selected.
    EXPECT_EQ (w.playButton.findColour (juce::TextButton::buttonColourId), juce::Colour (editorColours::accent));
    EXPECT_EQ (w.playButton.findColour (juce::TextButton::textColourOffId), juce::Colour (editorColours::accentText));
    // An alpha of 0 means a selected tab gets no fill behind its text.
    EXPECT_EQ (w.ampTab.findColour (juce::TextButton::buttonOnColourId).getAlpha(), 0);
    EXPECT_EQ (w.ampTab.findColour (juce::TextButton::textColourOffId), juce::Colour (editorColours::dimText));
    EXPECT_EQ (w.ampTab.findColour (juce::TextButton::textColourOnId), juce::Colour (editorColours::lightText));
    // Tabs do not toggle themselves on a click. The window sets their toggle state, as the tab
    // test below shows.
    EXPECT_FALSE (w.ampTab.getClickingTogglesState());
}

TEST_F (Window, EveryParameterChangeMovesTheChangeCounterWhateverItsSource)
{
    auto& window = openWindow();

    // The editor's own controls.
    int before = processor.changeCounter.load();
    // sendNotificationSync makes the change reach the parameter before the counter is read.
    window.outGainKnob.slider.setValue (-6.0, juce::sendNotificationSync);
    EXPECT_EQ (processor.changeCounter.load(), before + 1);

    // Every one of the 27 parameters, as a host would set them.
    before = processor.changeCounter.load();
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (parameter->getValue() > 0.5f ? 0.25f : 0.75f);
    EXPECT_EQ (processor.changeCounter.load(), before + 27);

    // Host automation on another thread.
    before = processor.changeCounter.load();
    // The change is made on another thread that is joined before the atomic counter is read.
    std::thread host ([this]
                      { processor.parameterTree.getParameter (ParameterIDs::oscDrive)->setValueNotifyingHost (0.6f); });
    host.join();
    EXPECT_EQ (processor.changeCounter.load(), before + 1);
}

TEST_F (Window, StopsListeningWhenClosed)
{
    openWindow();
    // Once the window has been destroyed, a parameter change no longer moves the counter.
    editor.reset();
    const int before = processor.changeCounter.load();
    setParameter (ParameterIDs::oscGain, -12.0f);
    EXPECT_EQ (processor.changeCounter.load(), before);
}

TEST_F (Window, SpaceAloneQueuesOneKick)
{
    auto& window = openWindow();
    const struct
    {
        int key;
        juce::ModifierKeys::Flags modifiers;
        bool consumed;
    } table[] = {
        { ' ', juce::ModifierKeys::noModifiers, true },
        { ' ', juce::ModifierKeys::shiftModifier, false },
        { ' ', juce::ModifierKeys::ctrlModifier, false },
        { ' ', juce::ModifierKeys::altModifier, false },
        { 'a', juce::ModifierKeys::noModifiers, false },
        { juce::KeyPress::returnKey, juce::ModifierKeys::noModifiers, false },
    };
    for (const auto& row : table)
    {
        // queuedNotes reads guiMidi under the processor's spin lock.
        const int before = queuedNotes();
        EXPECT_EQ (window.keyPressed (juce::KeyPress (row.key, row.modifiers, 0)), row.consumed) << row.key;
        EXPECT_EQ (queuedNotes(), before + (row.consumed ? 1 : 0)) << row.key;
    }

    juce::MidiMessage note;
    int position = 0;
    // Walks all queued events and keeps the last one. Only one row queued a note, so that is the
    // note this checks.
    for (const auto metadata : processor.guiMidi)
    {
        note = metadata.getMessage();
        position = metadata.samplePosition;
    }
    EXPECT_TRUE (note.isNoteOn());
    EXPECT_EQ (note.getNoteNumber(), 36);
    EXPECT_EQ (note.getVelocity(), 127);
    EXPECT_EQ (position, 0);
}

TEST_F (Window, SelectingATabShowsItsCurveAndRendersAgain)
{
    auto& window = openWindow();
    for (int index = 0; index < 5; ++index)
    {
        window.envelopeEditor.selection = { 0 };
        // A selection and an empty preview are planted before each click, so the test can see both
        // being reset.
        window.previewBuffer.setSize (1, 0);

        // triggerClick posts the click asynchronously, so the dispatch loop runs for 20 ms before
        // the checks.
        window.tabButtons[(size_t) index].first->triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        EXPECT_EQ (window.envelopeEditor.envelopeIndex, index);
        EXPECT_TRUE (window.envelopeEditor.selection.empty());
        EXPECT_GT (window.previewBuffer.getNumSamples(), 0);
        // Exactly the clicked tab is on.
        for (const auto& [tab, tabIndex] : window.tabButtons)
            EXPECT_EQ (tab->getToggleState(), tabIndex == index) << index << " " << tabIndex;
    }

    // The selected tab again: the selection goes and the preview is rendered again.
    window.envelopeEditor.selection = { 1 };
    window.previewBuffer.setSize (1, 0);
    // Choosing tab 4 again, while it is already selected, still clears the selection and renders a
    // new preview.
    window.selectTab (4);
    EXPECT_TRUE (window.envelopeEditor.selection.empty());
    EXPECT_GT (window.previewBuffer.getNumSamples(), 0);
}

TEST_F (Window, PreviewIsTheKickAtTheSessionRateWithItsLength)
{
    // Prepares at 48 kHz, so the preview uses that rate instead of 44.1 kHz.
    processor.prepareToPlay (48000.0, 512);
    setParameter (ParameterIDs::length, 1000.0f);
    auto& window = openWindow();

    window.refreshPreview();
    // 1000 ms plus the 50 ms tail is 1.05 s, which is 50400 samples at 48 kHz.
    const double seconds = processor.getKickParams().length * 0.001 + 0.05;
    EXPECT_EQ (window.previewBuffer.getNumSamples(), (int) (seconds * 48000.0));
    EXPECT_EQ (window.envelopeEditor.waveformSampleRate, 48000.0);
    // waveformSeconds is the length without the 50 ms tail.
    EXPECT_FLOAT_EQ (window.envelopeEditor.waveformSeconds, 1.0f);

    juce::AudioBuffer<float> kick;
    processor.renderKick (kick, 1.0f);
    ASSERT_EQ (kick.getNumSamples(), window.previewBuffer.getNumSamples());
    // Every 97th sample of the preview must equal the processor's own render of the kick.
    for (int i = 0; i < kick.getNumSamples(); i += 97)
        ASSERT_EQ (window.previewBuffer.getSample (0, i), kick.getSample (0, i)) << i;
    // 4800 samples is the first 100 ms at 48 kHz, and its peak must be above 0.5.
    EXPECT_GT (window.previewBuffer.getMagnitude (0, 0, 4800), 0.5f);

    // A curve published elsewhere reaches the envelope editor with the preview.
    EnvelopeSet curves;
    curves.amp.points = { { 0.0f, 0.5f }, { 1.0f, 0.0f } };
    processor.publishEnvelopes (std::move (curves));
    window.refreshPreview();
    ASSERT_EQ (window.envelopeEditor.envelopes.amp.points.size(), 2u);
    EXPECT_EQ (window.envelopeEditor.envelopes.amp.points[0].v, 0.5f);
}

TEST_F (Window, LengthReadoutFollowsTheSliderTruncated)
{
    auto& window = openWindow();
    const struct
    {
        float length;
        const char* text;
    } table[] = { { 599.9f, "599 ms" }, { 50.0f, "50 ms" }, { 3000.0f, "3000 ms" }, { 1234.5f, "1234 ms" } };
    for (const auto& row : table)
    {
        setParameter (ParameterIDs::length, row.length);
        // No tick runs here, so the label follows the parameter change at once.
        EXPECT_EQ (window.lengthValueLabel.getText(), row.text) << row.length;
    }
}
