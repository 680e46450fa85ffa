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

// The four shapers, each with its drive constants computed once for a stretch rather than at
// every sample; the arithmetic per sample is unchanged. d = (amount x amount) x 40 + 1.
float driveOf (float amount) noexcept
{
    return (amount * amount) * 40.0f + 1.0f;
}

struct SoftShaper
{
    explicit SoftShaper (float amount) : d (driveOf (amount)), norm (std::tanh (std::min (d, 4.0f))) {}
    float operator() (float x) const noexcept { return std::tanh (d * x) / norm; }
    float d, norm;
};

struct HardShaper
{
    explicit HardShaper (float amount) : d (driveOf (amount)), norm (std::min (d, 3.0f)) {}
    float operator() (float x) const noexcept { return std::clamp (d * x, -1.0f, 1.0f) / norm; }
    float d, norm;
};

// The negative half saturates more gently.
struct TubeShaper
{
    explicit TubeShaper (float amount) : d (driveOf (amount)), norm (1.0f - std::exp (-std::min (d, 3.0f))) {}
    float operator() (float x) const noexcept
    {
        const float g = d * x;
        const float shaped = g >= 0.0f ? 1.0f - std::exp (-g) : std::exp (0.7f * g) - 1.0f;
        return shaped / norm;
    }
    float d, norm;
};

// A triangle, the identity up to 1 / slope.
struct FoldShaper
{
    explicit FoldShaper (float amount) : slope (amount * 6.0f + 1.0f) {}
    float operator() (float x) const noexcept
    {
        float h = std::fmod (slope * x + 1.0f, 4.0f);
        if (h < 0.0f)
            h += 4.0f;
        return h < 2.0f ? h - 1.0f : 3.0f - h;
    }
    float slope;
};

struct PassShaper
{
    float operator() (float x) const noexcept { return x; }
};

// The framework's biquad step (juce::dsp::IIR::Filter<float>::processSample at order 2), with
// the coefficients copied in, so that no store to the signal can change them.
struct Biquad
{
    float b0, b1, b2, a1, a2;
    float s0, s1;

    float process (float x) noexcept
    {
        const float y = (b0 * x) + s0;
        s0 = (b1 * x) - (a1 * y) + s1;
        s1 = (b2 * x) - (a2 * y);
        return y;
    }
};

// The same step for any order.
void filterAnyOrder (const float* c, float* state, size_t order, float* x, int count) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        const float input = x[i];
        const float output = (c[0] * input) + state[0];
        for (size_t j = 0; j < order - 1; ++j)
            state[j] = (c[j + 1] * input) - (c[order + j + 1] * output) + state[j + 1];
        state[order - 1] = (c[order] * input) - (c[order * 2] * output);
        x[i] = output;
    }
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

    const int count = end - start;
    float* work = workBuffer.getWritePointer (0) + start;
    float* x = oversampled.data();
    const int numUp = 2 * count;
    oversampler.processSamplesUp (work, x, count);

    const double lengthSeconds = std::max (0.01, (double) params.length * 0.001);
    const double factor = (double) numUp / (double) std::max (count, 1);

    // The tone filter's coefficients as they stand for this block; a new order clears its state,
    // as the framework's filter does.
    const auto& toneCoefficients = *toneFilter.coefficients;
    if (toneActive && toneCoefficients.getFilterOrder() != toneOrder)
        resetToneState();
    jassert (! toneActive || (toneOrder > 0 && toneOrder <= maxToneOrder));
    const bool toneInLoop = toneActive && toneOrder == 2;
    Biquad tone {};
    if (toneInLoop)
    {
        const float* c = toneCoefficients.getRawCoefficients();
        tone = { c[0], c[1], c[2], c[3], c[4], toneState[0], toneState[1] };
    }

    const int type = params.distType;
    distSampler.begin (curves.dist);
    float constantMix = 0.0f;
    const bool mixIsConstant = isConstantCurve (curves.dist, constantMix);

    // One loop per shaper type, with every filter state in a local.
    auto distort = [&] (auto shaper)
    {
        auto highPass = bandHighPass;
        auto lowPass = bandLowPass;
        auto mixSampler = distSampler;

        for (int j = 0; j < numUp; ++j)
        {
            float v = x[j];

            // The DIST curve advances in half-sample steps; a NaN time lands on the curve's end.
            float m = constantMix;
            if (! mixIsConstant)
            {
                float t = (float) (((j / factor + start) / sampleRate + timeBase) / lengthSeconds);
                t = t < 0.0f ? 0.0f : std::min (1.0f, t);
                m = mixSampler.valueAt (t);
            }

            float b = v;
            if (hpOn)
                b = highPass.processSample (b);
            if (lpOn)
                b = lowPass.processSample (b);

            const float y = shaper (b);
            // The shaped band replaces the clean band in proportion m; the rest passes as it was.
            v = v + (gain * y - b) * m;

            if (toneInLoop)
                v = tone.process (v);

            x[j] = v;
        }

        bandHighPass = highPass;
        bandLowPass = lowPass;
        distSampler = mixSampler;
    };

    const float amount = params.distAmt;
    if (type > 0)
    {
        switch (type)
        {
            case 1:
                distort (SoftShaper (amount));
                break;
            case 2:
                distort (HardShaper (amount));
                break;
            case 3:
                distort (TubeShaper (amount));
                break;
            case 4:
                distort (FoldShaper (amount));
                break;
            default:
                distort (PassShaper());
                break;
        }
    }
    else if (toneInLoop)
    {
        for (int j = 0; j < numUp; ++j)
            x[j] = tone.process (x[j]);
    }

    if (toneInLoop)
    {
        toneState[0] = tone.s0;
        toneState[1] = tone.s1;
    }
    else if (toneActive && toneOrder > 0 && toneOrder <= maxToneOrder)
    {
        // Only the shaper's own designs (always second order) are expected here.
        filterAnyOrder (toneCoefficients.getRawCoefficients(), toneState.data(), toneOrder, x, numUp);
    }

    oversampler.processSamplesDown (x, work, count);
}

float KickRenderer::shapeSample (float x, int type, float amount)
{
    switch (type)
    {
        case 1:
            return SoftShaper (amount) (x);
        case 2:
            return HardShaper (amount) (x);
        case 3:
            return TubeShaper (amount) (x);
        case 4:
            return FoldShaper (amount) (x);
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
