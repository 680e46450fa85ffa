/*
 * Resamples by 2 in both directions with two polyphase half-band IIR filters. Each filter is split
 * into a direct and a delayed cascade of first-order allpass sections, with coefficients from the
 * framework's polyphase allpass design, computed once at construction. Upsampling feeds each input
 * sample to both cascades and interleaves their outputs, direct first. Downsampling sends even
 * samples to the direct cascade and odd ones to the delayed one, averaging each direct result with
 * the previous delayed one. States and the carried delayed sample persist across calls until
 * reset.
 */
#include "HalfBandOversampler.h"

#include <juce_dsp/juce_dsp.h>

namespace
{
// The direct path's first-order allpass coefficients, then the delayed path's after its delay,
// as the framework's 2x stage lists them.
void design (float transitionWidth, float stopBandDb, std::array<float, HalfBandOversampler::maxStages>& alpha,
             int& stages)
{
    const auto structure =
        juce::dsp::FilterDesign<float>::designIIRLowpassHalfBandPolyphaseAllpassMethod (transitionWidth, stopBandDb);
    // Sections beyond maxStages are dropped (asserting in debug builds), so stages never exceeds
    // the arrays.
    stages = 0;
    auto add = [&] (const juce::dsp::IIR::Coefficients<float>* section)
    {
        jassert (stages < HalfBandOversampler::maxStages);
        if (stages < HalfBandOversampler::maxStages)
            alpha[(size_t) stages++] = section->coefficients[0];
    };
    for (int i = 0; i < structure.directPath.size(); ++i)
        add (structure.directPath.getObjectPointer (i));
    for (int i = 1; i < structure.delayedPath.size(); ++i)
        add (structure.delayedPath.getObjectPointer (i));
}

// The framework's snap of a state that would turn denormal (a NaN included) to zero.
inline void snapToZero (float& x) noexcept
{
    // Written as a negated test so that a NaN, which fails both comparisons, also becomes 0.
    // Example: 5e-9 snaps to 0, while 2e-8 stays.
    if (! (x < -1.0e-8f || x > 1.0e-8f))
        x = 0.0f;
}

// One cascade of first-order allpass sections; the section count is known at compile time, so
// the states live in registers.
template <int count>
struct Cascade
{
    std::array<float, (size_t) count> alpha, state;

