/*
 * Tests the interface font helpers and the accent colours. A table of FontCase rows checks each
 * factory's family, height, bold flag, style name and extra kerning. A second test paints a word
 * and sums its ink to confirm that the bold and Light faces really render heavier and lighter than
 * Regular, rather than falling back to one face. Two colour getters are pinned to fixed ARGB
 * values.
 */
#include "EditorFonts.h"
#include "EditorColours.h"
#include "EditorTestSupport.h"
#include "UiFont.h"

#include <gtest/gtest.h>

using namespace editorTestSupport;

namespace
{
// One table row: a factory to call and the attributes its font must report; name labels the
// instantiated test and its failure output.
struct FontCase
{
    const char* name;
    std::function<juce::Font()> make;
    float height;
    bool bold;
    const char* style;
    float kerning;
};

// GoogleTest finds this through argument-dependent lookup, so failure messages show the row's name
// instead of the struct's raw bytes.
void PrintTo (const FontCase& c, std::ostream* os)
{
    *os << c.name;
}

class EditorFonts : public ::testing::TestWithParam<FontCase>
{};

// Summed coverage of a word: a heavier face covers more of the image.
float inkOf (const juce::Font& font)
{
    // White text on a 200×40 transparent image: each pixel adds its alpha (0 to 1), so the sum
    // lies between 0 and 8000, and only the glyphs' coverage counts.
    const auto image = paintImage (200, 40,
                                   [&] (juce::Graphics& g)
                                   {
                                       g.setColour (juce::Colours::white);
                                       g.setFont (font);
                                       g.drawText ("THUDMILL", 0, 0, 200, 40, juce::Justification::centred);
                                   });
    float ink = 0.0f;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ink += image.getPixelAt (x, y).getFloatAlpha();
    return ink;
}
} // namespace

TEST_P (EditorFonts, HaveTheirHeightStyleAndSpacing)
{
    const auto& c = GetParam();
    const auto font = c.make();
    // The family is compared with getUiFontFamily rather than a fixed name, so the same rows hold
    // on every platform.
    EXPECT_EQ (font.getTypefaceName(), getUiFontFamily());
    EXPECT_FLOAT_EQ (font.getHeight(), c.height);
    EXPECT_EQ (font.isBold(), c.bold);
    EXPECT_EQ (font.getTypefaceStyle(), juce::String (c.style));
    EXPECT_FLOAT_EQ (font.getExtraKerningFactor(), c.kerning);
}

// The last argument makes each row's name the test suffix, for example the caption row runs as
// Helpers/EditorFonts.HaveTheirHeightStyleAndSpacing/caption.
INSTANTIATE_TEST_SUITE_P (Helpers, EditorFonts,
                          ::testing::Values (FontCase { "ui12_5Plain",
                                                        [] { return makeUiFont (12.5f, juce::Font::plain); }, 12.5f,
                                                        false, "Regular", 0.0f },
                                             FontCase { "ui9_5Bold", [] { return makeUiFont (9.5f, juce::Font::bold); },
                                                        9.5f, true, "Bold", 0.0f },
                                             FontCase { "caption", makeCaptionFont, 10.5f, true, "Bold", 0.12f },
                                             FontCase { "title", makeTitleFont, 15.0f, false, "Light", 0.4f }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

#if ! JUCE_WINDOWS
// The install script brings the family; without it bold and Light would silently fall back.
TEST (InterfaceFamily, IsOpenSansWithItsLightRegularAndBoldFaces)
{
    // ASSERT stops the test here, so the style list is never read for some other family.
    ASSERT_EQ (getUiFontFamily(), "Open Sans");
    const auto styles = juce::Font::findAllTypefaceStyles ("Open Sans");
    for (const auto* style : { "Light", "Regular", "Bold" })
        EXPECT_TRUE (styles.contains (style)) << style << " in " << styles.joinIntoString (", ");
}
#endif

TEST (InterfaceFamily, DrawsBoldHeavierAndLightLighterThanRegular)
{
    const auto regular = makeUiFont (15.0f, juce::Font::plain);
    const float regularInk = inkOf (regular);
    // With regular ink of 1000, bold must exceed 1200 and Light must stay below 900; a face that
    // silently fell back to Regular would fail both bounds.
    EXPECT_GT (inkOf (makeUiFont (15.0f, juce::Font::bold)), regularInk * 1.2f);
    EXPECT_LT (inkOf (regular.withTypefaceStyle ("Light")), regularInk * 0.9f);
}

TEST (AccentColours, AreThePlayButtonsFillAndText)
{
    EXPECT_EQ (accentColour().getARGB(), 0xff4cc4a6u);
    EXPECT_EQ (accentTextColour().getARGB(), 0xff10231cu);
}
