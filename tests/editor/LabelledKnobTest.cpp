// The window's knobs and other bound controls: each follows its parameter and moves it.

#include "BoomwrightEditorTestSupport.h"
#include "ParameterIDs.h"

#include <gtest/gtest.h>

using namespace editorTestSupport;

namespace
{
// Only the editor window is opened; the processor is not prepared, because binding does not need
// it.
class Knobs : public WindowFixture
{
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        openWindow();
    }
};

// One row per knob: the parameter it binds to, its caption, and two different plain-unit values
// with the texts they must show. One value is set from the knob and one from outside, so each
// direction is checked with its own value.
struct KnobCase
{
    const char* id;
    // The name label's expected text; several knobs share a caption such as GAIN or PITCH.
    const char* caption;
    float turnedTo;         // a plain value the knob is turned to
    const char* turnedText; // its value text
    float setTo;            // a plain value the parameter is set to from outside
    // The value text expected after the parameter is set to setTo.
    const char* setText;
};

// In the order of the window's knob list.
const KnobCase knobCases[] = {
    { ParameterIDs::oscHarm, "HARM", 0.25f, "0.25", 0.5f, "0.50" },
    { ParameterIDs::oscDrive, "DRIVE", 0.4f, "0.40", 0.7f, "0.70" },
    { ParameterIDs::oscPhase, "PHASE", 0.25f, "0.25", 0.75f, "0.75" },
    { ParameterIDs::oscGain, "GAIN", -6.0f, "-6.0 dB", 3.5f, "3.5 dB" },
    { ParameterIDs::oscH2, "H2", 0.5f, "0.50", 0.0f, "0.00" },
    { ParameterIDs::oscH3, "H3", 0.3f, "0.30", 1.0f, "1.00" },
    { ParameterIDs::oscH4, "H4", 0.2f, "0.20", 0.9f, "0.90" },
    { ParameterIDs::pitchOffset, "PITCH", -12.0f, "-12.0 st", 7.5f, "7.5 st" },
    { ParameterIDs::clickGain, "GAIN", -12.0f, "-12.0 dB", 6.0f, "6.0 dB" },
    { ParameterIDs::clickPitch, "PITCH", 5.0f, "5.0 st", -24.0f, "-24.0 st" },
    { ParameterIDs::clickStart, "START", 0.5f, "0.50", 0.99f, "0.99" },
    { ParameterIDs::clickLength, "LENGTH", 0.5f, "0.50", 0.01f, "0.01" },
    { ParameterIDs::clickHP, "HP", 200.0f, "200 Hz", 20000.0f, "20000 Hz" },
    { ParameterIDs::clickLP, "LP", 5000.0f, "5000 Hz", 20.0f, "20 Hz" },
    { ParameterIDs::distAmt, "AMOUNT", 0.8f, "0.80", 0.0f, "0.00" },
    { ParameterIDs::distMix, "MIX", 0.5f, "0.50", 0.25f, "0.25" },
    { ParameterIDs::distGain, "GAIN", -3.0f, "-3.0 dB", 12.0f, "12.0 dB" },
    { ParameterIDs::distHP, "HP", 100.0f, "100 Hz", 5000.0f, "5000 Hz" },
    { ParameterIDs::distLP, "LP", 2000.0f, "2000 Hz", 100.0f, "100 Hz" },
    { ParameterIDs::velocity, "VELO", 1.0f, "1.00", 0.0f, "0.00" },
    { ParameterIDs::outGain, "OUTPUT", -10.0f, "-10.0 dB", -48.0f, "-48.0 dB" },
    { ParameterIDs::eqShape, "SHAPE", 2.5f, "2.50", -10.0f, "-10.00" },
};
} // namespace

