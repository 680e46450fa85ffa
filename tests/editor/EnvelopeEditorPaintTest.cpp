#include "EditorColours.h"
#include "EditorTestSupport.h"
#include "EnvelopeEditorTestSupport.h"
#include "KickRenderer.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace editorTestSupport;

namespace
{
constexpr juce::uint32 background = editorColours::sunkenFill;
constexpr juce::uint32 gridLine = 0x993a3e44;

class EnvelopeEditorPaint : public EnvelopeEditorFixture
{
protected:
    juce::Image paint()
    {
        juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        editor.paintEntireComponent (g, true);
        return image;
    }

    // One kick as the preview renders it: note 36 at full velocity, the kick's length plus 50 ms,
    // with the processor's current click.
    juce::AudioBuffer<float> renderKick (double rate)
    {
        const auto params = processor.getKickParams();
        const auto curves = processor.publishedEnvelopes.getEnvelopeSnapshot();
        KickRenderer renderer;
        renderer.prepare (rate, 512);
        renderer.setClickSample (processor.getCurrentClick());
        juce::AudioBuffer<float> kick (1, (int) std::ceil ((params.length + 50.0f) * 0.001 * rate));
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 0);
        renderer.renderBlock (kick, midi, params, *curves);
        return kick;
    }

    void showRenderedKick (double rate = 48000.0)
    {
        editor.setWaveform (renderKick (rate), processor.getKickParams().length * 0.001f, rate);
    }

    struct Vertex
    {
        float x, y;
    };

    std::vector<Vertex> waveformVertices() const
    {
        std::vector<Vertex> vertices;
        for (juce::Path::Iterator i (editor.waveformPath); i.next();)
            vertices.push_back ({ i.x1, i.y1 });
        return vertices;
    }

    static bool isBackground (const juce::Image& image, int x, int y)
    {
        return image.getPixelAt (x, y) == juce::Colour (background);
    }
};
} // namespace

TEST_F (EnvelopeEditorPaint, TimeAndValueLinesSitWhereTheirTimesAndValuesMap)
{
    showCurve (1, makeConstantCurve (0.5f)); // amp: the curve runs along y 146
    const auto image = paint();
    const auto line = blendOver (gridLine, background);

    // 600 ms: a line every 50 ms, 73.67 px apart, from x 52 to x 936.
    for (int x : { 52, 126, 199, 715, 936 })
    {
        EXPECT_TRUE (coloursMatch (image.getPixelAt (x, 100), line, 1)) << "x " << x;
        EXPECT_TRUE (coloursMatch (image.getPixelAt (x, 270), line, 1)) << "x " << x;
        EXPECT_TRUE (isBackground (image, x, 279)) << "lines end at the plot's bottom edge";
    }
    EXPECT_TRUE (isBackground (image, 125, 100));
    EXPECT_TRUE (isBackground (image, 127, 100));

    // Quarters of the plain axis: 278 (under the click amp ghost), 212, 146 (under the curve), 80, 14.
    for (int y : { 212, 80 })
        EXPECT_TRUE (coloursMatch (image.getPixelAt (300, y), line, 1)) << "y " << y;
    EXPECT_TRUE (isBackground (image, 300, 211));
    EXPECT_TRUE (isBackground (image, 300, 213));
}

TEST_F (EnvelopeEditorPaint, PitchLinesAreTheCsAndMoveWithThePitchOffset)
{
    EnvelopeSet set;
    set.pitch = pitchCurveOf (60.0f);
    set.amp = makeConstantCurve (0.9f);
    processor.publishEnvelopes (std::move (set));
    editor.setEnvelopeIndex (0);
    const auto line = blendOver (gridLine, background);

    // C0 32.7 Hz at y 253, C2 130.8 Hz at 184, C5 1046.5 Hz at 81, C6 2093 Hz at 46.
    auto image = paint();
    for (int y : { 253, 184, 81, 46 })
        EXPECT_TRUE (coloursMatch (image.getPixelAt (700, y), line, 1)) << "y " << y;
    EXPECT_TRUE (isBackground (image, 700, 14));

    // An octave up every line takes the place of the C above it (stored 32.7 Hz sounds as
    // 65.4 Hz, C1's place); C6's sounds as 4186 Hz, on the top edge; C0's place stays empty.
    setParameter (ParameterIDs::pitchOffset, 12.0f);
    image = paint();
    EXPECT_TRUE (isBackground (image, 700, 253));
    for (int y : { 184, 81, 14 })
        EXPECT_TRUE (coloursMatch (image.getPixelAt (700, y), line, 1)) << "y " << y;
}

