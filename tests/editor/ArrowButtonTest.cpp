#include "ArrowButton.h"
#include "EditorColours.h"
#include "EditorTestSupport.h"

#include <gtest/gtest.h>

using namespace editorTestSupport;

namespace
{
// The header's 28 x 24 size: centre (14, 13), arc radius 7.2.
juce::Image paintArrow (bool redo, juce::Button::ButtonState state = juce::Button::buttonNormal, bool enabled = true)
{
    ArrowButton button (redo);
    button.setSize (28, 24);
    button.setEnabled (enabled);
    button.setState (state);
    return paintComponent (button);
}

// The top of the arc, away from the head, where arc and head do not overlap.
const juce::Rectangle<int> arcTop { 9, 0, 10, 8 };
} // namespace

TEST (ArrowButton, IsNamedAfterItsDirection)
{
    EXPECT_EQ (ArrowButton (false).getName(), "undo");
    EXPECT_EQ (ArrowButton (true).getName(), "redo");
    EXPECT_TRUE (ArrowButton (true).isRedo);
    EXPECT_FALSE (ArrowButton (false).isRedo);
}

TEST (ArrowButton, UndoAndRedoAreMirrorImages)
{
    const auto undo = paintArrow (false), redo = paintArrow (true);
    int inked = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 28; ++x)
        {
            const auto a = undo.getPixelAt (x, y), b = redo.getPixelAt (27 - x, y);
            EXPECT_NEAR (a.getAlpha(), b.getAlpha(), 3) << "(" << x << ", " << y << ")";
            inked += a.getAlpha() > 0 ? 1 : 0;
        }
    EXPECT_GT (inked, 40);
}

TEST (ArrowButton, LeavesItsGapLowerLeftForUndoAndLowerRightForRedo)
{
    // At radius 7.2 around (14, 13): 225 degrees lies in pixel (8, 18), 135 degrees in (19, 18).
    const auto undo = paintArrow (false), redo = paintArrow (true);
    EXPECT_EQ (undo.getPixelAt (8, 18).getAlpha(), 0);
    EXPECT_GT (undo.getPixelAt (19, 18).getAlpha(), 0x80);
    EXPECT_EQ (redo.getPixelAt (19, 18).getAlpha(), 0);
    EXPECT_GT (redo.getPixelAt (8, 18).getAlpha(), 0x80);
    // The top of the arc is drawn in both.
    EXPECT_GT (undo.getPixelAt (14, 5).getAlpha(), 0x80);
    EXPECT_GT (redo.getPixelAt (14, 5).getAlpha(), 0x80);
}

TEST (ArrowButton, HeadPointsAlongTheArcAwayFromIt)
{
    // Redo's arc ends at 63 degrees, at (20.4, 9.7): its head reaches on clockwise, 4.2 px along
    // the tangent (0.45, 0.89), to about (22.3, 13.4); undo's mirrors it at (5.7, 13.4).
    const auto undo = paintArrow (false), redo = paintArrow (true);
    EXPECT_GT (redo.getPixelAt (21, 12).getAlpha(), 0x80);
    EXPECT_GT (undo.getPixelAt (6, 12).getAlpha(), 0x80);
    // The head's base is 6.3 wide across the arc's end: it reaches out beyond the arc's radius.
    EXPECT_GT (redo.getPixelAt (22, 9).getAlpha(), 0x40);
}

TEST (ArrowButton, ColourFollowsHoverPressAndEnablement)
{
    const struct
    {
        const char* name;
        juce::Button::ButtonState state;
        bool enabled;
        juce::uint32 colour;
    } table[] = {
        { "normal", juce::Button::buttonNormal, true, editorColours::lightText },
        { "highlighted", juce::Button::buttonOver, true, editorColours::accent },
        { "down", juce::Button::buttonDown, true, editorColours::accent },
        { "disabled", juce::Button::buttonNormal, false, 0x809aa0a6 },
        { "disabled, pointed at", juce::Button::buttonOver, false, 0x809aa0a6 },
    };
    for (const auto& row : table)
        for (bool redo : { false, true })
        {
            SCOPED_TRACE (juce::String (row.name) + (redo ? " redo" : " undo"));
            const auto strongest = mostOpaquePixel (paintArrow (redo, row.state, row.enabled), arcTop);
            EXPECT_TRUE (coloursMatch (strongest, juce::Colour (row.colour), 1));
        }
}