TEST_F (Knobs, EachIsBoundToItsParameterBothWays)
{
    // Rows are paired with knobs by index, so the counts must match before the loop indexes both.
    ASSERT_EQ (editor->knobs.size(), std::size (knobCases));
    for (size_t i = 0; i < std::size (knobCases); ++i)
    {
        const auto& c = knobCases[i];
        auto& knob = *editor->knobs[i];
        SCOPED_TRACE (c.id);
        ASSERT_NE (knob.parameter, nullptr);
        EXPECT_EQ (knob.parameter->getParameterID(), c.id);
        EXPECT_EQ (knob.nameLabel.getText(), c.caption);
        // Each knob is a rotary drawn without the slider's own text box; its value appears in
        // valueLabel instead.
        EXPECT_EQ (knob.slider.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
        EXPECT_EQ (knob.slider.getTextBoxPosition(), juce::Slider::NoTextBox);
        // The slider is a direct child of the editor, not of a wrapper component.
        EXPECT_EQ (knob.slider.getParentComponent(), editor.get());

        // Turning the knob moves the parameter, and the value text follows.
        knob.slider.setValue (c.turnedTo, juce::sendNotificationSync);
        // The tolerance grows with the value, 1e-4 relative plus 1e-5 absolute: 200 Hz allows
        // 0.02001, and 0.0 allows 0.00001.
        EXPECT_NEAR (parameterValue (c.id), c.turnedTo, std::abs (c.turnedTo) * 1.0e-4f + 1.0e-5f);
        EXPECT_EQ (knob.valueLabel.getText(), c.turnedText);

        // A change from elsewhere (host, preset) moves the knob and its text.
        setParameter (c.id, c.setTo);
        // The same tolerance in double precision: 20000 Hz allows about 2.00001.
        EXPECT_NEAR (knob.slider.getValue(), c.setTo, std::abs (c.setTo) * 1.0e-4 + 1.0e-5);
        EXPECT_EQ (knob.valueLabel.getText(), c.setText);
    }
}

TEST_F (Knobs, ShowTheParameterTextsFromTheStart)
{
    // Default value texts in knobCases order, 22 entries. The loop indexes this array by
    // editor->knobs, so it needs one text per knob in the same order.
    const char* defaults[] = { "0.00",   "0.00",   "0.00",     "0.0 dB", "1.00",    "0.00",     "0.00", "0.0 st",
                               "0.0 dB", "0.0 st", "0.00",     "1.00",   "20 Hz",   "20000 Hz", "0.30", "1.00",
                               "0.0 dB", "20 Hz",  "20000 Hz", "0.50",   "-2.0 dB", "0.00" };
    for (size_t i = 0; i < editor->knobs.size(); ++i)
        EXPECT_EQ (editor->knobs[i]->valueLabel.getText(), defaults[i]) << knobCases[i].id;
}

TEST_F (Knobs, HarmAndMixFollowThePeaksOfTheirCurves)
{
    // The harm curve peaks at 0.6 at its middle point and the dist curve at 0.4 at its first
    // point, so each knob shows its curve's highest y, not its first or last point.
    EnvelopeSet curves;
    curves.harm.points = { { 0.0f, 0.2f }, { 0.3f, 0.6f }, { 1.0f, 0.0f } };
    curves.dist.points = { { 0.0f, 0.4f }, { 1.0f, 0.1f } };
    processor.publishEnvelopes (std::move (curves));

    EXPECT_NEAR (editor->oscHarmKnob.slider.getValue(), 0.6, 1.0e-6);
    EXPECT_EQ (editor->oscHarmKnob.valueLabel.getText(), "0.60");
    EXPECT_NEAR (editor->distMixKnob.slider.getValue(), 0.4, 1.0e-6);
    EXPECT_EQ (editor->distMixKnob.valueLabel.getText(), "0.40");
}

TEST_F (Knobs, SwitchesBoxAndLengthSliderAreBoundToo)
{
    auto& w = *editor;

    // The length slider works in milliseconds in both directions.
    w.lengthSlider.setValue (1500.0, juce::sendNotificationSync);
    EXPECT_NEAR (parameterValue (ParameterIDs::length), 1500.0f, 0.01f);
    setParameter (ParameterIDs::length, 1234.5f);
    EXPECT_NEAR (w.lengthSlider.getValue(), 1234.5, 0.01);
    // 1234.5 shows as 1234 ms: the text holds whole milliseconds only.
    EXPECT_EQ (w.lengthValueLabel.getText(), "1234 ms");

    // Each toggle with its default state. Every one is flipped from the button, then set back from
    // outside.
    const struct
    {
        juce::Button* button;
        const char* id;
        bool initially;
    } toggles[] = {
        { &w.keytrackButton, ParameterIDs::keytrack, false },
        { &w.oscButton, ParameterIDs::oscOn, true },
        { &w.clickButton, ParameterIDs::clickOn, true },
    };
    for (const auto& t : toggles)
    {
        EXPECT_EQ (t.button->getToggleState(), t.initially) << t.id;
        t.button->setToggleState (! t.initially, juce::sendNotificationSync);
        // parameterValue gives the plain value, so above 0.5 means the switch is on.
        EXPECT_EQ (parameterValue (t.id) > 0.5f, ! t.initially) << t.id;
        // Setting the default back from outside must flip the button again.
        setParameter (t.id, t.initially ? 1.0f : 0.0f);
        EXPECT_EQ (t.button->getToggleState(), t.initially) << t.id;
    }

    // Box item ids start at 1, while the choice parameter's index starts at 0.
    EXPECT_EQ (w.distTypeBox.getSelectedId(), 1);
    w.distTypeBox.setSelectedId (4, juce::sendNotificationSync);
    // Id 4 maps to index 3.
    EXPECT_EQ (parameterValue (ParameterIDs::distType), 3.0f);
    setParameter (ParameterIDs::distType, 4.0f);
    // Index 4 maps to id 5, the entry named Fold.
    EXPECT_EQ (w.distTypeBox.getSelectedId(), 5);
    EXPECT_EQ (w.distTypeBox.getText(), "Fold");
}

// Built directly against a processor's parameter tree; no window is needed.
TEST (LabelledKnob, UnknownParameterLeavesTheKnobUnboundAndSilent)
{
    BoomwrightProcessor processor;
    juce::Component parent;
    // An id that is not in the tree leaves parameter null, yet the knob still adds its three parts
    // to the parent in this order: slider, value label, caption.
    LabelledKnob knob (processor.parameterTree, "noSuchParameter", "NONE", parent);
    EXPECT_EQ (knob.parameter, nullptr);
    EXPECT_EQ (parent.getNumChildComponents(), 3);
    EXPECT_EQ (parent.getChildComponent (0), &knob.slider);
    EXPECT_EQ (parent.getChildComponent (1), &knob.valueLabel);
    EXPECT_EQ (parent.getChildComponent (2), &knob.nameLabel);

    // With no parameter bound, moving the slider leaves the value text empty.
    knob.slider.setValue (0.5, juce::sendNotificationSync);
    EXPECT_TRUE (knob.valueLabel.getText().isEmpty());
}
