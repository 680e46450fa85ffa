/*
 * Tests ThudLookAndFeel in two ways: by asking it for colours, fonts and call-out box sizes, and
 * by having it paint a control into an image with paintImage and then sampling single pixels.
 * Pixels are checked with coloursMatch, which takes a tolerance, or with isTransparent, which
 * needs an alpha of exactly zero. Each sampled coordinate is worked out from the geometry the look
 * and feel draws: insets, radii, stroke widths and the 1.2π to 2.8π rotary range. A change to any
 * size or colour in the look and feel therefore shows up here as a failed pixel. Components that
 * get the look and feel with setLookAndFeel are given nullptr again before the test ends.
 */
#include "ThudLookAndFeel.h"
#include "ArrowButton.h"
#include "EditorColours.h"
#include "EditorTestSupport.h"
#include "UiFont.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace editorTestSupport;

namespace
{
// Used to build the rotary angles below, which are measured in radians.
constexpr float pi = juce::MathConstants<float>::pi;
// These four editorColours constants are wrapped as juce::Colour once, so the tests can use them
// directly as expected values and as bases for interpolation.
const juce::Colour sunken (editorColours::sunkenFill);
const juce::Colour accent (editorColours::accent);
const juce::Colour lightText (editorColours::lightText);
const juce::Colour dimText (editorColours::dimText);

// Only an alpha of exactly zero counts, so an antialiased edge with any coverage at all makes the
// check fail.
bool isTransparent (juce::Colour c)
{
    return c.getAlpha() == 0;
}

// The mean of red, green and blue, scaled by alpha, so partial coverage counts as darker. For
// example, opaque white gives 1.0 and half-alpha white gives 0.5.
float brightness (juce::Colour c)
{
    return c.getFloatAlpha() * (c.getFloatRed() + c.getFloatGreen() + c.getFloatBlue()) / 3.0f;
}
} // namespace

// Each row pairs a colour ID with its exact ARGB value. Comparing getARGB means a difference in
// alpha alone also fails, so the two zero-alpha text box entries really must be fully transparent.
TEST (ThudLookAndFeelColours, HoldTheDarkSchemeForEveryControl)
{
    const struct
    {
        // The ColourIds of different JUCE classes are separate enums, so all of them are stored as
        // plain int.
        int id;
        juce::uint32 argb;
    } table[] = {
        { juce::ResizableWindow::backgroundColourId, 0xff26282c },
        { juce::Label::textColourId, 0xffe8eaed },
        { juce::Slider::rotarySliderFillColourId, 0xff4cc4a6 },
        { juce::Slider::rotarySliderOutlineColourId, 0xff1b1d20 },
        { juce::Slider::thumbColourId, 0xffe8eaed },
        { juce::Slider::trackColourId, 0xff4cc4a6 },
        { juce::Slider::backgroundColourId, 0xff1b1d20 },
        { juce::Slider::textBoxTextColourId, 0xffe8eaed },
        { juce::Slider::textBoxOutlineColourId, 0x00000000 },
        { juce::Slider::textBoxBackgroundColourId, 0x00000000 },
        { juce::TextButton::buttonColourId, 0xff2e3136 },
        { juce::TextButton::buttonOnColourId, 0xff4cc4a6 },
        { juce::TextButton::textColourOffId, 0xffe8eaed },
        { juce::TextButton::textColourOnId, 0xff10231c },
        { juce::ComboBox::backgroundColourId, 0xff1b1d20 },
        { juce::ComboBox::textColourId, 0xffe8eaed },
        { juce::ComboBox::outlineColourId, 0xff3a3e44 },
        { juce::ComboBox::arrowColourId, 0xff9aa0a6 },
        { juce::PopupMenu::backgroundColourId, 0xff2e3136 },
        { juce::PopupMenu::textColourId, 0xffe8eaed },
        { juce::PopupMenu::highlightedBackgroundColourId, 0xff4cc4a6 },
        { juce::PopupMenu::highlightedTextColourId, 0xff10231c },
        { juce::ToggleButton::textColourId, 0xffe8eaed },
        { juce::ToggleButton::tickColourId, 0xff4cc4a6 },
        { juce::TooltipWindow::backgroundColourId, 0xff2e3136 },
        { juce::TooltipWindow::textColourId, 0xffe8eaed },
    };

    ThudLookAndFeel lookAndFeel;
    // The failure message prints the ID in hex, so a failing row can be told apart from the
    // others.
    for (const auto& row : table)
        EXPECT_EQ (lookAndFeel.findColour (row.id).getARGB(), row.argb) << "colour id 0x" << std::hex << row.id;

    // Untouched IDs keep the base scheme's values.
    juce::LookAndFeel_V4 base;
    // TextEditor's background is one ID the table does not set. A fresh LookAndFeel_V4 supplies
    // the value it should still have.
    EXPECT_EQ (lookAndFeel.findColour (juce::TextEditor::backgroundColourId),
               base.findColour (juce::TextEditor::backgroundColourId));
}

