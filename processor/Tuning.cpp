#include "Tuning.h"
#include "BoomwrightProcessor.h"
#include "ParameterIDs.h"

#include <cmath>

namespace
{
// What an empty pitch curve rests at: the default curve's end.
constexpr float emptyCurveRestingHz = 50.0f;

constexpr float maxPitchOffset = 24.0f; // semitones either way
} // namespace

float getRestingFrequency (const EnvelopeSet& curves, const KickParams& params)
{
    const auto& points = curves.pitch.points;
    const float endHz = points.empty() ? emptyCurveRestingHz : points.back().v;
    return endHz * std::exp2 (params.pitchOffset / 12.0f);
}

float getRestingNote (const EnvelopeSet& curves, const KickParams& params)
{
    const float hz = getRestingFrequency (curves, params);
    // Written so that a NaN stays NaN instead of passing as 1 Hz.
    const float atLeastOneHz = hz < 1.0f ? 1.0f : hz;
    return 12.0f * std::log2 (atLeastOneHz / 440.0f) + 69.0f;
}

void BoomwrightProcessor::tuneToNote (float targetNote)
{
    const juce::ScopedLock workLock (messageThreadWorkLock);
    if (! std::isfinite (targetNote))
        return;

    const auto curves = publishedEnvelopes.getEnvelopeSnapshot();
    const auto params = getKickParams();

    pushUndo();

    const float restingNote = getRestingNote (*curves, params);
    const float offset = juce::jlimit (-maxPitchOffset, maxPitchOffset, targetNote - restingNote + params.pitchOffset);

    // The asynchronous update and the editor's listener take it from here.
    setParameterPlain (ParameterIDs::pitchOffset, offset);
}

void BoomwrightProcessor::snapToNearestNote()
{
    const juce::ScopedLock workLock (messageThreadWorkLock);
    const auto curves = publishedEnvelopes.getEnvelopeSnapshot();
    tuneToNote (std::round (getRestingNote (*curves, getKickParams())));
}
