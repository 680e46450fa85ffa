#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's palette, ARGB. Every control and the envelope editor draw from these; the few
// one-off shades (the knob body's gradient, translucent grid lines) stay beside their drawing.
namespace editorColours
{
inline constexpr juce::uint32 windowBackground = 0xff26282c;
inline constexpr juce::uint32 raisedFill = 0xff2e3136; // buttons, popup menus, tooltips, call-out box
inline constexpr juce::uint32 sunkenFill = 0xff1b1d20; // combo boxes, slider tracks, check boxes
inline constexpr juce::uint32 outline = 0xff3a3e44;
inline constexpr juce::uint32 lightText = 0xffe8eaed; // also thumbs and the knob pointer
inline constexpr juce::uint32 dimText = 0xff9aa0a6;   // also arrows and inactive marks
inline constexpr juce::uint32 accent = 0xff4cc4a6;
inline constexpr juce::uint32 accentText = 0xff10231c; // text on an accent fill
} // namespace editorColours

// The PLAY button's fill and text.
inline juce::Colour accentColour()
{
    return juce::Colour (editorColours::accent);
}

inline juce::Colour accentTextColour()
{
    return juce::Colour (editorColours::accentText);
}
