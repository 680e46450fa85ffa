#pragma once

// Helpers for the editor tests: painting into images, reading pixels and writing snapshots.

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <functional>

namespace editorTestSupport
{
// A transparent ARGB image of the given size, painted by draw.
juce::Image paintImage (int width, int height, const std::function<void (juce::Graphics&)>& draw);

// A component painted with its look-and-feel and children, on a transparent background.
juce::Image paintComponent (juce::Component& component);

// The colour that `over` gives when composited onto the opaque colour `under`.
juce::Colour blendOver (juce::uint32 over, juce::uint32 under);

// Passes when every channel (alpha included) lies within tolerance of the expected colour.
::testing::AssertionResult coloursMatch (juce::Colour actual, juce::Colour expected, int tolerance = 2);

// The pixel of the image's largest alpha (the first in reading order among equals).
juce::Colour mostOpaquePixel (const juce::Image& image, juce::Rectangle<int> area);

// Writes the image as "<name>.png" into the folder that THUDMILL_SNAPSHOT_DIR names; does nothing
// when the variable is not set.
void writeSnapshot (const juce::Image& image, const juce::String& name);
} // namespace editorTestSupport