TEST (ThudLookAndFeelFonts, UnnamedFontsUseTheInterfaceFamily)
{
    ThudLookAndFeel lookAndFeel;
    // A font made from a height alone names no typeface, so the look and feel has to supply one
    // itself. ASSERT_NE stops the test before a null typeface is dereferenced.
    const auto typeface = lookAndFeel.getTypefaceForFont (juce::Font (12.0f));
    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface->getName(), getUiFontFamily());
}

// Heights of 10 and 60 both expect 12.5, which shows the button font ignores the button's height.
// The label's own 30 px bold serif font is ignored too: it comes out 12 px, in the UI family and
// not bold.
TEST (ThudLookAndFeelFonts, ControlsGetFixedSizesWhateverTheirOwnFontOrHeight)
{
    ThudLookAndFeel lookAndFeel;
    juce::TextButton button ("SAVE");
    juce::ComboBox box;
    juce::Label label ("name", "HARM");
    // This font deliberately disagrees with what the look and feel should return in every
    // property: family, size and weight.
    label.setFont (juce::Font ("Serif", 30.0f, juce::Font::bold));

    const struct
    {
        const char* what;
        juce::Font font;
        float height;
    } table[] = {
        { "text button 10 high", lookAndFeel.getTextButtonFont (button, 10), 12.5f },
        { "text button 60 high", lookAndFeel.getTextButtonFont (button, 60), 12.5f },
        { "combo box", lookAndFeel.getComboBoxFont (box), 12.5f },
        { "popup menu", lookAndFeel.getPopupMenuFont(), 13.0f },
        { "label with a bold serif font", lookAndFeel.getLabelFont (label), 12.0f },
    };
    for (const auto& row : table)
    {
        // Adds the row's description to any failure message from this loop pass.
        SCOPED_TRACE (row.what);
        EXPECT_EQ (row.font.getTypefaceName(), getUiFontFamily());
        EXPECT_FLOAT_EQ (row.font.getHeight(), row.height);
        EXPECT_FALSE (row.font.isBold());
    }
}

TEST (ThudLookAndFeelCallOutBox, IsARaisedPanelWithAnOutlineAndNoShadow)
{
    ThudLookAndFeel lookAndFeel;
    // The 50 × 20 content sits in a 300 × 300 parent and points at the 10 × 10 area at (100, 100).
    // The test needs only the box's border and corner values, not its placement.
    juce::Component window, content; // a box inside a parent opens no window of its own
    window.setSize (300, 300);
    content.setSize (50, 20);
    juce::CallOutBox box (content, { 100, 100, 10, 10 }, &window);
    // The box reports a border of 12 px and a corner radius of 6 px, whatever the box's size or
    // content.
    EXPECT_EQ (lookAndFeel.getCallOutBoxBorderSize (box), 12);
    EXPECT_FLOAT_EQ (lookAndFeel.getCallOutBoxCornerSize (box), 6.0f);

    // The outline spans x 10 to 70 and y 10 to 50, so (40, 30) is well inside it and column 10 is
    // its left edge.
    juce::Path outline;
    outline.addRectangle (10.0f, 10.0f, 60.0f, 40.0f);
    // An empty image is passed as the background cache argument.
    juce::Image unusedCache;
    const auto image = paintImage (
        80, 60, [&] (juce::Graphics& g) { lookAndFeel.drawCallOutBoxBackground (box, g, outline, unusedCache); });
    EXPECT_TRUE (coloursMatch (image.getPixelAt (40, 30), juce::Colour (editorColours::raisedFill)));
    // 0x80 is half alpha: half the pixel's coverage. blendOver composites that half-covered stroke
    // over the fill colour. The tolerance of 3 allows for rounding.
    EXPECT_TRUE (coloursMatch (image.getPixelAt (10, 30), blendOver (0x803a3e44, editorColours::raisedFill), 3))
        << "half of the 1 px line lies on the outline's first column";
    // (5, 30) is 5 px outside the outline's left edge, where a drop shadow would paint.
    EXPECT_TRUE (isTransparent (image.getPixelAt (5, 30))) << "no shadow";
}

