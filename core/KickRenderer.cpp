#include "KickRenderer.h"

#include <algorithm>
#include <cmath>

KickRenderer::KickRenderer()
{
    resetToneState();
}

void KickRenderer::prepare (double newSampleRate, int blockSize)
{
    sampleRate = newSampleRate;
    blockSize = std::max (blockSize, 0);

    workBuffer.setSize (1, blockSize);

    voice.clickHighPass.prepare (sampleRate);
    voice.clickLowPass.prepare (sampleRate);
    voice.clickHighPass.setType (StateVariableFilter::Type::highPass);
    voice.clickLowPass.setType (StateVariableFilter::Type::lowPass);
    voice.cachedClickHP = kickCacheUnset;
    voice.cachedClickLP = kickCacheUnset;

    oversampled.assign ((size_t) (2 * blockSize), 0.0f);

    // The band filters run inside the oversampled loop.
    bandHighPass.prepare (2.0 * sampleRate);
    bandLowPass.prepare (2.0 * sampleRate);
    bandHighPass.setType (StateVariableFilter::Type::highPass);
    bandLowPass.setType (StateVariableFilter::Type::lowPass);

    resetToneState();
    cachedShape = kickCacheUnset;
    cachedDistHP = kickCacheUnset;
    cachedDistLP = kickCacheUnset;

    // 1.5 ms, halves away from zero (std::round), never below 16 samples.
    declickLength = std::max (16, (int) std::round (sampleRate * 0.0015));
    delayRing.assign ((size_t) declickLength, 0.0f);

    reset();
}

void KickRenderer::reset()
{
    voice.active = false;
    voice.time = 0.0;
    voice.phase = 0.0;

    clearDistortionState();

    std::fill (delayRing.begin(), delayRing.end(), 0.0f);
    ringPosition = 0;
    timeSinceNoteOn = 1.0e9;
}

void KickRenderer::setClickSample (std::shared_ptr<ClickSample> sample)
{
    click = std::move (sample);
}

void KickRenderer::clearDistortionState()
{
    oversampler.reset();
    bandHighPass.reset();
    bandLowPass.reset();
    resetToneState();
}

void KickRenderer::resetToneState() noexcept
{
    toneOrder = toneFilter.coefficients->getFilterOrder();
    toneState.fill (0.0f);
}

void KickRenderer::renderBlock (juce::AudioBuffer<float>& out, const juce::MidiBuffer& midi, const KickParams& params,
                                const EnvelopeSet& curves)
{
    const int total = out.getNumSamples();
    const int blockSize = workBuffer.getNumSamples();

    // Not prepared: there is no work buffer or delay line to render into.
    if (delayRing.empty() || (blockSize <= 0 && total > 0))
    {
        out.clear();
        return;
    }

    // A caller that exceeds the prepared size gets its block rendered in prepared-size pieces.
    int offset = 0;
    do
    {
        const int n = std::min (blockSize, total - offset);
        renderChunk (out, offset, n, offset + n >= total, midi, params, curves);
        offset += n;
    }
    while (offset < total);
}

void KickRenderer::renderChunk (juce::AudioBuffer<float>& out, int offset, int n, bool isLastChunk,
                                const juce::MidiBuffer& midi, const KickParams& params, const EnvelopeSet& curves)
{
    const int total = out.getNumSamples();
    float* w = workBuffer.getWritePointer (0);
    std::fill (w, w + n, 0.0f);
    noteOnCount = 0;
    const double blockBase = timeSinceNoteOn;

    int done = 0;
    for (const auto event : midi)
    {
        // Positions outside the whole block are taken at its edges; each event belongs to the
        // piece that holds its position (the last piece also takes the block's end).
        const int position = std::clamp (event.samplePosition, 0, total);
        if (position < offset || position > offset + n || (position == offset + n && ! isLastChunk))
            continue;
        const int p = position - offset;

        if (p > done)
        {
            if (voice.active)
                renderVoice (w + done, p - done, params, curves);
            done = p;
        }

        if (event.numBytes >= 3 && (event.data[0] & 0xf0) == 0x90 && event.data[2] != 0)
        {
            if (voice.active)
                applyDeclick (w, p);
            startVoice (event.data[1], (float) event.data[2] * (1.0f / 127.0f), params, p);
            if (noteOnCount < 8)
                noteOnPositions[noteOnCount++] = p;
        }
    }

    if (done < n && voice.active)
        renderVoice (w + done, n - done, params, curves);

    updateToneShape (params);

    if (params.distType > 0 || toneActive)
    {
        // Each stretch is distorted against the curve time of the kick that sounds in it.
        int start = 0;
        double base = blockBase;
        for (int k = 0; k < noteOnCount; ++k)
        {
            const int e = noteOnPositions[k];
            if (start < e)
                processDistortion (start, e, base, params, curves);
            start = e;
            base = -e / sampleRate;
            clearDistortionState();
        }
        if (start < n)
            processDistortion (start, n, base, params, curves);
    }

    const float gain = params.outGain > -100.0f ? std::pow (10.0f, 0.05f * params.outGain) : 0.0f;
    for (int i = 0; i < n; ++i)
        w[i] *= gain;

    timeSinceNoteOn += n / sampleRate;

    // The output runs declickLength samples late, so a retrigger can still fade what precedes it.
    float* ring = delayRing.data();
    for (int i = 0; i < n; ++i)
    {
        const float x = ring[ringPosition];
        ring[ringPosition] = w[i];
        if (++ringPosition == declickLength)
            ringPosition = 0;
        w[i] = x;
    }

    if (n > 0)
        for (int ch = 0; ch < out.getNumChannels(); ++ch)
            out.copyFrom (ch, offset, workBuffer, 0, 0, n);
}

void KickRenderer::applyDeclick (float* work, int position)
{
    const int length = declickLength;
    const float span = (float) (length - 1);
    for (int i = 1; i <= length; ++i)
    {
        const float factor = 0.5f - 0.5f * std::cos (3.1415927f * ((float) (i - 1) / span));
        const int index = position - i;
        if (index >= 0)
        {
            work[index] *= factor;
        }
        else
        {
            // Already past the distortion and the gain, still waiting in the delay line.
            int r = (position + ringPosition - i) % length;
            if (r < 0)
                r += length;
            delayRing[(size_t) r] *= factor;
        }
    }
}
