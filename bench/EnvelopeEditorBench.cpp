// Envelope editor figures: one full repaint at the window's size, as a drag causes at every mouse
// event, with the longest preview there is (a 3 s kick at 96 kHz) behind a 150-point curve.
// Aim: 4 ms or less, so that a drag stays smooth at 60 frames per second.

#include "BoomwrightProcessor.h"
#include "EnvelopeEditor.h"
#include "ParameterIDs.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace
{
constexpr double rate = 96000.0;
constexpr float lengthMs = 3000.0f;

// A 150-point curve with bends, so every pixel column and every handle does real work.
EnvelopeCurve makeBusyCurve (bool pitch)
{
    EnvelopeCurve curve;
    curve.linear = pitch ? 0 : 1;
    for (int i = 0; i < 150; ++i)
    {
        const float t = (float) i / 149.0f;
        const float wobble = 0.5f + 0.4f * std::sin ((float) i * 0.7f);
        curve.points.push_back ({ t, pitch ? 30.0f + 2000.0f * wobble * (1.0f - t) : wobble, i % 2 ? 0.4f : -0.4f });
    }
    return curve;
}

// The editor at its size in the window, showing a 3 s kick at 96 kHz (plus the 50 ms the
// preview adds) behind 150-point pitch and amp curves, with a point's info box up.
struct PaintScene
{
    explicit PaintScene (int tab, bool zoomed)
    {
        auto* length = processor.parameterTree.getParameter (ParameterIDs::length);
        length->setValueNotifyingHost (length->convertTo0to1 (lengthMs));
        EnvelopeSet curves;
        curves.pitch = makeBusyCurve (true);
        curves.amp = makeBusyCurve (false);
        processor.publishEnvelopes (std::move (curves));

        editor.setSize (952, 300);
        editor.setEnvelopeIndex (tab);
        editor.setWaveform (renderLongKick(), lengthMs * 0.001f, rate);
        if (zoomed)
            editor.zoomView (0.3f, 0.125f);
        editor.hoverPoint = 40;
    }

    juce::AudioBuffer<float> renderLongKick()
    {
        const auto params = processor.getKickParams();
        KickRenderer renderer;
        renderer.prepare (rate, 512);
        renderer.setClickSample (processor.getCurrentClick());
        juce::AudioBuffer<float> kick (1, (int) ((params.length + 50.0f) * 0.001 * rate));
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 0);
        renderer.renderBlock (kick, midi, params, *processor.publishedEnvelopes.getEnvelopeSnapshot());
        return kick;
    }

    void paint()
    {
        juce::Graphics g (image);
        editor.paint (g);
    }

    const juce::ScopedJuceInitialiser_GUI gui;
    BoomwrightProcessor processor;
    EnvelopeEditor editor { processor };
    juce::Image image { juce::Image::RGB, 952, 300, true, juce::SoftwareImageType() };
};

// range(0): the tab (0 pitch, 1 amp); range(1): 1 when zoomed in 8 times.
void BM_EnvelopeEditorPaint (benchmark::State& state)
{
    PaintScene scene ((int) state.range (0), state.range (1) != 0);
    scene.paint(); // the waveform's outline is drawn once per new preview or view
    for (auto _ : state)
    {
        scene.paint();
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_EnvelopeEditorPaint)
    ->ArgNames ({ "tab", "zoomed" })
    ->Args ({ 0, 0 })
    ->Args ({ 1, 0 })
    ->Args ({ 0, 1 })
    ->Unit (benchmark::kMillisecond);

// The first paint after a new preview (every editor timer tick while a drag goes on) or a view
// change (wheel zoom, pan, thumb drag): the outline is rebuilt and drawn anew.
void BM_EnvelopeEditorPaintAfterViewChange (benchmark::State& state)
{
    PaintScene scene ((int) state.range (0), state.range (1) != 0);
    for (auto _ : state)
    {
        scene.editor.rebuildWaveformPath();
        scene.paint();
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_EnvelopeEditorPaintAfterViewChange)
    ->ArgNames ({ "tab", "zoomed" })
    ->Args ({ 0, 0 })
    ->Args ({ 0, 1 })
    ->Unit (benchmark::kMillisecond);

// One drag step, as every mouse event of a drag costs: the hit tests a mouse event makes, moving
// the pressed point, the sort and the publishing, which bakes the phase-lock plan of a 150-point
// pitch curve whose points are all locked, at 96 kHz. range(0): the kick length in ms. Aim: 3 ms
// or less, well inside a 60 fps frame.
struct DragScene
{
    explicit DragScene (float kickLengthMs)
    {
        processor.prepareToPlay (rate, 512);
        auto* length = processor.parameterTree.getParameter (ParameterIDs::length);
        length->setValueNotifyingHost (length->convertTo0to1 (kickLengthMs));
        EnvelopeSet curves;
        curves.pitch = makeBusyCurve (true);
        for (size_t i = 1; i < curves.pitch.points.size(); ++i)
        {
            curves.pitch.points[i].lock = true;
            curves.pitch.points[i].lp = 0.25f;
        }
        processor.publishEnvelopes (std::move (curves));

        editor.setSize (952, 300);
        editor.setEnvelopeIndex (0);
        const auto& point = editor.getCurrentCurve().points[75];
        pressedAt = { editor.timeToX (point.t), editor.valueToY (point.v) };
        editor.mouseDown (mouseEvent (pressedAt));
    }

    juce::MouseEvent mouseEvent (juce::Point<float> at)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at,
                                 juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &editor, &editor, now, pressedAt, now, 1, true);
    }

    const juce::ScopedJuceInitialiser_GUI gui;
    BoomwrightProcessor processor;
    EnvelopeEditor editor { processor };
    juce::Point<float> pressedAt;
};

void BM_EnvelopeEditorDragStep (benchmark::State& state)
{
    DragScene scene ((float) state.range (0));
    int step = 0;
    for (auto _ : state)
    {
        // Up and down by a few pixels, so the point really moves at every step.
        const auto at = scene.pressedAt + juce::Point<float> (1.0f, (float) (step++ % 2 == 0 ? 6 : -6));
        benchmark::DoNotOptimize (scene.editor.findPointAt (at) + scene.editor.findHandleAt (at));
        scene.editor.mouseDrag (scene.mouseEvent (at));
        benchmark::ClobberMemory();
    }
}
BENCHMARK (BM_EnvelopeEditorDragStep)->ArgName ("lengthMs")->Arg (600)->Arg (3000)->Unit (benchmark::kMillisecond);
} // namespace