//==============================================================================
namespace
{
// One combination of toggle, highlight and down state, together with the fill expected at the
// button's centre.
struct ButtonCase
{
    const char* name;
    bool toggled, highlighted, down;
    juce::Colour expected;
};

// Lets GoogleTest print a case by its name rather than as raw bytes.
void PrintTo (const ButtonCase& c, std::ostream* os)
{
    *os << c.name;
}

class TextButtonBackground : public ::testing::TestWithParam<ButtonCase>
{};
} // namespace

TEST_P (TextButtonBackground, IsARoundedFillOfTheStateColour)
{
    const auto& c = GetParam();
    ThudLookAndFeel lookAndFeel;
    juce::TextButton button ("INIT");
    // With the look and feel attached, findColour on the button resolves buttonColourId through
    // ThudLookAndFeel rather than the default scheme.
    button.setLookAndFeel (&lookAndFeel);
    button.setSize (60, 24);
    // The on cases expect the accent colour even though buttonColourId is passed in as the colour.
    // The fill must therefore be chosen from the button's toggle state, not from that argument.
    button.setToggleState (c.toggled, juce::dontSendNotification);

    const auto image =
        paintImage (60, 24,
                    [&] (juce::Graphics& g)
                    {
                        lookAndFeel.drawButtonBackground (
                            g, button, button.findColour (juce::TextButton::buttonColourId), c.highlighted, c.down);
                    });
    // (30, 12) is the centre of the 60 × 24 button. It must match exactly, with no tolerance.
    EXPECT_TRUE (coloursMatch (image.getPixelAt (30, 12), c.expected, 0));
    // Column 0 is only half covered by the inset edge, so the expected colour has half alpha, with
    // a tolerance of 2 for antialiasing.
    EXPECT_TRUE (coloursMatch (image.getPixelAt (0, 12), c.expected.withAlpha (0.5f), 2)) << "0.5 px inset";
    // Without the rounding, (0, 0) would be half covered, like column 0 at mid-height.
    EXPECT_TRUE (isTransparent (image.getPixelAt (0, 0))) << "rounded corner";
    EXPECT_TRUE (coloursMatch (image.getPixelAt (5, 1), c.expected, 2)) << "the corner's curve ends 5.5 px in";
    button.setLookAndFeel (nullptr);
}

