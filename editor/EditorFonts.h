#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's fonts, all in the interface family (see platform/UiFont.h). Any thread.

// The interface family at the given height; styleFlags are juce::Font::plain or juce::Font::bold.
juce::Font makeUiFont (float height, int styleFlags);

// Captions, toggle-button texts and knob names: 10.5 bold, slightly spaced.
juce::Font makeCaptionFont();

// The product title in the header: 15 Light, widely spaced.
juce::Font makeTitleFont();
