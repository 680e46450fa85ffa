#include "CachedCutoff.h"
#include "KickRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
constexpr float twoPiF = 6.2831855f;

// fmod (x, 1) without the library call where that is exact: for 0 <= x < 2^52, x - trunc (x) is
// the same number, +0 for whole x included. Anything else goes to fmod.
inline double fractionOf (double x) noexcept
{
    if (x >= 0.0 && x < 4503599627370496.0)
        return x - (double) (int64_t) x;
    return std::fmod (x, 1.0);
}

// fractionOf for a phase just advanced by less than a cycle: from 0 to 2 the whole part is 0
// or 1, and x - 1 is exact, the same number as x - trunc (x). The oscillator phase waits for this
// at every sample, and a conversion to an integer and back takes several times as long.
inline double advancedPhase (double x) noexcept
{
    if (x >= 0.0 && x < 2.0)
        return x >= 1.0 ? x - 1.0 : x;
    return fractionOf (x);
}

// A click buffer the layer can read from; anything else counts as no sample.
int playableLength (const std::shared_ptr<ClickSample>& click) noexcept
{
    if (click == nullptr || click->buffer.getNumChannels() < 1)
        return 0;
    return click->buffer.getNumSamples();
}
} // namespace

void KickRenderer::startVoice (int note, float velocity, const KickParams& params, int position)
{
    timeSinceNoteOn = -position / sampleRate;

    voice.active = true;
    voice.time = 0.0;
    voice.note = note;
    voice.phase = (double) params.oscPhase;
    voice.velocity = velocity;

    voice.clickHighPass.reset();
    voice.clickLowPass.reset();

    // Every kick gets the same noise burst.
    voice.noise.setSeed (12345);

    const int len = playableLength (click);
    if (len > 0)
    {
        voice.clickPos = (double) params.clickStart * len;
        voice.clickEnd = (len - voice.clickPos) * (double) params.clickLength + voice.clickPos;
    }
    else
    {
        voice.clickPos = 0.0;
        voice.clickEnd = 0.03 * sampleRate;
    }

    pitchSampler.restart();
    ampSampler.restart();
    harmSampler.restart();
    clickAmpSampler.restart();
    lockCursor.restart();
}

