#include "ClickSample.h"

#include <cmath>

std::shared_ptr<ClickSample> makeBuiltInClick()
{
    constexpr int numSamples = 1764; // 40 ms at 44.1 kHz
    constexpr double rate = 44100.0;

    auto click = std::make_shared<ClickSample>();
    click->buffer.setSize (1, numSamples);
    click->sampleRate = rate;
    click->name = builtInClickName;

    // A fixed seed: the click is the same on every run and every machine.
    juce::Random random (7);
    double phase = 0.0;
    float* out = click->buffer.getWritePointer (0);

    for (int i = 0; i < numSamples; ++i)
    {
        const double t = i / rate;

        // A chirp from 2500 Hz falling towards 700 Hz; the phase advances before its first use.
        phase += 700.0 * std::pow (25.0 / 7.0, std::exp (-t / 0.004)) / rate;

        const float u = random.nextFloat();
        const float tone =
            (float) std::sin (juce::MathConstants<double>::twoPi * phase) * (float) std::exp (-t / 0.007);
        const float noise = (2.0f * u - 1.0f) * (float) std::exp (-t / 0.0025);
        out[i] = (0.35f * noise + tone) * 0.9f;
    }

    return click;
}
