/*
 * Builds the editor's fonts from the interface family: one helper for any height and style, and
 * two fixed variants with extra letter spacing.
 */
#include "EditorFonts.h"

#include "UiFont.h"

juce::Font makeUiFont (float height, int styleFlags)
{
    return juce::Font (getUiFontFamily(), height, styleFlags);
}

juce::Font makeCaptionFont()
{
    auto font = makeUiFont (10.5f, juce::Font::bold);
    font.setExtraKerningFactor (0.12f);
    return font;
}

juce::Font makeTitleFont()
{
    auto font = makeUiFont (15.0f, juce::Font::plain).withTypefaceStyle ("Light");
    font.setExtraKerningFactor (0.4f);
    return font;
}
