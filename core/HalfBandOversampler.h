#pragma once

#include <array>

// 2x up- and down-sampling of one channel through the framework's half-band polyphase IIR: the
// filters and the arithmetic of juce::dsp::Oversampling<float> (one stage, half-band polyphase
// IIR, maximum quality, no latency compensation), sample for sample and bit for bit, including
// the snap of tiny states to zero at the end of every call. The allpass states are copied into
// locals for each call, so that they stay in registers.
class HalfBandOversampler
{
public:
    HalfBandOversampler();

    void reset() noexcept;

    // input[0..count-1] to output[0..2 count-1].
    void processSamplesUp (const float* input, float* output, int count) noexcept;

    // input[0..2 count-1] to output[0..count-1]; output may be the up-sampling's input.
    void processSamplesDown (const float* input, float* output, int count) noexcept;

    // Enough for the designs of both directions.
    static constexpr int maxStages = 8;

private:
    struct Path
    {
        std::array<float, maxStages> alpha {};
        std::array<float, maxStages> state {};
        int stages = 0;
    };

    Path up, down;
    float downDelay = 0.0f;
};