// The expected colours encode the state rules. Highlight brightens by 0.08, down darkens by 0.15,
// and when both apply, the brightening comes first. The last lambda turns each case's name into
// its test name suffix.
INSTANTIATE_TEST_SUITE_P (
    States, TextButtonBackground,
    ::testing::Values (
        ButtonCase { "off", false, false, false, juce::Colour (editorColours::raisedFill) },
        ButtonCase { "offHighlighted", false, true, false, juce::Colour (editorColours::raisedFill).brighter (0.08f) },
        ButtonCase { "offDown", false, false, true, juce::Colour (editorColours::raisedFill).darker (0.15f) },
        ButtonCase { "on", true, false, false, accent },
        ButtonCase { "onHighlightedAndDown", true, true, true, accent.brighter (0.08f).darker (0.15f) }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
namespace
{
// The toggle is never given the look and feel. drawToggleButton is called on it directly, always
// with the down flag false.
juce::Image paintToggle (ThudLookAndFeel& lookAndFeel, int width, int height, bool on, bool highlighted)
{
    juce::ToggleButton toggle ("KEYTRACK");
    toggle.setSize (width, height);
    toggle.setToggleState (on, juce::dontSendNotification);
    return paintImage (width, height,
                       [&] (juce::Graphics& g) { lookAndFeel.drawToggleButton (g, toggle, highlighted, false); });
}
} // namespace

TEST (ToggleButtonDrawing, ShowsTheStateInTheBoxOutlineAndText)
{
    ThudLookAndFeel lookAndFeel;
    // Highlighting changes only the outline, from the outline colour to the dim text colour.
    // Switching on fills the box with the accent colour and lightens the text.
    const struct
    {
        const char* name;
        bool on, highlighted;
        juce::uint32 outline, centre, text;
    } table[] = {
        { "off", false, false, editorColours::outline, editorColours::sunkenFill, editorColours::dimText },
        { "off, highlighted", false, true, editorColours::dimText, editorColours::sunkenFill, editorColours::dimText },
        { "on", true, false, editorColours::accent, editorColours::accent, editorColours::lightText },
    };

    // 96 x 26: the box is (4, 4, 18, 18), the text starts at x 28.
    for (const auto& row : table)
    {
        SCOPED_TRACE (row.name);
        const auto image = paintToggle (lookAndFeel, 96, 26, row.on, row.highlighted);
        // The box (4, 4, 18, 18) has its centre at 4 + 18 / 2 = 13 on both axes.
        EXPECT_TRUE (coloursMatch (image.getPixelAt (13, 13), juce::Colour (row.centre), 0));
        // The 1.2 px outline is centred on the box edge at x 4: 60 % of column 4, over the fill.
        const auto edge = image.getPixelAt (4, 13);
        const auto expectedEdge = sunken.interpolatedWith (juce::Colour (row.outline), 0.6f);
        // The tolerance of 12 covers antialiasing of the stroke across the column.
        EXPECT_TRUE (coloursMatch (edge, expectedEdge, 12));
        // Column 2 lies in the 4 px gap left of the box.
        EXPECT_TRUE (isTransparent (image.getPixelAt (2, 13))) << "box inset 4";
        // The region runs from x 28 to the right edge (28 + 68 = 96). Its most opaque pixel sits
        // inside a glyph, so it can be compared with the text colour exactly.
        const auto text = mostOpaquePixel (image, { 28, 0, 68, 26 });
        EXPECT_TRUE (coloursMatch (text, juce::Colour (row.text), 0));
    }
}

TEST (ToggleButtonDrawing, ATallButtonDrawsAnUnsquareBoxAndATinyOneNoBox)
{
    ThudLookAndFeel lookAndFeel;
    const auto tall = paintToggle (lookAndFeel, 20, 40, false, false);
    // With the 4 px inset on each side, a 20 × 40 button gives a box at (4, 4) of 12 × 32. (10,
    // 30) is inside it, and row 38 lies below its bottom edge at 36.
    EXPECT_TRUE (coloursMatch (tall.getPixelAt (10, 30), sunken, 0)) << "the box is 12 x 32";
    EXPECT_TRUE (isTransparent (tall.getPixelAt (10, 38)));

    // 30 x 8: the box has no size, the text keeps the 20 px beside the box column.
    const auto flat = paintToggle (lookAndFeel, 30, 8, true, false);
    // Nothing is drawn in the first 10 columns, even though the toggle is on.
    EXPECT_TRUE (isTransparent (mostOpaquePixel (flat, { 0, 0, 10, 8 })));
    // The label is still drawn in the next 20 columns.
    EXPECT_FALSE (isTransparent (mostOpaquePixel (flat, { 10, 0, 20, 8 })));
}

//==============================================================================
namespace
{
// With a range of 0 to 200 drawn across 200 px, sliderPos is also the thumb's x coordinate in
// pixels.
juce::Image paintLinearSlider (ThudLookAndFeel& lookAndFeel, float sliderPos)
{
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    return paintImage (200, 26,
                       [&] (juce::Graphics& g) {
                           lookAndFeel.drawLinearSlider (g, 0, 0, 200, 26, sliderPos, 0.0f, 200.0f,
                                                         juce::Slider::LinearHorizontal, slider);
                       });
}
} // namespace

TEST (LinearSliderDrawing, IsATrackFilledUpToARoundThumb)
{
    ThudLookAndFeel lookAndFeel;
    // The bar is 4 px high around y 13: rows 11 to 14.
    const auto half = paintLinearSlider (lookAndFeel, 100.0f);
    // Left of the thumb the bar is filled with the accent colour, right of it the bar is the
    // sunken colour, and the thumb itself is light text.
    EXPECT_TRUE (coloursMatch (half.getPixelAt (50, 12), accent, 0));
    EXPECT_TRUE (coloursMatch (half.getPixelAt (150, 12), sunken, 0));
    EXPECT_TRUE (coloursMatch (half.getPixelAt (100, 12), lightText, 0));
    // Row 9 lies above the bar, so only a thumb of radius 5 around y 13 (y 8 to 18) can cover it.
    EXPECT_TRUE (coloursMatch (half.getPixelAt (100, 9), lightText, 0)) << "the thumb is 10 across";
    // Away from the thumb, nothing is drawn above the bar.
    EXPECT_TRUE (isTransparent (half.getPixelAt (50, 9)));
    // Row 3 is above the thumb's top edge at row 8.
    EXPECT_TRUE (isTransparent (half.getPixelAt (100, 3)));

    // At the minimum there is no fill, and half of the thumb overhangs the left end.
    const auto minimum = paintLinearSlider (lookAndFeel, 0.0f);
    EXPECT_TRUE (coloursMatch (minimum.getPixelAt (20, 12), sunken, 0));
    // With the thumb centred on x 0 and a radius of 5, columns 0 to 4 are covered.
    EXPECT_TRUE (coloursMatch (minimum.getPixelAt (0, 12), lightText, 0));
    EXPECT_TRUE (coloursMatch (minimum.getPixelAt (3, 12), lightText, 0));
}

//==============================================================================
namespace
{
constexpr float rotaryStart = 1.2f * pi; // the framework's default rotary range
// The range spans 1.6π and leaves its gap around the bottom of the circle.
constexpr float rotaryEnd = 2.8f * pi;

juce::Image paintKnob (ThudLookAndFeel& lookAndFeel, int size, float proportion, bool enabled = true)
{
    // Disabling the parent is what makes the slider report itself disabled when the look and feel
    // draws it.
    juce::Component parent;
    juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    parent.addAndMakeVisible (slider);
    parent.setEnabled (enabled);
    return paintImage (
        size, size,
        [&] (juce::Graphics& g)
        { lookAndFeel.drawRotarySlider (g, 0, 0, size, size, proportion, rotaryStart, rotaryEnd, slider); });
}

// The angle is measured clockwise from straight up, with y growing downward. The point is floored
// to the pixel that contains it. For example, centre (33, 33), angle 0 and distance 29 give pixel
// (33, 4).
juce::Point<int> pixelOnArc (juce::Point<float> centre, float angle, float distance)
{
    return { (int) std::floor (centre.x + distance * std::sin (angle)),
             (int) std::floor (centre.y - distance * std::cos (angle)) };
}

// Where the light pointer lies: the centroid of the pixels much brighter than the knob body,
// projected on the direction of the given angle from the centre.
float pointerReach (const juce::Image& knob, juce::Point<float> centre, float angle)
{
    float weight = 0.0f, reach = 0.0f;
    for (int y = 0; y < knob.getHeight(); ++y)
        for (int x = 0; x < knob.getWidth(); ++x)
        {
            // The body's pixels should not pass the 0.45 threshold, so only the light pointer adds
            // weight to the centroid.
            const float excess = brightness (knob.getPixelAt (x, y)) - 0.45f;
            if (excess <= 0.0f)
                continue;
            // Each pixel is measured from its centre, hence the 0.5 offsets.
            const float dx = (float) x + 0.5f - centre.x, dy = (float) y + 0.5f - centre.y;
            weight += excess;
            // dx sin − dy cos is the signed distance along the pointer's direction. Pixels on the
            // far side of the centre count as negative.
            reach += excess * (dx * std::sin (angle) - dy * std::cos (angle));
        }
    // If no pixel is bright enough, 0 is returned, which fails any check that needs a positive
    // reach.
    return weight > 0.0f ? reach / weight : 0.0f;
}
} // namespace

TEST (RotarySliderDrawing, HasElevenScaleDotsOnTheRangeAndNoneBetween)
{
    ThudLookAndFeel lookAndFeel;
    // At a proportion of 0, the pointer lies at the start of the range, and the scale dots are
    // sampled at all eleven tenth positions.
    const auto knob = paintKnob (lookAndFeel, 66, 0.0f);
    const juce::Point<float> centre (33.0f, 33.0f);
    const float radius = 29.0f; // (66 - 8) / 2
    for (int i = 0; i <= 10; ++i)
    {
        const float angle = rotaryStart + (rotaryEnd - rotaryStart) * (float) i / 10.0f;
        const auto dot = pixelOnArc (centre, angle, radius);
        const auto colour = knob.getPixelAt (dot.x, dot.y);
        // The alpha threshold allows for partial coverage. The colour is then compared with alpha
        // forced to opaque, so coverage does not skew the check against the dim text colour.
        EXPECT_GT (colour.getAlpha(), 0x30) << "dot " << i;
        EXPECT_TRUE (coloursMatch (colour.withAlpha ((juce::uint8) 0xff), dimText, 4)) << "dot " << i;

        // The gap is half a step (a twentieth of the range) past each dot. After the last dot that
        // point would lie outside the range, so it is skipped.
        const auto gap = pixelOnArc (centre, angle + (rotaryEnd - rotaryStart) / 20.0f, radius);
        if (i < 10)
        {
            EXPECT_TRUE (isTransparent (knob.getPixelAt (gap.x, gap.y))) << "after dot " << i;
        }
    }
    // An angle of π points straight down. That is below 1.2π, and its equivalent 3π is above 2.8π,
    // so it falls in the gap between the ends.
    const auto below = pixelOnArc (centre, pi, radius); // the bottom of the circle lies off the range
    EXPECT_TRUE (isTransparent (knob.getPixelAt (below.x, below.y)));
}

TEST (RotarySliderDrawing, HasAShadedBodyAndAPointerThatGreysOutWhenDisabled)
{
    ThudLookAndFeel lookAndFeel;
    // At the middle of the range the pointer points straight up, from 7.35 to 17 px above the
    // centre (body radius 21), 2.2 px wide over columns 32 and 33.
    const auto enabled = paintKnob (lookAndFeel, 66, 0.5f);
    // Row 20 is about 13 px above the centre and row 24 about 9 px above it. Both fall within the
    // pointer's 7.35 to 17 px span.
    EXPECT_TRUE (coloursMatch (enabled.getPixelAt (32, 20), lightText, 0));
    EXPECT_TRUE (coloursMatch (enabled.getPixelAt (33, 24), lightText, 0));
    EXPECT_LT (brightness (enabled.getPixelAt (32, 14)), 0.35f) << "the pointer ends 4 px inside the body";

    // Both pixels are about 12.5 px left of the centre: one about 7.5 px above it, the other about
    // 12.5 px below. Both lie inside the 21 px body, so both must be opaque.
    const auto top = enabled.getPixelAt (20, 25), bottom = enabled.getPixelAt (20, 45);
    EXPECT_EQ (top.getAlpha(), 0xff);
    EXPECT_EQ (bottom.getAlpha(), 0xff);
    EXPECT_GT (brightness (top), brightness (bottom) + 0.03f) << "lit from above";
    // Row 12 is 21 px above the centre, on the body's edge. The tolerance of 40 allows for the
    // antialiased outline.
    EXPECT_TRUE (coloursMatch (enabled.getPixelAt (33, 12), juce::Colour (0xff141619u), 40)) << "outline";

    // Disabling changes only the pointer, which takes the dim text colour. The body pixel must
    // stay identical to the enabled one.
    const auto disabled = paintKnob (lookAndFeel, 66, 0.5f, false);
    EXPECT_TRUE (coloursMatch (disabled.getPixelAt (32, 20), dimText, 0));
    EXPECT_EQ (disabled.getPixelAt (20, 45), bottom) << "the body stays";
}

TEST (RotarySliderDrawing, TheSmallShapeKnobsPointerStaysOnItsOwnSide)
{
    ThudLookAndFeel lookAndFeel;
    // 30 px: body radius 3, where Rb - 4 would put the pointer's end past the centre.
    for (float proportion : { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f })
    {
        SCOPED_TRACE (proportion);
        const float angle = rotaryStart + proportion * (rotaryEnd - rotaryStart);
        const auto knob = paintKnob (lookAndFeel, 30, proportion);
        // At each of the five positions, the pointer's centroid must lie more than 1 px out from
        // the centre on its own side. A pointer that crossed the centre would pull the centroid
        // back toward zero or below it.
        EXPECT_GT (pointerReach (knob, { 15.0f, 15.0f }, angle), 1.0f);
    }
    // The 66 px knob reaches past the middle of its body, as ever.
    EXPECT_NEAR (pointerReach (paintKnob (lookAndFeel, 66, 0.3f), { 33.0f, 33.0f }, rotaryStart + 0.3f * 1.6f * pi),
                 (7.35f + 17.0f) / 2.0f, 1.0f);
}

TEST (ThudLookAndFeelSnapshot, DrawsTheControlsOfTheWindow)
{
    ThudLookAndFeel lookAndFeel;
    juce::Component panel;
    juce::TextButton play ("PLAY"), init ("INIT");
    juce::ToggleButton keytrack ("KEYTRACK"), oscillator ("OSC");
    juce::Slider length (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    juce::Slider harm (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    juce::Slider shape (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    juce::Slider disabledKnob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    juce::ComboBox presets;
    juce::Label caption ("caption", "LENGTH");
    ArrowButton undo (false), redo (true);

    // The children are not given the look and feel themselves. They find it through the panel,
    // their parent.
    panel.setLookAndFeel (&lookAndFeel);
    panel.setOpaque (true);
    panel.setSize (420, 130);
    play.setClickingTogglesState (true);
    play.setToggleState (true, juce::dontSendNotification);
    oscillator.setToggleState (true, juce::dontSendNotification);
    length.setRange (50.0, 3000.0);
    length.setValue (600.0);
    // harm keeps the slider's default range, so only its value is set.
    harm.setValue (0.3);
    shape.setRange (-1.0, 1.0);
    shape.setValue (0.4);
    disabledKnob.setValue (0.7);
    // This knob should draw with the greyed pointer checked above.
    disabledKnob.setEnabled (false);
    presets.addItem ("default", 1);
    presets.setSelectedId (1);

    // Each control's bounds within the 420 × 130 panel. The knobs use the 66 px and 30 px sizes
    // tested above.
    const std::pair<juce::Component*, juce::Rectangle<int>> layout[] = {
        { &presets, { 10, 10, 160, 24 } }, { &undo, { 180, 10, 28, 24 } },         { &redo, { 208, 10, 28, 24 } },
        { &init, { 250, 10, 60, 24 } },    { &play, { 316, 10, 72, 24 } },         { &caption, { 10, 44, 54, 26 } },
        { &length, { 68, 44, 200, 26 } },  { &keytrack, { 280, 44, 96, 26 } },     { &oscillator, { 10, 80, 70, 24 } },
        { &harm, { 100, 60, 66, 66 } },    { &disabledKnob, { 180, 60, 66, 66 } }, { &shape, { 270, 80, 30, 30 } },
    };
    for (const auto& [component, bounds] : layout)
    {
        panel.addAndMakeVisible (component);
        component->setBounds (bounds);
    }

    const auto image = paintImage (420, 130,
                                   [&] (juce::Graphics& g)
                                   {
                                       // The window background is filled first, because the panel
                                       // itself paints nothing.
                                       g.fillAll (lookAndFeel.findColour (juce::ResizableWindow::backgroundColourId));
                                       panel.paintEntireComponent (g, true);
                                   });
    // (350, 22) lies inside PLAY's bounds of x 316 to 388 and y 10 to 34.
    EXPECT_TRUE (coloursMatch (image.getPixelAt (350, 22), accent, 0)) << "PLAY, toggled on";
    // The finished image is passed to writeSnapshot under the name "controls".
    writeSnapshot (image, "controls");
    panel.setLookAndFeel (nullptr);
}
