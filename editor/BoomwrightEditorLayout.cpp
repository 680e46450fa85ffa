// Where the window's controls sit and what the window paints around them, in logical pixels of the
// 980 x 724 window; the interface scale is a transform on top.

#include "BoomwrightEditor.h"

#include "EditorColours.h"
#include "EditorFonts.h"

#include <algorithm>

namespace
{
// Besides placing the header, this height is where paint ends the header gradient and the height
// of the title's text box.
constexpr int headerHeight = 44;
constexpr int headerInsetX = 14;
constexpr int headerInsetY = 10;
constexpr int footerHeight = 34;
// After the 6 px top and bottom inset the strip is 92 px tall: the 60 px shape knob at the top,
// the 26 px control row at the bottom and 6 px between them.
constexpr int topStripHeight = 104;
constexpr int sideInset = 14;
constexpr int topStripInsetY = 6;
constexpr int tabTopOffset = 10;
constexpr int tabHeight = 26;
constexpr int tabWidth = 62;
constexpr int ampTabWidth = 54;
constexpr int shapeWidth = 62;
constexpr int shapeHeight = 60;
constexpr int controlRowHeight = 26;
// Vertical budget: 724 − 44 − 34 − 104 − 300 − 12 leaves 230 px for the knob sections, which use
// 24 + 6 + 2 × 96 = 222 of them.
constexpr int envelopeHeight = 300;
constexpr int envelopeGap = 12;
constexpr int columnGap = 20;
constexpr int sectionLineHeight = 24;
constexpr int knobRowGap = 6;
constexpr int knobRowHeight = 96;
constexpr int fxCaptionWidth = 40;
// Only the wordmark's width is fixed; paint derives its height from the image's aspect ratio.
constexpr float wordmarkWidth = 110.0f;
constexpr float wordmarkOpacity = 0.55f;

namespace colours
{
constexpr juce::uint32 headerTop = 0xff3b3e44;
constexpr juce::uint32 headerBottom = 0xff2a2d31;
constexpr juce::uint32 rule = 0xff17181b; // the lines under the header and over the footer
constexpr juce::uint32 footer = 0xff222428;
constexpr juce::uint32 titleDot = 0xcc4cc4a6; // the accent at alpha 0.8
} // namespace colours

const juce::String title ("THUDMILL");
} // namespace

