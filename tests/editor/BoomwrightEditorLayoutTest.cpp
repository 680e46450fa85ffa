// Where every control of the window sits at full size, and what the window paints around them.

#include "BoomwrightEditorTestSupport.h"
#include "EditorColours.h"
#include "EditorFonts.h"
#include "EditorTestSupport.h"

#include <gtest/gtest.h>

using namespace editorTestSupport;

namespace
{
// Fixture that opens the editor window before each test, so every test in this file reads an
// already laid-out window through `editor`.
class WindowLayout : public WindowFixture
{
protected:
    void SetUp() override
    {
        // The base fixture's SetUp runs first, so its preparation is done before openWindow builds
        // the window on top of it.
        WindowFixture::SetUp();
        openWindow();
    }
};

// One expected position for a control: a name streamed into the failure message, the component,
// and its bounds relative to its parent, which is what getBounds returns.
struct Placement
{
    const char* name;
    juce::Component* component;
    juce::Rectangle<int> bounds;
};

// Each row is a separate EXPECT_EQ, so one misplaced control does not stop the others from being
// checked, and the row's name tells which control failed.
void expectPlacements (std::initializer_list<Placement> table)
{
    for (const auto& row : table)
        EXPECT_EQ (row.component->getBounds(), row.bounds) << row.name;
}

// The colour of the snapshot at a logical position (the snapshot is at twice the logical size).
juce::Colour at (const juce::Image& snapshot, float x, float y)
{
    // For example (45, 79.5) reads physical pixel (90, 159), so a logical half-pixel addresses one
    // physical row.
    return snapshot.getPixelAt (juce::roundToInt (x * 2.0f), juce::roundToInt (y * 2.0f));
}

float brightness (juce::Colour c)
{
    // Unweighted mean of red, green and blue in 0..1, ignoring alpha; it compares text lightness
    // against a background without caring about hue.
    return (c.getFloatRed() + c.getFloatGreen() + c.getFloatBlue()) / 3.0f;
}
} // namespace

// Read right to left: scale ends at 966, 14 px inside the 980-px width; export ends at 906, 8 px
// before it. Groups are split by 14-px gaps (import ends at 730, play starts at 744), while undo
// and redo touch at 538. The preset box ends at 376, so everything left of x 216 stays free for
// the title.
TEST_F (WindowLayout, HeaderControlsRunFromTheRightEdgeAndLeaveTheTitleFree)
{
    auto& w = *editor;
    expectPlacements ({
        { "scale", &w.scaleButton, { 914, 10, 52, 24 } },
        { "export", &w.exportButton, { 822, 10, 84, 24 } },
        { "play", &w.playButton, { 744, 10, 72, 24 } },
        { "import", &w.importButton, { 646, 10, 84, 24 } },
        { "init", &w.initButton, { 580, 10, 60, 24 } },
        { "redo", &w.redoButton, { 538, 10, 28, 24 } },
        { "undo", &w.undoButton, { 510, 10, 28, 24 } },
        { "save", &w.savePresetButton, { 436, 10, 60, 24 } },
        { "next preset", &w.nextPresetButton, { 406, 10, 24, 24 } },
        { "previous preset", &w.prevPresetButton, { 380, 10, 24, 24 } },
        { "preset box", &w.presetBox, { 216, 10, 160, 24 } },
    });
    // Controls at y 10 with height 24 leave 10 px above and below inside this 44-px band.
    EXPECT_EQ (w.headerArea, juce::Rectangle<int> (0, 0, 980, 44));
}

