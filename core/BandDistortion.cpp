#include "CachedCutoff.h"
#include "KickRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
// A plain curve whose points all hold the same value v gives v at every time: y0 + shape x 0.
// (A -0 would come back as +0 from inside a segment, so it does not count.)
bool isConstantCurve (const EnvelopeCurve& curve, float& value) noexcept
{
    if (curve.linear == 0 || curve.points.empty())
        return false;
    value = curve.points.front().v;
    if (value != value || (value == 0.0f && std::signbit (value)))
        return false;
    for (const auto& p : curve.points)
        if (! (p.v == value) || std::signbit (p.v) != std::signbit (value))
            return false;
    return true;
}
} // namespace

void KickRenderer::processDistortion (int start, int end, double timeBase, const KickParams& params,
                                      const EnvelopeSet& curves)
{
    // Band edges stay within 10 Hz .. 0.45 x the doubled rate.
    const auto highestBandEdge = (float) (0.9 * sampleRate);
    applyCachedCutoff (bandHighPass, cachedDistHP, params.distHP, 10.0f, highestBandEdge);
    applyCachedCutoff (bandLowPass, cachedDistLP, params.distLP, 10.0f, highestBandEdge);
    const bool hpOn = params.distHP > 21.0f;
    const bool lpOn = params.distLP < 19900.0f;

    const float gain = params.distGain > -100.0f ? std::pow (10.0f, 0.05f * params.distGain) : 0.0f;

    juce::dsp::AudioBlock<float> block (workBuffer);
    auto stretch = block.getSubBlock ((size_t) start, (size_t) (end - start));
    auto up = oversampler.processSamplesUp (stretch);
    float* x = up.getChannelPointer (0);
    const int numUp = (int) up.getNumSamples();

    const double lengthSeconds = std::max (0.01, (double) params.length * 0.001);
    const double factor = (double) numUp / (double) std::max (end - start, 1);

    const int type = params.distType;
    distSampler.begin (curves.dist);
    float constantMix = 0.0f;
    const bool mixIsConstant = isConstantCurve (curves.dist, constantMix);
    const float amount = params.distAmt;

    for (int j = 0; j < numUp; ++j)
    {
        float v = x[j];

        if (type > 0)
        {
            // The DIST curve advances in half-sample steps; a NaN time lands on the curve's end.
            float m = constantMix;
            if (! mixIsConstant)
            {
                float t = (float) (((j / factor + start) / sampleRate + timeBase) / lengthSeconds);
                t = t < 0.0f ? 0.0f : std::min (1.0f, t);
                m = distSampler.valueAt (t);
            }

            float b = v;
            if (hpOn)
                b = bandHighPass.processSample (0, b);
            if (lpOn)
                b = bandLowPass.processSample (0, b);

            const float y = shapeSample (b, type, amount);
            // The shaped band replaces the clean band in proportion m; the rest passes as it was.
            v = v + (gain * y - b) * m;
        }

        if (toneActive)
            v = toneFilter.processSample (v);

        x[j] = v;
    }

    oversampler.processSamplesDown (stretch);
}

float KickRenderer::shapeSample (float x, int type, float amount)
{
    const float d = (amount * amount) * 40.0f + 1.0f;

    switch (type)
    {
        case 1: // Soft
            return std::tanh (d * x) / std::tanh (std::min (d, 4.0f));

        case 2: // Hard
            return std::clamp (d * x, -1.0f, 1.0f) / std::min (d, 3.0f);

        case 3: // Tube: the negative half saturates more gently
        {
            const float g = d * x;
            const float shaped = g >= 0.0f ? 1.0f - std::exp (-g) : std::exp (0.7f * g) - 1.0f;
            return shaped / (1.0f - std::exp (-std::min (d, 3.0f)));
        }

        case 4: // Fold: a triangle, the identity up to 1 / slope
        {
            float h = std::fmod ((amount * 6.0f + 1.0f) * x + 1.0f, 4.0f);
            if (h < 0.0f)
                h += 4.0f;
            return h < 2.0f ? h - 1.0f : 3.0f - h;
        }

        default:
            return x;
    }
}

namespace
{
std::array<float, 6> shelfCoefficientArray (double sampleRate, float frequency, float gainDb, float slope)
{
    const float A = std::pow (10.0f, gainDb / 40.0f);
    const float Q = 1.0f / std::sqrt ((A + 1.0f / A) * (1.0f / slope - 1.0f) + 2.0f);
    return juce::dsp::IIR::ArrayCoefficients<float>::makeHighShelf (sampleRate, frequency, Q,
                                                                    std::pow (10.0f, gainDb / 20.0f));
}
} // namespace

// The new coefficients are written into the filter's own coefficient object: a new object per
// Shape value would allocate on the audio thread.
void KickRenderer::updateToneShape (const KickParams& params)
{
    const float s = std::clamp (params.eqShape, -1.0f, 1.0f);
    toneActive = std::abs (s) > 0.001f;
    if (! toneActive || s == cachedShape)
        return;

    cachedShape = s;
    const double rate = 2.0 * sampleRate; // the filter runs inside the oversampled loop

    // A peak or shelf designed at or above the design rate's Nyquist is unstable (the 10 kHz
    // shelf would be at base rates up to 10 kHz), so both stay just below it. From a 10.2 kHz
    // base rate up this changes nothing.
    const float limit = (float) (0.49 * rate);

    if (s >= 0.0f)
    {
        const float dB = 18.0f * std::pow (s, 1.3f);
        *toneFilter.coefficients = juce::dsp::IIR::ArrayCoefficients<float>::makePeakFilter (
            rate, std::min (5000.0f, limit), 0.6f, std::pow (10.0f, dB / 20.0f));
    }
    else
    {
        const float dB = -16.0f * std::pow (std::abs (s), 1.3f);
        *toneFilter.coefficients = shelfCoefficientArray (rate, std::min (10000.0f, limit), dB, 0.7f);
    }
}

juce::dsp::IIR::Coefficients<float>::Ptr KickRenderer::makeShelfCoefficients (double sampleRate, float frequency,
                                                                              float gainDb, float slope)
{
    return new juce::dsp::IIR::Coefficients<float> (shelfCoefficientArray (sampleRate, frequency, gainDb, slope));
}
