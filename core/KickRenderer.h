#pragma once

#include "ClickSample.h"
#include "CurveSampler.h"
#include "EnvelopeSet.h"
#include "HalfBandOversampler.h"
#include "KickParams.h"
#include "StateVariableFilter.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <limits>
#include <memory>
#include <vector>

// Cache value that forces the next use to recompute. NaN, because it differs from every value
// (-1 is a legal Shape, and a parameter equal to the marker would never be applied).
inline constexpr float kickCacheUnset = std::numeric_limits<float>::quiet_NaN();

// The single monophonic voice of a renderer.
struct KickVoice
{
    bool active = false;
    double time = 0.0;  // seconds since the note-on
    double phase = 0.0; // oscillator phase in cycles
    float velocity = 1.0f;
    int note = 36;
    double clickPos = 0.0; // read position in samples of the click sample
    double clickEnd = 0.0;
    juce::Random noise;
    StateVariableFilter clickHighPass;
    StateVariableFilter clickLowPass;
    float cachedClickHP = kickCacheUnset;
    float cachedClickLP = kickCacheUnset;
};

// Turns blocks of MIDI into mono kick audio from KickParams, an EnvelopeSet and a ClickSample.
class KickRenderer
{
public:
    KickRenderer();

    // Sizes everything for a rate and the largest block that will be rendered; ends with reset().
    void prepare (double sampleRate, int blockSize);

    // Silences the renderer and clears all signal state that carries across blocks.
    void reset();

    // Null means no sample: the click layer then plays its noise burst.
    void setClickSample (std::shared_ptr<ClickSample> sample);

    // Renders out.getNumSamples() samples, the same mono signal into every channel of out.
    // Longer buffers than the prepared block size are rendered in prepared-size chunks.
    void renderBlock (juce::AudioBuffer<float>& out, const juce::MidiBuffer& midi, const KickParams& params,
                      const EnvelopeSet& curves);

    // Samples of the declick fade and of the output delay: the latency to report.
    int getDeclickLength() const noexcept { return declickLength; }

    // The block size given to prepare().
    int getBlockSize() const noexcept { return workBuffer.getNumSamples(); }

    double getSampleRate() const noexcept { return sampleRate; }

    // The fade of the sounding kick over the declickLength samples before a retrigger at position.
    void applyDeclick (float* work, int position);

    // One sample of the distortion shaper of the given type (1 Soft, 2 Hard, 3 Tube, 4 Fold).
    static float shapeSample (float x, int type, float amount);

    // A high-shelf biquad given by its shelf slope instead of Q.
    static juce::dsp::IIR::Coefficients<float>::Ptr makeShelfCoefficients (double sampleRate, float frequency,
                                                                           float gainDb, float slope);

private:
    // One stretch of at most the prepared block size: the whole block loop.
    void renderChunk (juce::AudioBuffer<float>& out, int offset, int numSamples, bool isLastChunk,
                      const juce::MidiBuffer& midi, const KickParams& params, const EnvelopeSet& curves);

    // The voice: start at a note-on, the sample loop, and the oscillator over the first count
    // samples of voiceRun (from their phases, frequencies and HARM values).
    void startVoice (int note, float velocity, const KickParams& params, int position);
    void renderVoice (float* out, int count, const KickParams& params, const EnvelopeSet& curves);
    void renderOscillator (int count, const KickParams& params);

    // The band distortion and tone shaper, at twice the rate, over work samples start..end-1.
    void processDistortion (int start, int end, double timeBase, const KickParams& params, const EnvelopeSet& curves);
    void updateToneShape (const KickParams& params);
    void clearDistortionState();
    void resetToneState() noexcept;

    double sampleRate = 44100.0;
    KickVoice voice;
    std::shared_ptr<ClickSample> click;
    juce::AudioBuffer<float> workBuffer;
    HalfBandOversampler oversampler;
    StateVariableFilter bandHighPass;
    StateVariableFilter bandLowPass;
    float cachedDistHP = kickCacheUnset;
    float cachedDistLP = kickCacheUnset;
    double timeSinceNoteOn = 1.0e9;
    int declickLength = 64;
    int noteOnPositions[8] {};
    int noteOnCount = 0;
    std::vector<float> delayRing;
    int ringPosition = 0;
    juce::dsp::IIR::Filter<float> toneFilter;
    float cachedShape = kickCacheUnset;
    bool toneActive = false;

    // The tone filter's signal state, run by the distortion pass with toneFilter's coefficients
    // and the framework's arithmetic; toneOrder is the order it was last cleared for, as the
    // framework's filter keeps it (a new order clears the state).
    static constexpr size_t maxToneOrder = 4;
    std::array<float, maxToneOrder> toneState {};
    size_t toneOrder = 0;

    // The oversampled stretch: twice the prepared block size.
    std::vector<float> oversampled;

    // Per-curve samplers: the same values as EnvelopeCurve::valueAt, without rescanning.
    CurveSampler pitchSampler, ampSampler, harmSampler, clickAmpSampler, distSampler;
    PhaseLockCursor lockCursor;

    // tanh of the drive factor, kept for the drive value it was computed for.
    float cachedDrive = kickCacheUnset;
    float driveFactor = 1.0f;
    float driveNormaliser = 1.0f;

    // One run of voice samples, rendered pass by pass (curve times; pitch and phase; all the
    // sines; all the drive; then click and output) instead of sample by sample, so that the
    // library calls of neighbouring samples overlap. Every value is computed by the same
    // operations in the same order as sample by sample.
    static constexpr int voiceRunLength = 256;
    struct VoiceRun
    {
        std::array<float, voiceRunLength> curveTime, amp, harm, oscillator;
        std::array<double, voiceRunLength> frequency, phase, clickPos;
        std::array<bool, voiceRunLength> clickPlays;
    } voiceRun;
};