// The five tabs abut (pitch ends at 76 where amp starts, and so on up to 316). The SHAPE knob
// stacks slider 50..80, value 80..96 and caption 96..110 in one 62-px column. The row at y 116
// runs length caption 14..68, slider 72..588, value 592..652, root caption 664..708, root value
// 708..800, snap 806..858 and keytrack 870..966.
TEST_F (WindowLayout, TopStripHoldsTabsShapeAndTheLengthAndRootRow)
{
    auto& w = *editor;
    expectPlacements ({
        { "pitch tab", &w.pitchTab, { 14, 54, 62, 26 } },
        { "amp tab", &w.ampTab, { 76, 54, 54, 26 } },
        { "click tab", &w.clickTab, { 130, 54, 62, 26 } },
        { "dist tab", &w.distTab, { 192, 54, 62, 26 } },
        { "harm tab", &w.harmTab, { 254, 54, 62, 26 } },
        { "shape caption", &w.eqShapeKnob.nameLabel, { 904, 96, 62, 14 } },
        { "shape value", &w.eqShapeKnob.valueLabel, { 904, 80, 62, 16 } },
        { "shape knob", &w.eqShapeKnob.slider, { 920, 50, 30, 30 } },
        { "keytrack", &w.keytrackButton, { 870, 116, 96, 26 } },
        { "snap root", &w.snapRootButton, { 806, 118, 52, 22 } },
        { "root value", &w.rootValueLabel, { 708, 116, 92, 26 } },
        { "root caption", &w.rootLabel, { 664, 116, 44, 26 } },
        { "length caption", &w.lengthLabel, { 14, 116, 54, 26 } },
        { "length slider", &w.lengthSlider, { 72, 116, 516, 26 } },
        { "length value", &w.lengthValueLabel, { 592, 116, 60, 26 } },
        { "envelope editor", &w.envelopeEditor, { 14, 148, 952, 300 } },
    });
    // The strip spans y 44..148 and meets the envelope editor exactly at 148; the editor fills the
    // envelope area, ending at 448.
    EXPECT_EQ (w.topStripArea, juce::Rectangle<int> (0, 44, 980, 104));
    EXPECT_EQ (w.envelopeArea, juce::Rectangle<int> (14, 148, 952, 300));
    // The footer's 690..724 gives the window its 724-px height, the one the snapshot test below
    // doubles to 1448.
    EXPECT_EQ (w.footerArea, juce::Rectangle<int> (0, 690, 980, 34));
}

// Sections are 304 px wide with 20-px gaps (318..338 and 642..662), and the last ends at 966. All
// run from 460 to 690, where the footer starts.
TEST_F (WindowLayout, ThreeSectionsOfEqualWidthWithTheirTopLines)
{
    auto& w = *editor;
    EXPECT_EQ (w.oscArea, juce::Rectangle<int> (14, 460, 304, 230));
    EXPECT_EQ (w.clickArea, juce::Rectangle<int> (338, 460, 304, 230));
    EXPECT_EQ (w.fxArea, juce::Rectangle<int> (662, 460, 304, 230));
    // The click row's arrows and box sit one pixel lower and 22 px high, inside the 24-px line;
    // next click ends at 642, the section's right edge.
    expectPlacements ({
        { "osc", &w.oscButton, { 14, 460, 70, 24 } },
        { "click", &w.clickButton, { 338, 460, 76, 24 } },
        { "next click", &w.nextClickButton, { 618, 461, 24, 22 } },
        { "previous click", &w.prevClickButton, { 592, 461, 24, 22 } },
        { "click box", &w.clickBox, { 418, 461, 168, 22 } },
        { "dist type", &w.distTypeBox, { 702, 460, 110, 24 } },
    });
}