TEST_F (EnvelopeEditorPaint, LabelsStandBesideTheirLines)
{
    showCurve (1, makeConstantCurve (0.5f));
    const auto image = paint();
    const auto hasInk = [&] (juce::Rectangle<int> area)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (! isBackground (image, x, y))
                    return true;
        return false;
    };

    // Time labels below the plot, 56 px wide around their lines: "50" around x 126, none at the
    // gap around x 163 between it and "100".
    EXPECT_TRUE (hasInk ({ 98, 283, 56, 12 }));
    EXPECT_FALSE (hasInk ({ 160, 283, 6, 12 }));
    // Value labels right-aligned in the 46 px left of the plot: "25 %" on y 212.
    EXPECT_TRUE (hasInk ({ 0, 206, 46, 12 }));
    EXPECT_FALSE (hasInk ({ 0, 225, 46, 10 }));
    EXPECT_FALSE (hasInk ({ 47, 206, 5, 12 }));
}

TEST_F (EnvelopeEditorPaint, ZoomReadoutAndScrollbarShowOnlyWhileZoomedIn)
{
    showCurve (1, makeConstantCurve (0.5f));
    const juce::Rectangle<int> readout (936 - 360, 1, 360, 12);
    const auto countInk = [] (const juce::Image& image, juce::Rectangle<int> area)
    {
        int ink = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                ink += isBackground (image, x, y) ? 0 : 1;
        return ink;
    };

    auto image = paint();
    EXPECT_EQ (countInk (image, readout), 0);
    EXPECT_TRUE (isBackground (image, 200, 281));

    editor.zoomView (0.9f, 0.5f); // 0.45..0.95: the thumb covers x 449.8..891.8
    image = paint();
    EXPECT_GT (countInk (image, readout), 50);
    EXPECT_TRUE (coloursMatch (image.getPixelAt (200, 281), blendOver (0x803a3e44, background), 1));
    EXPECT_TRUE (coloursMatch (image.getPixelAt (670, 281), blendOver (0xd94cc4a6, background), 3));

    editor.draggingThumb = true;
    image = paint();
    EXPECT_TRUE (coloursMatch (image.getPixelAt (670, 281), juce::Colour (editorColours::lightText), 0));
}

TEST_F (EnvelopeEditorPaint, PointsAreRingsThatFillWhenSelectedOrHot)
{
    // Amp tab, points at x 52, 273, 494, 936 on y 146; the ring of radius 4.5 covers pixel 277.
    showCurve (1, plainCurve ({ { 0.0f, 0.5f }, { 0.25f, 0.5f }, { 0.5f, 0.5f }, { 1.0f, 0.5f } }));
    const juce::Colour accent (editorColours::accent), light (editorColours::lightText);

    auto image = paint();
    EXPECT_TRUE (coloursMatch (image.getPixelAt (273, 146), juce::Colour (background), 0));
    EXPECT_TRUE (coloursMatch (image.getPixelAt (277, 146), accent, 0));

    editor.selection = { 1 };
    editor.dragPoint = 2;
    image = paint();
    for (int x : { 273, 494 })
    {
        EXPECT_TRUE (coloursMatch (image.getPixelAt (x, 146), light, 0)) << "x " << x;
        EXPECT_TRUE (coloursMatch (image.getPixelAt (x + 4, 146), light, 0)) << "x " << x;
    }
}

TEST_F (EnvelopeEditorPaint, HandlesSitOnTheCurveAndLightUpWhenHot)
{
    // Segment 1 runs from x 273 to 494 along y 146: its handle is at (383.5, 146).
    showCurve (1, plainCurve ({ { 0.0f, 0.5f }, { 0.25f, 0.5f }, { 0.5f, 0.5f }, { 1.0f, 0.5f } }));
    auto image = paint();
    EXPECT_TRUE (coloursMatch (image.getPixelAt (383, 144), blendOver (0xb24cc4a6, background), 1));
    EXPECT_TRUE (isBackground (image, 383, 142));

    editor.hoverHandle = 1;
    image = paint();
    EXPECT_TRUE (coloursMatch (image.getPixelAt (383, 144), juce::Colour (editorColours::lightText), 0));
    editor.hoverHandle = -1;
    editor.dragHandle = 1;
    EXPECT_EQ (paint().getPixelAt (383, 144), image.getPixelAt (383, 144));
}