void KickRenderer::renderVoice (float* out, int count, const KickParams& params, const EnvelopeSet& curves)
{
    // The argument order of max keeps a NaN length at the 10 ms floor.
    const double lengthSeconds = std::max (0.01, (double) params.length * 0.001);

    const float semitones = params.keytrack ? (float) (voice.note - 36) : 0.0f;
    const float pitchRatio = std::pow (2.0f, (semitones + params.pitchOffset) / 12.0f);

    const float oscLin = (params.oscOn && params.oscGain > -100.0f) ? std::pow (10.0f, 0.05f * params.oscGain) : 0.0f;
    const float clickLin =
        (params.clickOn && params.clickGain > -100.0f) ? std::pow (10.0f, 0.05f * params.clickGain) : 0.0f;

    // The click filters never see a cut-off outside 20 Hz .. 0.45 x the rate.
    const auto highestClickCutoff = (float) (0.45 * sampleRate);
    applyCachedCutoff (voice.clickHighPass, voice.cachedClickHP, params.clickHP, 20.0f, highestClickCutoff);
    applyCachedCutoff (voice.clickLowPass, voice.cachedClickLP, params.clickLP, 20.0f, highestClickCutoff);
    const bool clickHighPassOn = params.clickHP > 21.0f;
    const bool clickLowPassOn = params.clickLP < 19900.0f;

    const int clickLength = playableLength (click);
    const bool fromSample = clickLength > 1;
    const float* clickData = fromSample ? click->buffer.getReadPointer (0) : nullptr;
    const double clickStep =
        fromSample ? std::pow (2.0, (double) params.clickPitch / 12.0) * (click->sampleRate / sampleRate) : 1.0;

    const float velGain = 1.0f - (1.0f - voice.velocity) * params.velocity;
    const double dt = 1.0 / sampleRate;
    const double maxFrequency = 0.45 * sampleRate;

    // The plan may be a different one from the last block's (a new curve snapshot); the cursor's
    // resumed segment is only valid within one plan.
    lockCursor.restart();
    pitchSampler.begin (curves.pitch);
    ampSampler.begin (curves.amp);
    harmSampler.begin (curves.harm);
    clickAmpSampler.begin (curves.clickAmp);

    auto& run = voiceRun;
    for (int done = 0; done < count;)
    {
        const int length = std::min (voiceRunLength, count - done);

        // Curve times, the voice's end and the click's read positions, sample by sample. The
        // curve time never falls, so the oscillator's samples (F < 1) lead the run.
        int n = 0, oscillatorCount = 0;
        bool ended = false;
        for (; n < length; ++n)
        {
            const float F = (float) (voice.time / lengthSeconds);

            if (F >= 1.0f && voice.clickPos >= voice.clickEnd)
            {
                ended = true;
                break;
            }

            run.curveTime[(size_t) n] = F;
            if (F < 1.0f)
                oscillatorCount = n + 1;

            const bool clickPlays = clickLin > 0.0f && voice.clickEnd > voice.clickPos;
            run.clickPlays[(size_t) n] = clickPlays;
            run.clickPos[(size_t) n] = voice.clickPos;
            if (clickPlays)
                voice.clickPos += fromSample ? clickStep : 1.0;

            voice.time += dt;
        }

        // Pitch, then the oscillator phase at every sample.
        for (int j = 0; j < oscillatorCount; ++j)
        {
            const float F = run.curveTime[(size_t) j];
            const float offset = lockCursor.offsetAt (curves.phaseLockPlan, F);
            const float pitch = pitchSampler.valueAt (F);
            const double f = (double) ((pitch + offset) * pitchRatio);
            run.frequency[(size_t) j] = f < 1.0 ? 1.0 : std::min (maxFrequency, f);
        }
        for (int j = 0; j < oscillatorCount; ++j)
        {
            run.phase[(size_t) j] = voice.phase;
            voice.phase = advancedPhase (voice.phase + run.frequency[(size_t) j] / sampleRate);
        }
        for (int j = 0; j < oscillatorCount; ++j)
        {
            run.amp[(size_t) j] = ampSampler.valueAt (run.curveTime[(size_t) j]);
            run.harm[(size_t) j] = harmSampler.valueAt (run.curveTime[(size_t) j]);
        }

        renderOscillator (oscillatorCount, params);

        // Click and output, sample by sample.
        auto highPass = voice.clickHighPass;
        auto lowPass = voice.clickLowPass;
        for (int j = 0; j < n; ++j)
        {
            float s = 0.0f;

            if (j < oscillatorCount)
                s = run.oscillator[(size_t) j] * run.amp[(size_t) j] * oscLin;

            if (run.clickPlays[(size_t) j])
            {
                const double pos = run.clickPos[(size_t) j];
                float v;
                if (fromSample)
                {
                    // Outside the buffer (a window set up for another sample, or a start or length
                    // beyond 0..1) the sample reads as silence instead of beyond its memory.
                    if (pos >= 0.0 && pos < (double) clickLength)
                    {
                        const int k = (int) pos;
                        const float a = clickData[k];
                        const float b = clickData[std::min (k + 1, clickLength - 1)];
                        v = (b - a) * (float) (pos - k) + a;
                    }
                    else
                    {
                        v = 0.0f;
                    }
                }
                else
                {
                    const float u = voice.noise.nextFloat();
                    const float e = 1.0f - (float) (pos / voice.clickEnd);
                    v = (2.0f * u - 1.0f) * e * e;
                }

                if (clickHighPassOn)
                    v = highPass.processSample (v);
                if (clickLowPassOn)
                    v = lowPass.processSample (v);

                const float C = clickAmpSampler.valueAt (std::min (run.curveTime[(size_t) j], 1.0f));
                s += C * v * clickLin;
            }

            out[done + j] += s * velGain;
        }
        voice.clickHighPass = highPass;
        voice.clickLowPass = lowPass;

        done += n;
        if (ended)
        {
            voice.active = false;
            return;
        }
    }
}

void KickRenderer::renderOscillator (int count, const KickParams& params)
{
    auto& run = voiceRun;

    // The fundamental: the phase is the value before the sample's advance, so the first sample
    // of a kick is sin(2 pi x oscPhase).
    for (int j = 0; j < count; ++j)
        run.oscillator[(size_t) j] = std::sin ((float) run.phase[(size_t) j] * twoPiF);

    const float levels[3] = { params.oscH2, params.oscH3, params.oscH4 };
    for (int j = 0; j < count; ++j)
    {
        const float h = run.harm[(size_t) j];
        if (h > 0.0f)
        {
            const double phase = run.phase[(size_t) j];
            const double frequency = run.frequency[(size_t) j];
            float sum = 0.0f;
            for (int k = 2; k <= 4; ++k)
            {
                const float level = levels[k - 2];
                // A harmonic at or above half the rate is left out rather than aliased.
                if (level > 0.0f && 0.5 * sampleRate > k * frequency)
                    sum += std::sin ((float) fractionOf (k * phase) * twoPiF) * level;
            }
            run.oscillator[(size_t) j] = (h * 0.6f) * sum + run.oscillator[(size_t) j];
        }
    }

    if (params.oscDrive > 0.0f)
    {
        if (params.oscDrive != cachedDrive)
        {
            cachedDrive = params.oscDrive;
            driveFactor = params.oscDrive * 12.0f + 1.0f;
            driveNormaliser = std::tanh (driveFactor);
        }
        for (int j = 0; j < count; ++j)
            run.oscillator[(size_t) j] = std::tanh (driveFactor * run.oscillator[(size_t) j]) / driveNormaliser;
    }
}