// The expected value label and caption follow from each row's slot and row top; the slider
// rectangle is listed literally so its centring is checked independently.
TEST_F (WindowLayout, EveryKnobIsA66PixelSquareOverItsValueAndCaption)
{
    auto& w = *editor;
    // Slot left edge, slot width, row top: rows of four knobs have slots of 76 px, the FX row of
    // three 101 px, the CLICK row of two 152 px.
    const struct
    {
        const char* name;
        LabelledKnob* knob;
        int slotX, slotWidth, rowY;
        // The 66-px square is centred in the slot with an integer offset of (slotWidth - 66) / 2:
        // 5 px for 76, 43 for 152, and 17 for 101 (35 / 2). FX LP at 662 therefore sits at 679.
        juce::Rectangle<int> slider;
    } table[] = {
        { "HARM", &w.oscHarmKnob, 14, 76, 490, { 19, 490, 66, 66 } },
        { "DRIVE", &w.oscDriveKnob, 90, 76, 490, { 95, 490, 66, 66 } },
        { "PHASE", &w.oscPhaseKnob, 166, 76, 490, { 171, 490, 66, 66 } },
        { "OSC GAIN", &w.oscGainKnob, 242, 76, 490, { 247, 490, 66, 66 } },
        { "H2", &w.oscH2Knob, 14, 76, 586, { 19, 586, 66, 66 } },
        { "H3", &w.oscH3Knob, 90, 76, 586, { 95, 586, 66, 66 } },
        { "H4", &w.oscH4Knob, 166, 76, 586, { 171, 586, 66, 66 } },
        { "PITCH", &w.pitchOffsetKnob, 242, 76, 586, { 247, 586, 66, 66 } },
        { "CLICK GAIN", &w.clickGainKnob, 338, 76, 490, { 343, 490, 66, 66 } },
        { "CLICK PITCH", &w.clickPitchKnob, 414, 76, 490, { 419, 490, 66, 66 } },
        { "START", &w.clickStartKnob, 490, 76, 490, { 495, 490, 66, 66 } },
        { "CLICK LENGTH", &w.clickLengthKnob, 566, 76, 490, { 571, 490, 66, 66 } },
        { "CLICK HP", &w.clickHPKnob, 338, 152, 586, { 381, 586, 66, 66 } },
        { "CLICK LP", &w.clickLPKnob, 490, 152, 586, { 533, 586, 66, 66 } },
        { "AMOUNT", &w.distAmtKnob, 662, 76, 490, { 667, 490, 66, 66 } },
        { "MIX", &w.distMixKnob, 738, 76, 490, { 743, 490, 66, 66 } },
        { "FX GAIN", &w.distGainKnob, 814, 76, 490, { 819, 490, 66, 66 } },
        { "FX HP", &w.distHPKnob, 890, 76, 490, { 895, 490, 66, 66 } },
        { "FX LP", &w.distLPKnob, 662, 101, 586, { 679, 586, 66, 66 } },
        { "VELO", &w.velocityKnob, 763, 101, 586, { 780, 586, 66, 66 } },
        { "OUTPUT", &w.outGainKnob, 864, 101, 586, { 881, 586, 66, 66 } },
    };
    // The value label starts right under the knob at rowY + 66 and the caption under it at rowY +
    // 82, both spanning the whole slot. A row is therefore 96 px tall, and the second row begins
    // at 490 + 96 = 586.
    for (const auto& row : table)
    {
        EXPECT_EQ (row.knob->slider.getBounds(), row.slider) << row.name;
        EXPECT_EQ (row.knob->valueLabel.getBounds(), juce::Rectangle<int> (row.slotX, row.rowY + 66, row.slotWidth, 16))
            << row.name;
        EXPECT_EQ (row.knob->nameLabel.getBounds(), juce::Rectangle<int> (row.slotX, row.rowY + 82, row.slotWidth, 14))
            << row.name;
    }
}

// No window is needed: layoutKnobRow is called on the class, and the three knobs share one
// parameter because only geometry is checked.
TEST (KnobRowLayout, LeavesTheDivisionsRemainderEmptyAtTheRight)
{
    // The processor supplies the parameter tree the knobs are built from; the plain parent
    // component receives them.
    BoomwrightProcessor processor;
    juce::Component parent;
    LabelledKnob a (processor.parameterTree, "oscGain", "A", parent);
    LabelledKnob b (processor.parameterTree, "oscGain", "B", parent);
    LabelledKnob c (processor.parameterTree, "oscGain", "C", parent);

    // 100 / 3 = 33: the last pixel stays free; a low row shrinks the knob, not the labels.
    BoomwrightEditor::layoutKnobRow ({ 10, 20, 100, 50 }, { &a, &b, &c });
    EXPECT_EQ (a.nameLabel.getBounds(), juce::Rectangle<int> (10, 56, 33, 14));
    EXPECT_EQ (c.nameLabel.getBounds(), juce::Rectangle<int> (76, 56, 33, 14));
    EXPECT_EQ (c.valueLabel.getBounds(), juce::Rectangle<int> (76, 40, 33, 16));
    EXPECT_EQ (c.slider.getBounds(), juce::Rectangle<int> (82, 20, 20, 20));

    // Too low for both labels: the caption keeps its 14 px, the value gets the rest, no knob.
    a.layout ({ 0, 0, 40, 20 });
    EXPECT_EQ (a.nameLabel.getBounds(), juce::Rectangle<int> (0, 6, 40, 14));
    EXPECT_EQ (a.valueLabel.getBounds(), juce::Rectangle<int> (0, 0, 40, 6));
    EXPECT_TRUE (a.slider.getBounds().isEmpty());
}

