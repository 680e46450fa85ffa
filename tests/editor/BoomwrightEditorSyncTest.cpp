// The window follows changes made elsewhere within one timer tick: the preset and click boxes (never
// through their change handlers), the folder rescan every 40 ticks, the root readout and the undo and
// redo arrows.

#include "MenuTestSupport.h"
#include "ParameterIDs.h"

#include <gtest/gtest.h>

using namespace menuTestSupport;

namespace
{
// Drives the editor's timer by hand, so each test decides exactly how many ticks have passed
// instead of waiting on the message loop.
class WindowSync : public MenuFixture
{
protected:
    // Calls timerCallback directly, count times. The default of 1 stands for one tick, and a count
    // of 0 or less does nothing.
    void tick (int count = 1)
    {
        for (int i = 0; i < count; ++i)
            editor->timerCallback();
    }

    // A pitch curve that rests at hz.
    void setRestingHz (float hz)
    {
        // Copies the published envelope set so that only the pitch curve changes and the other
        // curves stay as they were published.
        auto set = *processor.publishedEnvelopes.getEnvelopeSnapshot();
        // The curve falls from 200 to hz at its last point, and the rows below expect the root
        // readout to follow that last value.
        set.pitch.points = { { 0.0f, 200.0f }, { 1.0f, hz } };
        processor.publishEnvelopes (std::move (set));
    }
};
} // namespace

// The boxes' handlers are swapped for counters, so any call from the timer's sync path would show
// up in handlerCalls.
TEST_F (WindowSync, BoxesFollowThePresetAndClickWithoutRunningTheirHandlers)
{
    writePreset (processor, "Bass/Deep");
    auto& window = openWindow();
    int handlerCalls = 0;
    window.presetBox.onChange = [&] { ++handlerCalls; };
    window.clickBox.onChange = [&] { ++handlerCalls; };

    // Both loads go straight to the processor and not through the boxes, so only the timer can
    // bring the boxes up to date.
    ASSERT_TRUE (processor.loadPreset ("Bass/Deep"));
    ASSERT_TRUE (processor.loadFactoryClick ("Click 4"));
    tick();
    // Id 1 is the first preset item, and "Bass/Deep" is the only preset written. 103 is the id the
    // window gives the factory click "Click 4".
    EXPECT_EQ (window.presetBox.getSelectedId(), 1);
    EXPECT_EQ (window.clickBox.getSelectedId(), 103);

    // A click with no item (an imported top, say) shows its name after the last "/".
    processor.presetName = "Old/Gone";
    // A one-channel buffer of 100 cleared samples serves as an imported top with no menu item.
    auto top = std::make_shared<ClickSample>();
    top->buffer.setSize (1, 100);
    top->buffer.clear();
    top->name = "Kicks/Big (top)";
    processor.setClickSample (top, {});
    tick();
    // With no matching item the id is 0, and the text is the part after the last "/": "Old/Gone"
    // shows "Gone" and "Kicks/Big (top)" shows "Big (top)".
    EXPECT_EQ (window.presetBox.getSelectedId(), 0);
    EXPECT_EQ (window.presetBox.getText(), "Gone");
    EXPECT_EQ (window.clickBox.getSelectedId(), 0);
    EXPECT_EQ (window.clickBox.getText(), "Big (top)");

    processor.presetName = {};
    tick();
    EXPECT_EQ (window.presetBox.getText(), "") << "the box shows its text for nothing selected";
    // This covers all three ticks above: setting the selection and the text never ran either
    // handler.
    EXPECT_EQ (handlerCalls, 0);
}

// Presets and clicks written after the window opens appear only at the rescan on the 40th tick. A
// menu is rebuilt only when the names on disk differ.
TEST_F (WindowSync, FolderChangesReachTheMenusOnEveryFortiethTick)
{
    writePreset (processor, "Zap");
    writePreset (processor, "Bass/Deep");
    auto& window = openWindow();

    writePreset (processor, "Bass/Punch");
    writeUserClick ("Noise/Air");
    // This is one tick short of the rescan, so the lists still hold what construction found: two
    // presets and no user clicks.
    tick (39);
    EXPECT_EQ (window.presetNames.size(), 2);
    EXPECT_TRUE (window.userClickNames.isEmpty());
    tick();
    // The expected order is not alphabetical: "Zap" comes before the presets of the Bass folder.
    EXPECT_EQ (window.presetNames, juce::StringArray ({ "Zap", "Bass/Deep", "Bass/Punch" }));
    EXPECT_EQ (window.userClickNames, juce::StringArray ({ "Noise/Air" }));
    EXPECT_EQ (describeMenu (window.presetBox).size(), 6u);

    // A loaded user click is then found in the rebuilt menu.
    window.clickBox.setSelectedId (window.findClickId ("Noise/Air"), juce::sendNotificationSync);
    EXPECT_EQ (processor.getClickName(), "Noise/Air");

    // Nothing changed on disk: the menus stay as they are, marks included.
    window.presetBox.addItem ("mark", 5555);
    window.clickBox.addItem ("mark", 5555);
    tick (40);
    EXPECT_NE (window.presetBox.indexOfItemId (5555), -1);
    EXPECT_NE (window.clickBox.indexOfItemId (5555), -1);

    // Removing files rebuilds them too.
    ASSERT_TRUE (BoomwrightProcessor::getPresetFile ("Zap").deleteFile());
    // The whole Noise folder of user clicks goes, not just the one file.
    ASSERT_TRUE (BoomwrightProcessor::getUserClicksFolder().getChildFile ("Noise").deleteRecursively());
    tick (40);
    EXPECT_EQ (window.presetNames, juce::StringArray ({ "Bass/Deep", "Bass/Punch" }));
    EXPECT_TRUE (window.userClickNames.isEmpty());
    // The preset mark has gone, so the preset menu was rebuilt after the deletion.
    EXPECT_EQ (window.presetBox.indexOfItemId (5555), -1);
    // The processor keeps the loaded click, so the box falls back to showing the part of its name
    // after the last "/".
    EXPECT_EQ (window.clickBox.getText(), "Air") << "the click stays; its item is gone";
}