TEST_F (EnvelopeEditorPaint, LockedPointsAreSquaresWithMarkersWhileFew)
{
    auto curve = plainCurve ({ { 0.0f, 0.5f }, { 0.25f, 0.5f }, { 1.0f, 0.5f } });
    curve.points[1].lock = true;
    showCurve (1, curve);
    const auto timeLine = blendOver (gridLine, background); // the 150 ms line also runs at x 273
    const auto marker = timeLine.overlaidWith (juce::Colour (0x404cc4a6u));

    auto image = paint();
    EXPECT_TRUE (coloursMatch (image.getPixelAt (268, 141), juce::Colour (editorColours::accent), 0)) << "corner";
    EXPECT_TRUE (coloursMatch (image.getPixelAt (273, 146), juce::Colour (background), 0));
    EXPECT_TRUE (coloursMatch (image.getPixelAt (273, 30), marker, 1));

    // Seven locked points: squares only.
    std::vector<CurvePoint> many { { 0.0f, 0.5f } };
    for (int i = 1; i <= 7; ++i)
        many.push_back ({ 0.1f * (float) i + 0.15f, 0.5f, 0.0f, true });
    many.push_back ({ 1.0f, 0.5f });
    showCurve (1, plainCurve (many));
    image = paint();
    EXPECT_TRUE (coloursMatch (image.getPixelAt (268, 141), juce::Colour (editorColours::accent), 0));
    EXPECT_TRUE (coloursMatch (image.getPixelAt (273, 30), timeLine, 1));
}

TEST_F (EnvelopeEditorPaint, HotPointsInfoBoxStaysInsideThePlot)
{
    // A point near the top right: the box moves left to end at x 936 and down to y 14.
    showCurve (1, plainCurve ({ { 0.0f, 0.0f }, { 0.99f, 1.0f }, { 1.0f, 0.0f } }));
    EXPECT_TRUE (isBackground (paint(), 933, 22));

    editor.hoverPoint = 1;
    const auto image = paint();
    EXPECT_TRUE (coloursMatch (image.getPixelAt (933, 22), juce::Colour (editorColours::raisedFill), 0));
    EXPECT_TRUE (coloursMatch (image.getPixelAt (933, 15), juce::Colour (editorColours::raisedFill), 0));
    EXPECT_TRUE (isBackground (image, 937, 22));
    EXPECT_TRUE (isBackground (image, 933, 31)) << "16 px high";
}

TEST_F (EnvelopeEditorPaint, MarqueeIsATranslucentRectangle)
{
    showCurve (1, makeConstantCurve (0.5f));
    editor.marqueeActive = true;
    editor.marqueeRect = { 600.0f, 50.0f, 100.0f, 60.0f };
    const auto image = paint();
    const auto fill = blendOver (0x1f4cc4a6, background);
    EXPECT_TRUE (coloursMatch (image.getPixelAt (650, 90), fill, 2));
    EXPECT_TRUE (coloursMatch (image.getPixelAt (600, 90), fill.overlaidWith (juce::Colour (0x994cc4a6u)), 2));
    EXPECT_TRUE (isBackground (image, 650, 112));

    editor.marqueeActive = false;
    EXPECT_TRUE (isBackground (paint(), 650, 90));
}

//==============================================================================
TEST_F (EnvelopeEditorPaint, WaveformFollowsTheRenderedKickInTime)
{
    // Full amplitude until 0.45, silent from 0.5 of the 600 ms kick.
    showCurve (1, plainCurve ({ { 0.0f, 1.0f }, { 0.45f, 1.0f }, { 0.5f, 0.0f }, { 1.0f, 0.0f } }));
    showRenderedKick();
    const auto vertices = waveformVertices();

    // About three samples per pixel column, left to right across the whole plot.
    EXPECT_GT (vertices.size(), 2.5 * 884);
    EXPECT_LT (vertices.size(), 3.5 * 884);
    EXPECT_FLOAT_EQ (vertices.front().x, 52.0f);
    EXPECT_FLOAT_EQ (vertices.back().x, 936.0f) << "the tail past the kick's end sits on the right edge";
    for (size_t i = 1; i < vertices.size(); ++i)
        ASSERT_GE (vertices[i].x, vertices[i - 1].x) << "vertex " << i;

    // Centred on the plot's middle (y 146), 130 px for full scale.
    float loudest = 0.0f, tail = 0.0f;
    for (const auto& v : vertices)
    {
        const float t = editor.xToTime (v.x);
        const float level = std::abs (v.y - 146.0f) / 130.0f;
        EXPECT_LE (level, 1.0f);
        if (t > 0.05f && t < 0.4f)
            loudest = std::max (loudest, level);
        if (t > 0.51f)
            tail = std::max (tail, level);
    }
    EXPECT_GT (loudest, 0.5f);
    EXPECT_LT (tail, 0.002f);
}

TEST_F (EnvelopeEditorPaint, ZoomedWaveformCoversJustTheViewAtTheSameDensity)
{
    showRenderedKick();
    editor.zoomView (0.25f, 0.1f); // span 0.1 from 0.225
    ASSERT_NEAR (editor.viewStart, 0.225f, 1.0e-6f);
    const auto vertices = waveformVertices();

    // 2880 samples on screen: one every 1.08 px; from one step before the view to just past it.
    EXPECT_GT (vertices.size(), 2.5 * 884);
    EXPECT_LT (vertices.size(), 3.5 * 884);
    EXPECT_LE (vertices.front().x, 52.0f);
    EXPECT_GT (vertices.front().x, 52.0f - 1.0f);
    EXPECT_GE (vertices.back().x, 936.0f - 1.0f);
    EXPECT_LE (vertices.back().x, editor.timeToX (0.326f));
}