// Paints the whole window at twice its size, then samples fixed points and boxes in physical
// pixels.
TEST_F (WindowLayout, PaintsHeaderTabUnderlineSeparatorsAndFooter)
{
    auto& w = *editor;
    const auto snapshot = w.createComponentSnapshot (w.getLocalBounds(), false, 2.0f);
    // These are ASSERTs because every physical coordinate below assumes the 1960 x 1448 image; a
    // different size would make them meaningless.
    ASSERT_EQ (snapshot.getWidth(), 1960);
    ASSERT_EQ (snapshot.getHeight(), 1448);
    writeSnapshot (snapshot, "window");

    const juce::Colour background (editorColours::windowBackground);
    const juce::Colour accent (editorColours::accent);
    // Rule and footer colours are written as literal values here rather than taken from
    // editorColours.
    const juce::Colour rule (0xff17181b);
    const juce::Colour footer (0xff222428);

    // Window background, in the top strip between the tabs and SHAPE.
    EXPECT_TRUE (coloursMatch (at (snapshot, 500.0f, 95.0f), background));

    // Header: the gradient darkens downwards, then one dark line.
    EXPECT_TRUE (coloursMatch (at (snapshot, 190.0f, 0.25f), juce::Colour (0xff3b3e44), 3));
    // The samples at 0.25 and 43.25 lie at the top and bottom of the 44-px header, and the one at
    // 22 should be the halfway blend, each within a tolerance of 3.
    EXPECT_TRUE (coloursMatch (at (snapshot, 190.0f, 43.25f), juce::Colour (0xff2a2d31), 3));
    EXPECT_TRUE (coloursMatch (at (snapshot, 190.0f, 22.0f),
                               juce::Colour (0xff3b3e44).interpolatedWith (juce::Colour (0xff2a2d31), 0.5f), 3));
    // y 44.25 is just below the header, where the dark line is drawn across the width.
    EXPECT_TRUE (coloursMatch (at (snapshot, 500.0f, 44.25f), rule));

    // The title in dim grey, the accent dot right after it.
    const float titleWidth = makeTitleFont().getStringWidthFloat ("THUDMILL");
    // Scans physical x from 32 (logical 16, where the title starts) to the title's right end, and
    // y 28..60 (logical 14..30). The brightest pixel found is the glyph colour, allowing 0.08 for
    // antialiasing.
    float title = 0.0f;
    for (int x = 32; x < juce::roundToInt (2.0f * (16.0f + titleWidth)); ++x)
        for (int y = 28; y < 60; ++y)
            title = std::max (title, brightness (snapshot.getPixelAt (x, y)));
    EXPECT_NEAR (title, brightness (juce::Colour (editorColours::dimText)), 0.08f);
    // The dot is translucent, so its expected colour is blended over the header gradient at its
    // own height, 22.75 of 44. Its centre is 3.75 px right of the title's end.
    const auto headerAtDot = juce::Colour (0xff3b3e44).interpolatedWith (juce::Colour (0xff2a2d31), 22.75f / 44.0f);
    EXPECT_TRUE (coloursMatch (at (snapshot, 16.0f + titleWidth + 3.75f, 22.75f),
                               blendOver (0xcc4cc4a6, headerAtDot.getARGB()), 4));

    // PLAY is filled with the accent; EXPORT with the raised button fill.
    EXPECT_TRUE (coloursMatch (at (snapshot, 752.0f, 22.0f), accent));
    // Both points are 8 px inside the buttons' left edges (744 and 822), on the header's middle
    // row.
    EXPECT_TRUE (coloursMatch (at (snapshot, 830.0f, 22.0f), juce::Colour (editorColours::raisedFill)));

    // The underline sits under the PITCH tab only, and moves with the tab.
    EXPECT_TRUE (coloursMatch (at (snapshot, 45.0f, 79.5f), accent));
    EXPECT_TRUE (coloursMatch (at (snapshot, 103.0f, 79.5f), background));
    // A fresh snapshot is needed because the first one is a fixed image taken before the change.
    w.selectTab (1);
    const auto moved = w.createComponentSnapshot (w.getLocalBounds(), false, 2.0f);
    EXPECT_TRUE (coloursMatch (at (moved, 45.0f, 79.5f), background));
    EXPECT_TRUE (coloursMatch (at (moved, 103.0f, 79.5f), accent));
    // x 80 is 4 px into the AMP tab, inside the 8 px left bare at each end, so the underline spans
    // 84..122.
    EXPECT_TRUE (coloursMatch (at (moved, 80.0f, 79.5f), background)) << "8 px short of the tab's edges";

    // Separators in the middle of the gaps between the sections, the full height of the sections.
    for (float y : { 461.0f, 575.0f, 689.0f })
    {
        // 328.25 and 652.25 are the middles of the 318..338 and 642..662 gaps. The y values are
        // the sections' top, middle and bottom rows, and x 330 checks that the line is narrow.
        EXPECT_TRUE (coloursMatch (at (snapshot, 328.25f, y), juce::Colour (editorColours::outline))) << y;
        EXPECT_TRUE (coloursMatch (at (snapshot, 652.25f, y), juce::Colour (editorColours::outline))) << y;
        EXPECT_TRUE (coloursMatch (at (snapshot, 330.0f, y), background)) << y;
    }

    // "FX" in light text left of the distortion type box.
    float fxCaption = 0.0f;
    // Logical 666..696 by 460..484 is the FX row's strip left of the type box, which starts at
    // 702.
    for (int x = 1332; x < 1392; ++x)
        for (int y = 920; y < 968; ++y)
            fxCaption = std::max (fxCaption, brightness (snapshot.getPixelAt (x, y)));
    EXPECT_GT (fxCaption, 0.8f);

    // Footer: its fill under a dark line, and the wordmark in its middle.
    EXPECT_TRUE (coloursMatch (at (snapshot, 100.0f, 710.0f), footer));
    EXPECT_TRUE (coloursMatch (at (snapshot, 900.0f, 720.0f), footer));
    // Just below the footer's top at 690 lies the same dark line colour as under the header.
    EXPECT_TRUE (coloursMatch (at (snapshot, 500.0f, 690.25f), rule));
    float wordmark = 0.0f;
    // Logical 435..545 by 702..712 is the footer's middle, where at least one pixel must be
    // clearly brighter than the fill.
    for (int x = 870; x < 1090; ++x)
        for (int y = 1404; y < 1424; ++y)
            wordmark = std::max (wordmark, brightness (snapshot.getPixelAt (x, y)));
    EXPECT_GT (wordmark, brightness (footer) + 0.2f);
    // Rows 1400 and 1428 (logical 700 and 714), sampled every 4 px across the wordmark's width,
    // must be plain fill, which bounds the wordmark vertically.
    for (int x = 800; x < 1160; x += 4)
    {
        EXPECT_TRUE (coloursMatch (snapshot.getPixelAt (x, 1400), footer)) << x;
        EXPECT_TRUE (coloursMatch (snapshot.getPixelAt (x, 1428), footer)) << x;
    }
}

