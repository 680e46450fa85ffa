/*
 * Gives the editor its own look. The constructor sets the default typeface and the colours of the
 * standard widgets from the editor palette. The overrides draw text buttons, toggles, the linear
 * slider, rotary knobs and the call-out box background, and they return the fonts for text
 * buttons, combo boxes, labels and menus. A knob is drawn as a dotted scale, a gradient body and a
 * pointer placed by the slider's proportional position. The drawing methods keep no state; they
 * read colours only from the palette constants or the button.
 */
#include "ThudLookAndFeel.h"

#include "EditorColours.h"
#include "EditorFonts.h"
#include "UiFont.h"

#include <cmath>

namespace
{
constexpr float buttonCornerSize = 5.0f;
constexpr float toggleBoxInset = 4.0f;
constexpr float toggleBoxCorner = 3.0f;
constexpr float toggleTickInset = 3.5f;
constexpr float sliderTrackHeight = 4.0f;
constexpr float sliderThumbDiameter = 10.0f;
constexpr float knobInset = 4.0f;
constexpr float knobBodyInset = 8.0f; // between the dotted scale and the body
constexpr int knobScaleDots = 11;
constexpr float knobDotDiameter = 2.2f;
constexpr juce::uint32 knobDotColour = 0x8c9aa0a6; // dim text at 55 %
constexpr juce::uint32 knobBodyTop = 0xff43474e;
constexpr juce::uint32 knobBodyBottom = 0xff26292d;
constexpr juce::uint32 knobBodyOutline = 0xff141619;

// The point at an arc angle (clockwise from 12 o'clock) and a distance from a centre.
juce::Point<float> pointOnArc (juce::Point<float> centre, float angle, float distance)
{
    // Screen y grows downwards, so x uses the sine and y subtracts the cosine: angle 0 points
    // straight up and pi / 2 points right.
    return { centre.x + distance * std::sin (angle), centre.y - distance * std::cos (angle) };
}
} // namespace

ThudLookAndFeel::ThudLookAndFeel()
{
    // Default sans-serif fonts drawn with this look and feel then use the UI font family.
    setDefaultSansSerifTypefaceName (getUiFontFamily());

    using namespace editorColours;
    // Transparent, so a slider's text box shows neither an outline nor a background.
    const juce::Colour none = juce::Colours::transparentBlack;
    setColour (juce::ResizableWindow::backgroundColourId, juce::Colour (windowBackground));
    setColour (juce::Label::textColourId, juce::Colour (lightText));
    setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (accent));
    setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (sunkenFill));
    setColour (juce::Slider::thumbColourId, juce::Colour (lightText));
    setColour (juce::Slider::trackColourId, juce::Colour (accent));
    setColour (juce::Slider::backgroundColourId, juce::Colour (sunkenFill));
    setColour (juce::Slider::textBoxTextColourId, juce::Colour (lightText));
    setColour (juce::Slider::textBoxOutlineColourId, none);
    setColour (juce::Slider::textBoxBackgroundColourId, none);
    setColour (juce::TextButton::buttonColourId, juce::Colour (raisedFill));
    setColour (juce::TextButton::buttonOnColourId, juce::Colour (accent));
    setColour (juce::TextButton::textColourOffId, juce::Colour (lightText));
    setColour (juce::TextButton::textColourOnId, juce::Colour (accentText));
    setColour (juce::ComboBox::backgroundColourId, juce::Colour (sunkenFill));
    setColour (juce::ComboBox::textColourId, juce::Colour (lightText));
    setColour (juce::ComboBox::outlineColourId, juce::Colour (outline));
    setColour (juce::ComboBox::arrowColourId, juce::Colour (dimText));
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (raisedFill));
    setColour (juce::PopupMenu::textColourId, juce::Colour (lightText));
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (accent));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colour (accentText));
    setColour (juce::ToggleButton::textColourId, juce::Colour (lightText));
    setColour (juce::ToggleButton::tickColourId, juce::Colour (accent));
    setColour (juce::TooltipWindow::backgroundColourId, juce::Colour (raisedFill));
    setColour (juce::TooltipWindow::textColourId, juce::Colour (lightText));
}

void ThudLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                            const juce::Colour& backgroundColour, bool highlighted, bool down)
{
    // The half-pixel inset keeps the antialiased edge of the rounded rectangle inside the button's
    // bounds.
    const auto area = button.getLocalBounds().toFloat().reduced (0.5f);

    auto colour = backgroundColour;
    // The on colour replaces the given one first, then hover brightens it and pressing darkens it,
    // so a hovered, pressed, on button shows all three.
    if (button.getToggleState())
        colour = button.findColour (juce::TextButton::buttonOnColourId);
    if (highlighted)
        colour = colour.brighter (0.08f);
    if (down)
        colour = colour.darker (0.15f);

    g.setColour (colour);
    g.fillRoundedRectangle (area, buttonCornerSize);
}

juce::Font ThudLookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    return makeUiFont (12.5f, juce::Font::plain);
}

void ThudLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool)
{
    using namespace editorColours;
    const auto width = (float) button.getWidth();
    const auto height = (float) button.getHeight();
    // The box sits in a square column at the left whose side is the smaller of width and height,
    // inset 4 px on every side.
    const float boxColumn = std::min (width, height);
    const auto box = juce::Rectangle<float> (0.0f, 0.0f, boxColumn, height).reduced (toggleBoxInset);
    const bool on = button.getToggleState();

    // A button no wider or taller than twice the inset has no box, only its text.
    if (! box.isEmpty())
    {
        g.setColour (juce::Colour (sunkenFill));
        g.fillRoundedRectangle (box, toggleBoxCorner);

        // The outline is the accent when on, dim text when hovered, and the plain outline colour
        // otherwise.
        g.setColour (juce::Colour (on ? accent : highlighted ? dimText : outline));
        g.drawRoundedRectangle (box, toggleBoxCorner, 1.2f);

        if (on)
        {
            g.setColour (juce::Colour (accent));
            // On is shown by a filled square 3.5 px inside the box.
            g.fillRoundedRectangle (box.reduced (toggleTickInset), 1.5f);
        }
    }

    g.setColour (juce::Colour (on ? lightText : dimText));
    g.setFont (makeCaptionFont());
    // The text starts 2 px right of the box column, and its width is clamped at zero so a narrow
    // button gets an empty rectangle rather than a negative one.
    g.drawText (button.getButtonText(),
                juce::Rectangle<float> (boxColumn + 2.0f, 0.0f, std::max (width - boxColumn - 2.0f, 0.0f), height),
                juce::Justification::centredLeft, true);
}

juce::Font ThudLookAndFeel::getPopupMenuFont()
{
    return makeUiFont (13.0f, juce::Font::plain);
}

juce::Font ThudLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return makeUiFont (12.5f, juce::Font::plain);
}

juce::Font ThudLookAndFeel::getLabelFont (juce::Label&)
{
    return makeUiFont (12.0f, juce::Font::plain);
}

void ThudLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float,
                                        float, juce::Slider::SliderStyle, juce::Slider&)
{
    // Every linear slider is drawn as a horizontal bar: the window has one, the Length slider.
    using namespace editorColours;
    const float left = (float) x;
    const float cy = (float) y + (float) height / 2.0f;
    // The 4 px track is centred vertically; a corner of half its height gives it round ends.
    const float top = cy - sliderTrackHeight / 2.0f;
    const float corner = sliderTrackHeight / 2.0f;

    g.setColour (juce::Colour (sunkenFill));
    g.fillRoundedRectangle (left, top, (float) width, sliderTrackHeight, corner);

    g.setColour (juce::Colour (accent));
    // The filled part runs from the left edge to the thumb; the clamp draws nothing when sliderPos
    // lies left of x.
    g.fillRoundedRectangle (left, top, std::max (sliderPos - left, 0.0f), sliderTrackHeight, corner);

    g.setColour (juce::Colour (lightText));
    // The thumb is a 10 px circle centred on sliderPos and the track's centre line.
    g.fillEllipse (sliderPos - sliderThumbDiameter / 2.0f, cy - sliderThumbDiameter / 2.0f, sliderThumbDiameter,
                   sliderThumbDiameter);
}

void ThudLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                        float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                                        juce::Slider& slider)
{
    using namespace editorColours;
    const auto area = juce::Rectangle<float> ((float) x, (float) y, (float) width, (float) height).reduced (knobInset);
    // The scale dots lie on the largest circle that fits the inset area; a 66 px knob gives 58 px
    // and a radius of 29.
    const float radius = std::min (area.getWidth(), area.getHeight()) / 2.0f;
    const auto centre = area.getCentre();

    g.setColour (juce::Colour (knobDotColour));
    for (int i = 0; i < knobScaleDots; ++i)
    {
        // Dividing by knobScaleDots - 1 puts the first dot on the start angle and the last on the
        // end angle, with 10 equal gaps between the 11 dots.
        const float angle =
            rotaryStartAngle + (rotaryEndAngle - rotaryStartAngle) * (float) i / (float) (knobScaleDots - 1);
        const auto dot = pointOnArc (centre, angle, radius);
        g.fillEllipse (juce::Rectangle<float> (knobDotDiameter, knobDotDiameter).withCentre (dot));
    }

    // Clamped at zero so that a knob of 16 px or less across draws no body instead of one with a
    // negative size.
    const float bodyRadius = std::max (radius - knobBodyInset, 0.0f);
    const auto body = juce::Rectangle<float> (2.0f * bodyRadius, 2.0f * bodyRadius).withCentre (centre);
    // The gradient runs vertically from the top of the body to its bottom.
    g.setGradientFill (juce::ColourGradient (juce::Colour (knobBodyTop), centre.x, centre.y - bodyRadius,
                                             juce::Colour (knobBodyBottom), centre.x, centre.y + bodyRadius, false));
    g.fillEllipse (body);
    g.setColour (juce::Colour (knobBodyOutline));
    g.drawEllipse (body, 1.6f);

    // On a small knob (the 30 px SHAPE knob) Rb - 4 is shorter than the inner end, or lies past
    // the centre; 0.7 Rb keeps the pointer on its own side. The 66 px knobs use Rb - 4.
    const float angle = rotaryStartAngle + sliderPosProportional * (rotaryEndAngle - rotaryStartAngle);
    // In a 30 px square the area is 22 px, the radius 11 and the body radius 3, so Rb - 4 is -1
    // and 0.7 × 3 = 2.1 is used, with the inner end at 1.05. A 66 px knob has a body radius of 21,
    // and 17 beats 14.7.
    const float outerDistance = std::max (bodyRadius - 4.0f, 0.7f * bodyRadius);
    // A disabled slider's pointer is drawn in the dim text colour.
    g.setColour (juce::Colour (slider.isEnabled() ? lightText : dimText));
    g.drawLine (
        juce::Line<float> (pointOnArc (centre, angle, 0.35f * bodyRadius), pointOnArc (centre, angle, outerDistance)),
        2.2f);
}

void ThudLookAndFeel::drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics& g, const juce::Path& path,
                                                juce::Image&)
{
    g.setColour (juce::Colour (editorColours::raisedFill));
    g.fillPath (path);
    g.setColour (juce::Colour (editorColours::outline));
    // A 1 px outline along the box's path, including its arrow, drawn with mitered joins and butt
    // ends.
    g.strokePath (path, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

int ThudLookAndFeel::getCallOutBoxBorderSize (const juce::CallOutBox&)
{
    return 12;
}

float ThudLookAndFeel::getCallOutBoxCornerSize (const juce::CallOutBox&)
{
    return 6.0f;
}