void BoomwrightEditor::resized()
{
    auto bounds = getLocalBounds();

    // Header: the controls from the right end; the left stays free for the painted title.
    headerArea = bounds.removeFromTop (headerHeight);
    // The header row is 952 × 24. The controls placed from the right take 750 px in all, so 202 px
    // stay free at the left for the title.
    auto header = headerArea.reduced (headerInsetX, headerInsetY);
    scaleButton.setBounds (header.removeFromRight (52));
    header.removeFromRight (8);
    exportButton.setBounds (header.removeFromRight (84));
    header.removeFromRight (6);
    playButton.setBounds (header.removeFromRight (72));
    header.removeFromRight (14);
    importButton.setBounds (header.removeFromRight (84));
    header.removeFromRight (6);
    initButton.setBounds (header.removeFromRight (60));
    header.removeFromRight (14);
    // Redo is placed first because it takes its space from the right, which leaves undo on its
    // left.
    redoButton.setBounds (header.removeFromRight (28));
    undoButton.setBounds (header.removeFromRight (28));
    header.removeFromRight (14);
    savePresetButton.setBounds (header.removeFromRight (60));
    header.removeFromRight (6);
    nextPresetButton.setBounds (header.removeFromRight (24));
    header.removeFromRight (2);
    prevPresetButton.setBounds (header.removeFromRight (24));
    header.removeFromRight (4);
    presetBox.setBounds (header.removeFromRight (160));

    // The footer is taken before the top strip, so it stays at the bottom whatever the strip and
    // envelope take from the top.
    footerArea = bounds.removeFromBottom (footerHeight);

    // Tabs, SHAPE and the Length and root row.
    topStripArea = bounds.removeFromTop (topStripHeight);
    const auto inner = topStripArea.reduced (sideInset, topStripInsetY);

    // The tabs sit 10 px below the strip's top rather than at the inset's 6 px, and they span the
    // inner width. The shape knob occupies the right end of the same band.
    juce::Rectangle<int> tabRow (inner.getX(), topStripArea.getY() + tabTopOffset, inner.getWidth(), tabHeight);
    for (auto& [tab, index] : tabButtons)
        tab->setBounds (tabRow.removeFromLeft (index == 1 ? ampTabWidth : tabWidth));

    auto shapeColumn = inner;
    eqShapeKnob.layout (shapeColumn.removeFromRight (shapeWidth).removeFromTop (shapeHeight));

    auto belowShape = inner;
    belowShape.removeFromTop (shapeHeight);
    // belowShape is the 32 px under the shape knob, and the control row is its bottom 26 px.
    auto controlRow = belowShape.removeFromBottom (controlRowHeight);
    keytrackButton.setBounds (controlRow.removeFromRight (96));
    controlRow.removeFromRight (12);
    snapRootButton.setBounds (controlRow.removeFromRight (52).reduced (0, 2));
    controlRow.removeFromRight (6);
    rootValueLabel.setBounds (controlRow.removeFromRight (92));
    rootLabel.setBounds (controlRow.removeFromRight (44));
    controlRow.removeFromRight (12);
    // After the right-hand group takes 314 px and the label takes 54, the value label takes 60.
    // That leaves a 516 px slider once it is inset by 4 px on each side.
    lengthLabel.setBounds (controlRow.removeFromLeft (54));
    lengthValueLabel.setBounds (controlRow.removeFromRight (60));
    lengthSlider.setBounds (controlRow.reduced (4, 0));

    envelopeArea = bounds.removeFromTop (envelopeHeight).reduced (sideInset, 0);
    envelopeEditor.setBounds (envelopeArea);
    bounds.removeFromTop (envelopeGap);

    // Three equal columns with 20 px between them.
    auto sections = bounds.reduced (sideInset, 0);
    // Computed from the window width rather than from sections: (980 − 28 − 40) / 3 = 304. The
    // clamps keep it at 0 for a window too narrow for the insets and gaps.
    const int columnWidth = std::max ((std::max (getWidth() - 2 * sideInset, 0) - 2 * columnGap) / 3, 0);
    oscArea = sections.removeFromLeft (columnWidth);
    sections.removeFromLeft (columnGap);
    clickArea = sections.removeFromLeft (columnWidth);
    sections.removeFromLeft (columnGap);
    // fxArea takes what remains, so any remainder of the division by three lands in the last
    // column.
    fxArea = sections;

    auto osc = oscArea;
    auto oscLine = osc.removeFromTop (sectionLineHeight);
    oscButton.setBounds (oscLine.removeFromLeft (70));
    osc.removeFromTop (knobRowGap);
    layoutKnobRow (osc.removeFromTop (knobRowHeight), { &oscHarmKnob, &oscDriveKnob, &oscPhaseKnob, &oscGainKnob });
    layoutKnobRow (osc.removeFromTop (knobRowHeight), { &oscH2Knob, &oscH3Knob, &oscH4Knob, &pitchOffsetKnob });

    auto click = clickArea;
    auto clickLine = click.removeFromTop (sectionLineHeight);
    clickButton.setBounds (clickLine.removeFromLeft (76));
    nextClickButton.setBounds (clickLine.removeFromRight (24).reduced (0, 1));
    clickLine.removeFromRight (2);
    prevClickButton.setBounds (clickLine.removeFromRight (24).reduced (0, 1));
    clickLine.removeFromRight (2);
    // The box gets what the button and arrows leave: 304 − 76 − 52 = 176 px, then 4 px trimmed at
    // the left and 4 at the right gives 168.
    clickBox.setBounds (
        clickLine.withTrimmedLeft (4).withWidth (std::max (clickLine.getWidth() - 8, 0)).reduced (0, 1));
    click.removeFromTop (knobRowGap);
    layoutKnobRow (click.removeFromTop (knobRowHeight),
                   { &clickGainKnob, &clickPitchKnob, &clickStartKnob, &clickLengthKnob });
    // With two knobs, each slot is half the column: 152 px.
    layoutKnobRow (click.removeFromTop (knobRowHeight), { &clickHPKnob, &clickLPKnob });

    auto fx = fxArea;
    auto fxLine = fx.removeFromTop (sectionLineHeight);
    // This caption width is kept clear for the "FX" that paint draws here.
    fxLine.removeFromLeft (fxCaptionWidth);
    distTypeBox.setBounds (fxLine.removeFromLeft (110));
    fx.removeFromTop (knobRowGap);
    layoutKnobRow (fx.removeFromTop (knobRowHeight), { &distAmtKnob, &distMixKnob, &distGainKnob, &distHPKnob });
    // Three knobs in 304 px give 101 px slots, with 1 px left empty at the right.
    layoutKnobRow (fx.removeFromTop (knobRowHeight), { &distLPKnob, &velocityKnob, &outGainKnob });
}