TEST_F (WindowLayout, ShowsTheKickBehindTheCurve)
{
    auto& w = *editor;
    // These snapshots are at scale 1 and relative to envelopeArea, so x and y below are offsets
    // within the editor.
    const auto withKick = w.createComponentSnapshot (w.envelopeArea);
    // A one-channel buffer with no samples takes the kick drawing away; 0.6 and 44100 are passed
    // as they stand.
    w.envelopeEditor.setWaveform (juce::AudioBuffer<float> (1, 0), 0.6f, 44100.0);
    const auto withoutKick = w.createComponentSnapshot (w.envelopeArea);

    // Nearly every pixel column of the plot changes when the kick goes.
    int changedColumns = 0;
    // Only columns strictly inside the plot count, one past each edge, so border lines that never
    // change cannot fail or pad the count.
    const int left = juce::roundToInt (EnvelopeEditor::plotLeft) + 1;
    const int right = w.envelopeArea.getWidth() - juce::roundToInt (EnvelopeEditor::plotRightInset) - 1;
    for (int x = left; x < right; ++x)
    {
        for (int y = 20; y < 270; ++y)
        {
            // The break counts a column once, at its first pixel whose brightness moved by more
            // than 0.1.
            if (std::abs (brightness (withKick.getPixelAt (x, y)) - brightness (withoutKick.getPixelAt (x, y))) > 0.1f)
            {
                ++changedColumns;
                break;
            }
        }
    }
    // This uses integer arithmetic: with 900 columns, more than 810 must change.
    EXPECT_GT (changedColumns, (right - left) * 9 / 10);
}