    // Each section computes y = alpha x + state and stores x - alpha y; its output feeds the next
    // section.
    float process (float input) noexcept
    {
        for (size_t n = 0; n < (size_t) count; ++n)
        {
            const float output = alpha[n] * input + state[n];
            state[n] = input - alpha[n] * output;
            input = output;
        }
        return input;
    }
};

// Copies coefficients and states into a local cascade for one block; storeCascade writes only the
// states back, once at the end.
template <int count>
Cascade<count> loadCascade (const float* alpha, const float* state) noexcept
{
    Cascade<count> c;
    for (size_t n = 0; n < (size_t) count; ++n)
    {
        c.alpha[n] = alpha[n];
        c.state[n] = state[n];
    }
    return c;
}

template <int count>
void storeCascade (const Cascade<count>& c, float* state) noexcept
{
    for (size_t n = 0; n < (size_t) count; ++n)
        state[n] = c.state[n];
}

// The direct path takes the larger half of the sections, as in the framework.
template <int stages>
void upsample (const float* alpha, float* state, const float* input, float* output, int count) noexcept
{
    // Example for 7 sections: the direct cascade uses alpha and state 0..3 and the delayed one
    // 4..6, the same layout the generic loops assume.
    constexpr int delayed = stages / 2, direct = stages - delayed;
    auto directPath = loadCascade<direct> (alpha, state);
    auto delayedPath = loadCascade<delayed> (alpha + direct, state + direct);
    for (int i = 0; i < count; ++i)
    {
        const float x = input[i];
        // Every input sample gives two outputs, so output must hold 2 x count samples.
        output[2 * i] = directPath.process (x);
        output[2 * i + 1] = delayedPath.process (x);
    }
    storeCascade (directPath, state);
    storeCascade (delayedPath, state + direct);
}

template <int stages>
void downsample (const float* alpha, float* state, float& delay, const float* input, float* output, int count) noexcept
{
    constexpr int delayed = stages / 2, direct = stages - delayed;
    auto directPath = loadCascade<direct> (alpha, state);
    auto delayedPath = loadCascade<delayed> (alpha + direct, state + direct);
    float d = delay;
    for (int i = 0; i < count; ++i)
    {
        const float directOut = directPath.process (input[2 * i]);
        const float delayedOut = delayedPath.process (input[2 * i + 1]);
        // Each output averages this pair's direct result with the previous pair's delayed result,
        // held in d. For a block's first pair, that value is the one kept from the last block.
        output[i] = (d + directOut) * 0.5f;
        d = delayedOut;
    }
    delay = d;
    storeCascade (directPath, state);
    storeCascade (delayedPath, state + direct);
}

// Any other section count: the framework's loops as they stand.
void upsampleAnyDesign (const float* alpha, float* state, int stages, const float* input, float* output,
                        int count) noexcept
{
    const int direct = stages - stages / 2;
    for (int i = 0; i < count; ++i)
    {
        float x = input[i];
        for (int n = 0; n < direct; ++n)
        {
            const float y = alpha[n] * x + state[n];
            state[n] = x - alpha[n] * y;
            x = y;
        }
        output[2 * i] = x;

        x = input[i];
        for (int n = direct; n < stages; ++n)
        {
            const float y = alpha[n] * x + state[n];
            state[n] = x - alpha[n] * y;
            x = y;
        }
        output[2 * i + 1] = x;
    }
}

void downsampleAnyDesign (const float* alpha, float* state, int stages, float& delay, const float* input, float* output,
                          int count) noexcept
{
    const int direct = stages - stages / 2;
    for (int i = 0; i < count; ++i)
    {
        float x = input[2 * i];
        for (int n = 0; n < direct; ++n)
        {
            const float y = alpha[n] * x + state[n];
            state[n] = x - alpha[n] * y;
            x = y;
        }
        const float directOut = x;

        x = input[2 * i + 1];
        for (int n = direct; n < stages; ++n)
        {
            const float y = alpha[n] * x + state[n];
            state[n] = x - alpha[n] * y;
            x = y;
        }
        // The average uses delay before it is overwritten, in the same order as the unrolled loop,
        // so both give the same samples.
        output[i] = (delay + directOut) * 0.5f;
        delay = x;
    }
}
} // namespace

HalfBandOversampler::HalfBandOversampler()
{
    // The framework's first stage at maximum quality: transition widths 0.1 x 0.5 and 0.12 x 0.5,
    // stop bands -90 and -75 dB, computed in float as it computes them.
    design (0.10f * 0.5f, -90.0f, up.alpha, up.stages);
    design (0.12f * 0.5f, -75.0f, down.alpha, down.stages);
}

// The coefficients stay. Only the filter states and the carried delayed sample return to zero, so
// a new signal starts without the previous one's tail.
void HalfBandOversampler::reset() noexcept
{
    up.state.fill (0.0f);
    down.state.fill (0.0f);
    downDelay = 0.0f;
}

void HalfBandOversampler::processSamplesUp (const float* input, float* output, int count) noexcept
{
    // A 7-section up cascade takes the unrolled loop; any other count takes the generic one. The
    // same holds for 6 sections on the way down.
    if (up.stages == 7)
        upsample<7> (up.alpha.data(), up.state.data(), input, output, count);
    else
        upsampleAnyDesign (up.alpha.data(), up.state.data(), up.stages, input, output, count);

    // States are snapped once per block, after the loop, not at every sample.
    for (int n = 0; n < up.stages; ++n)
        snapToZero (up.state[(size_t) n]);
}

void HalfBandOversampler::processSamplesDown (const float* input, float* output, int count) noexcept
{
    if (down.stages == 6)
        downsample<6> (down.alpha.data(), down.state.data(), downDelay, input, output, count);
    else
        downsampleAnyDesign (down.alpha.data(), down.state.data(), down.stages, downDelay, input, output, count);

    for (int n = 0; n < down.stages; ++n)
        snapToZero (down.state[(size_t) n]);
}
