// What the header buttons, the root readout, the snap button and the Length readout do.

#include "MenuTestSupport.h"
#include "ParameterIDs.h"
#include "Tuning.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace menuTestSupport;

namespace
{
class WindowActions : public MenuFixture
{
protected:
    float restingNote()
    {
        // Works out the resting note from the current envelope snapshot and the kick parameters,
        // so the pitch offset counts too; note names here put C1 at 36.
        return getRestingNote (*processor.publishedEnvelopes.getEnvelopeSnapshot(), processor.getKickParams());
    }

    void setRestingHz (float hz)
    {
        // A copy of the published set, so only the pitch curve is replaced and the other curves go
        // back unchanged.
        auto set = *processor.publishedEnvelopes.getEnvelopeSnapshot();
        // From 200 Hz at the start to hz at the end: the last point is the pitch the kick rests
        // on.
        set.pitch.points = { { 0.0f, 200.0f }, { 1.0f, hz } };
        processor.publishEnvelopes (std::move (set));
    }

    void commitRootText (const juce::String& text)
    {
        // Synchronous notification, so the label's listeners have tuned the kick before the call
        // returns.
        editor->rootValueLabel.setText (text, juce::sendNotificationSync);
    }
};
} // namespace

TEST_F (WindowActions, PlayQueuesOneKickAndTakesTheKeyboardFocus)
{
    auto& window = openWindow();
    window.addToDesktop (0);
    window.setVisible (true);
    // Focus starts on the preset box, so the check below shows that play moved it to the window.
    window.presetBox.grabKeyboardFocus();

    window.playButton.onClick();
    EXPECT_EQ (queuedNotes(), 1);
    EXPECT_TRUE (window.hasKeyboardFocus (false)) << "so that space plays the next kick";
}

TEST_F (WindowActions, InitResetsThePatchAndLeavesThePresetBoxEmpty)
{
    setParameter (ParameterIDs::outGain, 5.0f);
    writePreset (processor, "Loud");
    auto& window = openWindow();
    ASSERT_TRUE (processor.loadPreset ("Loud"));
    window.rebuildPresetMenu();
    ASSERT_EQ (window.presetBox.getSelectedId(), 1);
    // Emptying the editor's copy of the curve lets the size checks show that Init reloaded it from
    // the processor.
    window.envelopeEditor.envelopes.pitch.points.clear();

    window.initButton.onClick();
    EXPECT_EQ (processor.presetName, "");
    EXPECT_EQ (window.presetBox.getSelectedId(), 0);
    EXPECT_EQ (window.presetBox.getText(), "");
    EXPECT_NEAR (parameterValue (ParameterIDs::outGain), -2.0f, 1.0e-4f);
    EXPECT_EQ (window.envelopeEditor.envelopes.pitch.points.size(),
               processor.publishedEnvelopes.getEnvelopeSnapshot()->pitch.points.size());
    EXPECT_FALSE (window.envelopeEditor.envelopes.pitch.points.empty());
}

TEST_F (WindowActions, UndoAndRedoBringTheCurvesToTheCurveEditor)
{
    auto& window = openWindow();
    const auto before = processor.publishedEnvelopes.getEnvelopeSnapshot()->pitch.points.back().v;
    // The step recorded here holds the curve as it was before setRestingHz, which undo returns to.
    processor.pushUndo();
    setRestingHz (80.0f);

    window.undoButton.onClick();
    EXPECT_FLOAT_EQ (window.envelopeEditor.envelopes.pitch.points.back().v, before);
    window.redoButton.onClick();
    EXPECT_FLOAT_EQ (window.envelopeEditor.envelopes.pitch.points.back().v, 80.0f);
}

TEST_F (WindowActions, TypedRootTunesTheKick)
{
    openWindow();
    setRestingHz (50.0f);
    // C1 is 36, so G#0 is 32 and Db1 37; Hz text becomes a note by 12·log2(f/440)+69, so 65.4 Hz
    // lands at about 36.0.
    const struct
    {
        const char* typed;
        float note;
    } table[] = {
        { "C1", 36.0f }, { "G#0", 32.0f }, { "65.4 Hz", 12.0f * std::log2 (65.4f / 440.0f) + 69.0f }, { "Db1", 37.0f }
    };
    for (const auto& row : table)
    {
        commitRootText (row.typed);
        EXPECT_NEAR (restingNote(), row.note, 0.01f) << row.typed;
    }

    // Text that does not parse, or asks for nothing above note 0, tunes nothing and adds no step.
    const auto steps = processor.undoStack.size();
    const auto offset = parameterValue (ParameterIDs::pitchOffset);
    for (const auto* typed : { "E#3", "10", "C-2", "xyz", "  " })
        commitRootText (typed);
    EXPECT_EQ (processor.undoStack.size(), steps);
    EXPECT_EQ (parameterValue (ParameterIDs::pitchOffset), offset);

    // Far beyond the range the offset stops at its end.
    commitRootText ("A440");
    // A440 is note 69, about 37.6 semitones above the 50 Hz curve's resting note of about 31.4,
    // more than the 24 the offset reaches.
    EXPECT_FLOAT_EQ (parameterValue (ParameterIDs::pitchOffset), 24.0f);
}

TEST_F (WindowActions, SnapTakesTheRootToTheNearestWholeNote)
{
    auto& window = openWindow();
    // 50 Hz is note 31.35 and snaps down to 31, 52 Hz is 32.03 and goes to 32, and 110 Hz raised
    // by 0.4 semitone returns to 45.
    const struct
    {
        float hz;
        float note;
    } table[] = { { 50.0f, 31.0f }, { 52.0f, 32.0f }, { 110.0f * std::exp2 (0.4f / 12.0f), 45.0f } };
    for (const auto& row : table)
    {
        setParameter (ParameterIDs::pitchOffset, 0.0f);
        setRestingHz (row.hz);
        const auto steps = processor.undoStack.size();
        window.snapRootButton.onClick();
        EXPECT_NEAR (restingNote(), row.note, 0.01f) << row.hz;
        EXPECT_EQ (processor.undoStack.size(), steps + 1);
        // Refreshes the readouts as the window's timer would; a whole note leaves no "ct" part in
        // the root text.
        window.timerCallback();
        EXPECT_FALSE (window.rootValueLabel.getText().contains ("ct")) << window.rootValueLabel.getText();
    }
}

TEST_F (WindowActions, LengthReadoutShowsWholeMilliseconds)
{
    auto& window = openWindow();
    // Fractions are dropped (599.9 shows 599, 1234.56 shows 1234), yet 200 read back as 199.99998
    // still shows 200.
    const struct
    {
        float length;
        const char* text;
    } table[] = { { 200.0f, "200 ms" }, // the range's round trip gives 199.99998
                  { 50.0f, "50 ms" },   { 3000.0f, "3000 ms" },  { 599.9f, "599 ms" },
                  { 600.0f, "600 ms" }, { 1234.56f, "1234 ms" }, { 999.0f, "999 ms" } };
    for (const auto& row : table)
    {
        setParameter (ParameterIDs::length, row.length);
        EXPECT_EQ (window.lengthValueLabel.getText(), row.text) << row.length;
    }
}