void BoomwrightEditor::layoutKnobRow (juce::Rectangle<int> row, std::initializer_list<LabelledKnob*> rowKnobs)
{
    // Without this, an empty list would divide by zero below.
    if (rowKnobs.size() == 0)
        return;

    // Integer division; for example, four knobs in 304 px get 76 px each.
    const int slotWidth = row.getWidth() / (int) rowKnobs.size();
    for (auto* knob : rowKnobs)
        knob->layout (row.removeFromLeft (slotWidth));
}

void BoomwrightEditor::paint (juce::Graphics& g)
{
    const int width = getWidth();

    g.fillAll (juce::Colour (editorColours::windowBackground));

    // The gradient's ends are fixed, whatever the header's size.
    g.setGradientFill (juce::ColourGradient (juce::Colour (colours::headerTop), 0.0f, 0.0f,
                                             juce::Colour (colours::headerBottom), 0.0f, (float) headerHeight, false));
    g.fillRect (headerArea);
    g.setColour (juce::Colour (colours::rule));
    // The 1 px rule lies at the header's bottom edge, which is the first row of the top strip.
    g.fillRect (0, headerArea.getBottom(), width, 1);

    const auto titleFont = makeTitleFont();
    g.setColour (juce::Colour (editorColours::dimText));
    g.setFont (titleFont);
    g.drawText (title, juce::Rectangle<int> (16, 0, 300, headerHeight), juce::Justification::centredLeft, true);
    g.setColour (juce::Colour (colours::titleDot));
    // The dot sits 2 px past the title's measured width. At y 21 with a 3.5 px size it is centred
    // near the header's middle line, 22 px down.
    g.fillEllipse (16.0f + titleFont.getStringWidthFloat (title) + 2.0f, 21.0f, 3.5f, 3.5f);

    // The selected tab's underline straddles its lower edge.
    g.setColour (juce::Colour (editorColours::accent));
    for (const auto& [tab, index] : tabButtons)
        if (tab->getToggleState())
            g.fillRect (tab->getX() + 8, tab->getBottom() - 1, tab->getWidth() - 16, 2);

    // Separators in the middle of the gaps between the sections.
    g.setColour (juce::Colour (editorColours::outline));
    // The separators are drawn 10 px before the second and third columns, in the middle of each 20
    // px gap. They are as tall as the oscillator column.
    g.fillRect (clickArea.getX() - columnGap / 2, oscArea.getY(), 1, oscArea.getHeight());
    g.fillRect (fxArea.getX() - columnGap / 2, oscArea.getY(), 1, oscArea.getHeight());

    g.setColour (juce::Colour (editorColours::lightText));
    g.setFont (makeCaptionFont());
    // The caption is drawn into the strip that resized left free before the distortion type box.
    g.drawText ("FX", juce::Rectangle<int> (fxArea.getX() + 4, fxArea.getY(), fxCaptionWidth, sectionLineHeight),
                juce::Justification::centredLeft, true);

    g.setColour (juce::Colour (colours::footer));
    g.fillRect (footerArea);
    g.setColour (juce::Colour (colours::rule));
    g.fillRect (0, footerArea.getY(), width, 1);

    if (wordmark.isValid())
    {
        // Keeps the image's aspect ratio; for example, a 220 × 60 image is drawn 110 × 30.
        const float height = (float) wordmark.getHeight() * wordmarkWidth / (float) wordmark.getWidth();
        // x is centred in integer arithmetic, (980 − 110) / 2 = 435, and y is centred on the
        // footer's middle.
        const juce::Rectangle<float> area ((float) ((width - (int) wordmarkWidth) / 2),
                                           (float) (footerArea.getY() + footerArea.getHeight() / 2) - height / 2.0f,
                                           wordmarkWidth, height);
        g.setOpacity (wordmarkOpacity);
        g.drawImage (wordmark, area, juce::RectanglePlacement::stretchToFit);
        // The opacity is restored to full after drawing the wordmark.
        g.setOpacity (1.0f);
    }
}