TEST_F (EnvelopeEditorPaint, CurveIsDrawnOverTheWaveform)
{
    // A steady amp of 0.5 runs along y 146, through the middle of the waveform: its 2 px stroke
    // covers rows 145 and 146 whether or not a waveform lies under it.
    showCurve (1, makeConstantCurve (0.5f));
    const auto bare = paint();
    showRenderedKick();
    const auto withKick = paint();

    int waveformPixels = 0;
    for (int x = 60; x < 930; ++x)
    {
        for (int y : { 145, 146 })
            ASSERT_EQ (withKick.getPixelAt (x, y), bare.getPixelAt (x, y)) << "(" << x << ", " << y << ")";
        for (int y = 20; y < 140; ++y)
            waveformPixels += withKick.getPixelAt (x, y) != bare.getPixelAt (x, y) ? 1 : 0;
    }
    EXPECT_GT (waveformPixels, 1000);
}

TEST_F (EnvelopeEditorPaint, WaveformIsOneTranslucentLayerWhereverItCrossesItselfAndAtAnyScale)
{
    // A 3 s kick at 96 kHz: its dense outline crosses itself all over the plot.
    showCurve (3, makeConstantCurve (0.0f)); // the dist tab: no ghost, the curve on the bottom edge
    setParameter (ParameterIDs::length, 3000.0f);
    const double rate = 96000.0;
    const auto kick = renderKick (rate);
    const auto oneLayer = blendOver (0x6be8eaed, background);

    for (float scale : { 1.0f, 1.5f })
    {
        SCOPED_TRACE (scale);
        const auto paintAtScale = [&]
        {
            juce::Image image (juce::Image::ARGB, juce::roundToInt (952 * scale), juce::roundToInt (300 * scale), true,
                               juce::SoftwareImageType());
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            editor.paintEntireComponent (g, true);
            return image;
        };
        editor.setWaveform ({}, 3.0f, rate);
        const auto bare = paintAtScale();
        editor.setWaveform (kick, 3.0f, rate);
        const auto image = paintAtScale();

        // Where nothing but the background lay, the waveform adds one layer of its colour at most.
        int brightest = 0, inkedColumns = 0;
        juce::Colour brightestColour;
        for (int x = (int) (60 * scale); x < (int) (930 * scale); ++x)
        {
            bool inked = false;
            for (int y = (int) (20 * scale); y < (int) (75 * scale); ++y)
            {
                if (bare.getPixelAt (x, y) != juce::Colour (background))
                    continue;
                const auto c = image.getPixelAt (x, y);
                inked = inked || c != juce::Colour (background);
                if (c.getGreen() > brightest)
                {
                    brightest = c.getGreen();
                    brightestColour = c;
                }
            }
            inkedColumns += inked ? 1 : 0;
        }
        EXPECT_TRUE (coloursMatch (brightestColour, oneLayer, 3));
        EXPECT_GT (inkedColumns, (int) (100 * scale)) << "the loud start reaches the upper quarter";
    }
}

TEST_F (EnvelopeEditorPaint, WritesSnapshotsWhenAFolderIsNamed)
{
    EnvelopeSet set;
    set.pitch.points[1].lock = true;
    set.pitch.points[1].lp = 0.25f;
    processor.publishEnvelopes (std::move (set));
    editor.refreshFromProcessor();
    showRenderedKick();

    editor.setEnvelopeIndex (0);
    editor.hoverPoint = 1;
    const auto pitch = paint();
    editor.hoverPoint = -1;

    editor.setEnvelopeIndex (1);
    editor.hoverHandle = 1;
    editor.selection = { 1 };
    const auto amp = paint();
    editor.hoverHandle = -1;

    editor.setEnvelopeIndex (0);
    editor.zoomView (0.06f, 0.25f);
    editor.hoverPoint = 1;
    const auto zoomed = paint();

    for (const auto* image : { &pitch, &amp, &zoomed })
    {
        int drawn = 0;
        for (int y = 14; y < 278; ++y)
            for (int x = 52; x < 936; ++x)
                drawn += isBackground (*image, x, y) ? 0 : 1;
        EXPECT_GT (drawn, 20000);
    }

    writeSnapshot (pitch, "envelope-pitch");
    writeSnapshot (amp, "envelope-amp");
    writeSnapshot (zoomed, "envelope-zoomed");
}