// The timer does not touch a box while its popup is open, and it catches up on the first tick
// after the popup closes.
TEST_F (WindowSync, BoxesAreLeftAloneWhileTheirMenusAreOpen)
{
    writePreset (processor, "Zap");
    auto& window = openWindow();
    // The window is put on the desktop and shown so that showPopup opens a real popup, which the
    // assertion below requires.
    window.addToDesktop (0);
    window.setVisible (true);
    // "Zap" is the only preset and so becomes item 1.
    processor.presetName = "Zap";

    window.presetBox.showPopup();
    ASSERT_TRUE (window.presetBox.isPopupActive());
    tick();
    EXPECT_EQ (window.presetBox.getSelectedId(), 0);
    window.presetBox.hidePopup();
    // Lets the message loop finish the popup's dismissal before the tick that should sync the box.
    runMessageLoop();
    tick();
    EXPECT_EQ (window.presetBox.getSelectedId(), 1);
}

TEST_F (WindowSync, RootReadoutShowsTheRestingNoteOnEveryTick)
{
    auto& window = openWindow();
    // Each row holds the resting pitch in Hz, the pitchOffset in semitones and the expected
    // readout. Cents appear after two spaces, and only when they are not zero.
    const struct
    {
        float hz;
        float pitchOffset;
        const char* text;
    } table[] = {
        { 110.0f, 0.0f, "A1" }, // middle C is C3
        { 110.0f, 12.0f, "A2" },          { 110.0f, 0.25f, "A1  +25 ct" },
        { 110.0f, -0.25f, "A1  -25 ct" }, { 65.406392f * 1.0069556f, 0.0f, "C1  +12 ct" }, // 12 cents above C1
        { 0.0f, 0.0f, "  -38 ct" }, // counted as 1 Hz: note -36.38, no name
    };
    for (const auto& row : table)
    {
        setRestingHz (row.hz);
        setParameter (ParameterIDs::pitchOffset, row.pitchOffset);
        tick();
        // The Hz and the offset are streamed so that a failing row can be identified.
        EXPECT_EQ (window.rootValueLabel.getText(), row.text) << row.hz << " Hz " << row.pitchOffset;
    }

    // The user's typing is not overwritten.
    window.rootValueLabel.showEditor();
    ASSERT_TRUE (window.rootValueLabel.isBeingEdited());
    // Typing goes into the label's open editor. The tick below must leave that typed text as it
    // is.
    window.rootValueLabel.getCurrentTextEditor()->setText ("F1", false);
    setRestingHz (110.0f);
    tick();
    EXPECT_EQ (window.rootValueLabel.getCurrentTextEditor()->getText(), "F1");
    // With the resting pitch at 110 Hz and offset 0 an update would read "A1", so the label keeps
    // the previous row's text while it is being edited.
    EXPECT_EQ (window.rootValueLabel.getText(), "  -38 ct");
}

TEST_F (WindowSync, EmptyPitchCurveRestsAtFiftyHertz)
{
    auto& window = openWindow();
    auto set = *processor.publishedEnvelopes.getEnvelopeSnapshot();
    // Clears every point of the pitch curve. The readout is expected to treat the curve as resting
    // at 50 Hz.
    set.pitch.points.clear();
    processor.publishEnvelopes (std::move (set));
    setParameter (ParameterIDs::pitchOffset, 0.0f);
    tick();
    EXPECT_EQ (window.rootValueLabel.getText(), "G0  +35 ct");
}

TEST_F (WindowSync, UndoAndRedoArrowsAreEnabledExactlyWhenTheirStacksHoldSteps)
{
    auto& window = openWindow();
    tick();
    EXPECT_FALSE (window.undoButton.isEnabled());
    EXPECT_FALSE (window.redoButton.isEnabled());

    // Records the state before the change, which has length at 600 ms, as the undo check further
    // down confirms.
    processor.pushUndo();
    setParameter (ParameterIDs::length, 900.0f);
    tick();
    EXPECT_TRUE (window.undoButton.isEnabled());
    EXPECT_FALSE (window.redoButton.isEnabled());

    // onClick is called the way a click would call it. The undo brings length back to 600 ms
    // before any tick.
    window.undoButton.onClick();
    EXPECT_NEAR (parameterValue (ParameterIDs::length), 600.0f, 0.01f);
    // The arrows are checked only after a tick, which brings their enabled state in line with the
    // stacks.
    tick();
    EXPECT_FALSE (window.undoButton.isEnabled());
    EXPECT_TRUE (window.redoButton.isEnabled());

    // Redo restores 900 ms, and that puts a step back on the undo stack.
    window.redoButton.onClick();
    EXPECT_NEAR (parameterValue (ParameterIDs::length), 900.0f, 0.01f);
    tick();
    EXPECT_TRUE (window.undoButton.isEnabled());
    EXPECT_FALSE (window.redoButton.isEnabled());
}
