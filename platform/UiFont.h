#pragma once

#include <juce_graphics/juce_graphics.h>

// The family of the interface's text. The window is designed for "Segoe UI"; where that font is not
// installed (every Linux desktop) the nearest metric and style match stands in for it, so bold and
// Light faces keep their weight instead of falling back glyph by glyph.
juce::String getUiFontFamily();
