#pragma once

// Helpers for the renderer tests: plain curve sets, scripted renders and signal measurements.

#include "KickRenderer.h"

#include <cmath>
#include <memory>
#include <vector>

namespace rendererTestSupport
{
struct Note
{
    int position; // absolute sample position in the whole render
    int note = 36;
    int velocity = 127;
};

// A pitch curve that is hz at every time (one point: valueAt returns v exactly).
inline EnvelopeCurve constantPitch (float hz)
{
    EnvelopeCurve c;
    c.linear = 0;
    c.points = { { 0.0f, hz, 0.0f } };
    return c;
}

// Steady test curves: a constant pitch, amp 1, click amp 1, dist 1, harm 0.
inline EnvelopeSet steadyCurves (float hz)
{
    EnvelopeSet set;
    set.pitch = constantPitch (hz);
    set.amp = makeConstantCurve (1.0f);
    set.clickAmp = makeConstantCurve (1.0f);
    set.dist = makeConstantCurve (1.0f);
    set.harm = makeConstantCurve (0.0f);
    return set;
}

// Unity gains and no velocity scaling, so a sample's value can be predicted exactly.
inline KickParams unityParams()
{
    KickParams p;
    p.velocity = 0.0f;
    p.outGain = 0.0f;
    return p;
}

inline KickParams oscillatorOnly()
{
    auto p = unityParams();
    p.clickOn = false;
    return p;
}

inline KickParams clickOnly()
{
    auto p = unityParams();
    p.oscOn = false;
    return p;
}

inline std::shared_ptr<ClickSample> makeClick (const std::vector<float>& samples, double rate)
{
    auto click = std::make_shared<ClickSample>();
    click->buffer.setSize (1, (int) samples.size());
    for (int i = 0; i < (int) samples.size(); ++i)
        click->buffer.setSample (0, i, samples[(size_t) i]);
    click->sampleRate = rate;
    click->name = "test";
    return click;
}

// A click whose sample i holds (i + 1) / 1000, so an output value names the position it came from.
inline std::shared_ptr<ClickSample> makeRampClick (int length, double rate)
{
    std::vector<float> s ((size_t) length);
    for (int i = 0; i < length; ++i)
        s[(size_t) i] = (float) (i + 1) / 1000.0f;
    return makeClick (s, rate);
}

inline void addNoteOn (juce::MidiBuffer& midi, int position, int note = 36, int velocity = 127)
{
    midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity), position);
}

// Renders total samples in blocks of blockSize (the renderer must be prepared for it), with the
// note-ons at their absolute positions; returns channel 0.
inline std::vector<float> render (KickRenderer& r, const KickParams& p, const EnvelopeSet& curves, int total,
                                  int blockSize, const std::vector<Note>& notes)
{
    std::vector<float> result;
    result.reserve ((size_t) total);
    juce::AudioBuffer<float> out (1, blockSize);
    for (int start = 0; start < total; start += blockSize)
    {
        const int n = std::min (blockSize, total - start);
        out.setSize (1, n, false, false, true);
        juce::MidiBuffer midi;
        for (const auto& note : notes)
            if (note.position >= start && note.position < start + n)
                addNoteOn (midi, note.position - start, note.note, note.velocity);
        r.renderBlock (out, midi, p, curves);
        for (int i = 0; i < n; ++i)
            result.push_back (out.getSample (0, i));
    }
    return result;
}

// A freshly prepared renderer that plays one kick from sample 0.
inline std::vector<float> renderKick (const KickParams& p, const EnvelopeSet& curves, double rate, int total,
                                      std::shared_ptr<ClickSample> click = nullptr, int blockSize = 512)
{
    KickRenderer r;
    r.prepare (rate, blockSize);
    r.setClickSample (std::move (click));
    return render (r, p, curves, total, blockSize, { { 0 } });
}

// Frequency from the first and last rising zero crossing in [begin, end), interpolated linearly.
inline double measureFrequency (const std::vector<float>& s, int begin, int end, double rate)
{
    double first = -1.0, last = -1.0;
    int cycles = -1;
    for (int i = begin + 1; i < end; ++i)
    {
        if (s[(size_t) i - 1] < 0.0f && s[(size_t) i] >= 0.0f)
        {
            const double a = s[(size_t) i - 1], b = s[(size_t) i];
            const double t = (i - 1) + (-a / (b - a));
            if (first < 0.0)
                first = t;
            last = t;
            ++cycles;
        }
    }
    return cycles > 0 ? cycles * rate / (last - first) : 0.0;
}

// Amplitude of the component at hz over count samples from begin (exact for whole cycles).
inline double toneAmplitude (const std::vector<float>& s, int begin, int count, double hz, double rate)
{
    double re = 0.0, im = 0.0;
    for (int i = 0; i < count; ++i)
    {
        const double w = 2.0 * juce::MathConstants<double>::pi * hz * i / rate;
        re += s[(size_t) (begin + i)] * std::cos (w);
        im += s[(size_t) (begin + i)] * std::sin (w);
    }
    return 2.0 * std::sqrt (re * re + im * im) / count;
}

inline float peak (const std::vector<float>& s, int begin, int end)
{
    float m = 0.0f;
    for (int i = begin; i < end; ++i)
        m = std::max (m, std::abs (s[(size_t) i]));
    return m;
}

inline bool allFinite (const std::vector<float>& s)
{
    for (float v : s)
        if (! std::isfinite (v))
            return false;
    return true;
}
} // namespace rendererTestSupport
