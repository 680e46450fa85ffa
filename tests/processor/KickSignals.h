#pragma once

// Kicks for the import tests, written as functions of continuous time, so that the same sound can be
// sampled at the file's rate and, as a reference, at another session rate.

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kickSignals
{
// A band-limited noise made of many sines of seeded frequencies and phases; its RMS is about 1.
class SineNoise
{
public:
    SineNoise (int seed, int count, double lowHz, double highHz)
    {
        juce::Random random (seed);
        for (int i = 0; i < count; ++i)
        {
            // Spread evenly over log-frequency, so the top is not all there is.
            const double u = random.nextDouble();
            partials.push_back ({ lowHz * std::pow (highHz / lowHz, u), random.nextDouble() });
        }
        gain = std::sqrt (2.0 / count);
    }

    double at (double t) const
    {
        double sum = 0.0;
        for (const auto& p : partials)
            sum += std::sin (juce::MathConstants<double>::twoPi * (p.hz * t + p.phase));
        return gain * sum;
    }

private:
    struct Partial
    {
        double hz;
        double phase;
    };
    std::vector<Partial> partials;
    double gain = 1.0;
};

// The renderer's own model: a sine whose pitch falls exponentially, an exponential decay and a few
// milliseconds of noise at the onset.
struct SweepKick
{
    double startHz = 300.0;
    double endHz = 50.0;
    double pitchTau = 0.035; // s
    double ampTau = 0.25;    // s
    double level = 0.8;
    double noiseLevel = 0.3;
    double noiseSeconds = 0.004;
    double leadIn = 0.01; // s of silence before the kick
    SineNoise noise { 11, 48, 800.0, 14000.0 };

    double at (double fileTime) const
    {
        const double t = fileTime - leadIn;
        if (t < 0.0)
            return 0.0;
        const double phase = endHz * t + (startHz - endHz) * pitchTau * (1.0 - std::exp (-t / pitchTau));
        double v = level * std::exp (-t / ampTau) * std::sin (juce::MathConstants<double>::twoPi * phase);
        if (t < noiseSeconds)
        {
            const double fade = 1.0 - t / noiseSeconds;
            const double attack = std::min (1.0, t / 0.0002);
            v += noiseLevel * attack * fade * fade * noise.at (t);
        }
        return v;
    }
};

// Something the renderer's model does not describe, as a recording would hold it: a pitch glide that
// falls as a power of time, a body with two decay stages and soft saturation (so harmonics), a beater
// ring, a diffuse tail and a DC offset throughout.
struct RecordedLikeKick
{
    double leadIn = 0.0123457;
    double dcOffset = 0.01;
    SineNoise tail { 23, 160, 90.0, 7000.0 };
    SineNoise beater { 37, 32, 2000.0, 9000.0 };

    double at (double fileTime) const
    {
        const double t = fileTime - leadIn;
        if (t < 0.0)
            return dcOffset;

        const double tau = 0.015;
        const double phase = 48.0 * t + 170.0 * tau * (1.0 - 1.0 / (1.0 + t / tau));
        const double attack = std::min (1.0, t / 0.001);
        const double envelope = attack * (0.55 * std::exp (-t / 0.07) + 0.45 * std::exp (-t / 0.4));
        const double body =
            std::tanh (1.8 * envelope * std::sin (juce::MathConstants<double>::twoPi * phase)) / std::tanh (1.8);

        const double ring = 0.25 * std::exp (-t / 0.002) * std::sin (juce::MathConstants<double>::twoPi * 3500.0 * t) +
                            0.12 * std::exp (-t / 0.003) * beater.at (t);
        const double diffuse = 0.025 * (1.0 - std::exp (-t / 0.01)) * std::exp (-t / 0.5) * tail.at (t);

        return 0.85 * body + ring + diffuse + dcOffset;
    }
};

// seconds of the signal sampled at rate, from file time 0.
template <typename Kick>
std::vector<float> sample (const Kick& kick, double rate, double seconds)
{
    std::vector<float> out ((size_t) std::lround (seconds * rate));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = (float) kick.at ((double) i / rate);
    return out;
}
} // namespace kickSignals
