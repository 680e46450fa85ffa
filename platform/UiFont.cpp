#include "UiFont.h"

namespace
{
bool isInstalled (const juce::String& family)
{
    return juce::Font::findAllTypefaceNames().contains (family, true);
}
} // namespace

juce::String getUiFontFamily()
{
#if JUCE_WINDOWS
    return "Segoe UI";
#else
    // Looked up once: the list of installed families does not change while the program runs.
    static const juce::String family =
        isInstalled ("Open Sans") ? juce::String ("Open Sans") : juce::Font::getDefaultSansSerifFontName();
    return family;
#endif
}
