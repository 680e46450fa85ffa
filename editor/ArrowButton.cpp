#include "ArrowButton.h"

#include "EditorColours.h"

#include <cmath>

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
constexpr float arcRadiusFactor = 0.3f; // of the smaller side
constexpr float arcThickness = 1.6f;
constexpr float headLength = 4.2f;
constexpr float headHalfWidth = headLength * 0.75f;
constexpr juce::uint32 disabledColour = 0x809aa0a6; // dim text at half opacity
} // namespace

ArrowButton::ArrowButton (bool redo) : juce::Button (redo ? "redo" : "undo"), isRedo (redo) {}

void ArrowButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const float size = (float) std::min (getWidth(), getHeight());
    const juce::Point<float> centre ((float) getWidth() / 2.0f, (float) getHeight() / 2.0f + 1.0f);
    const float radius = arcRadiusFactor * size;

    // Angles clockwise from 12 o'clock; the gap of the arc sits lower left for undo, lower right
    // for redo.
    const float startAngle = isRedo ? -0.85f * pi : -0.35f * pi;
    const float endAngle = isRedo ? 0.35f * pi : 0.85f * pi;

    juce::Colour colour (disabledColour);
    if (isEnabled())
        colour = juce::Colour (highlighted || down ? editorColours::accent : editorColours::lightText);
    g.setColour (colour);

    juce::Path arc;
    arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, startAngle, endAngle, true);
    g.strokePath (arc,
                  juce::PathStrokeType (arcThickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // The head sits on the arc's free end and points along the arc, away from it.
    const float headAngle = isRedo ? endAngle : startAngle;
    const juce::Point<float> end (centre.x + radius * std::sin (headAngle), centre.y - radius * std::cos (headAngle));
    const juce::Point<float> tangent (std::cos (headAngle), std::sin (headAngle)); // towards growing angle
    const juce::Point<float> outward (std::sin (headAngle), -std::cos (headAngle));
    const float direction = isRedo ? 1.0f : -1.0f;

    juce::Path head;
    head.addTriangle (end + tangent * (direction * headLength), end - outward * (direction * headHalfWidth),
                      end + outward * (direction * headHalfWidth));
    g.fillPath (head);
}
