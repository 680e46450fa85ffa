/*
 * Computes the envelope editor's grid lines and text readouts as plain values for the drawing code
 * to use. The time grid gets its step from chooseTimeGridStep for the visible span in ms, then
 * walks multiples of that step across the view. The value grid is fixed for each axis. The info
 * text and the zoom readout format a hovered point and the view span. Each function depends only
 * on its arguments and shares no state.
 */
#include "EnvelopeLabels.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace
{
constexpr int maxTimeLines = 12;
// A length read back through the parameter's skewed range comes out a hair off (600 ms as
// 600.00006): that must not tip the grid to the next coarser step.
constexpr float stepTolerance = 1.0e-4f;
constexpr float timeGridSteps[] = { 0.1f,  0.2f,  0.5f,  1.0f,   2.0f,   5.0f,   10.0f,
                                    20.0f, 25.0f, 50.0f, 100.0f, 200.0f, 250.0f, 500.0f };
constexpr int middleCOctave = 3; // note 60 is C3, so the kick's range reads C0..C6

juce::String noteName (int note)
{
    return juce::MidiMessage::getMidiNoteName (note, true, true, middleCOctave);
}
} // namespace

float chooseTimeGridStep (float visibleMs)
{
    // The steps are in ascending order, so the first that fits is the finest that gives at most 12
    // lines; for 600 ms visible, 600 / 25 = 24 is too many and 600 / 50 = 12 fits, giving 50 ms.
    for (float step : timeGridSteps)
        if (visibleMs / step <= (float) maxTimeLines * (1.0f + stepTolerance))
            return step;
    // Beyond 6000 ms visible even 500 ms gives more than 12 lines, and the coarsest step is used
    // anyway.
    return timeGridSteps[std::size (timeGridSteps) - 1];
}

std::vector<GridLine> makeTimeGrid (float viewStart, float viewEnd, float lengthMs)
{
    std::vector<GridLine> lines;
    // Written as a negation so that a NaN length returns no lines, as zero and negative lengths
    // do.
    if (! (lengthMs > 0.0f))
        return lines;

    // viewStart and viewEnd are fractions of the kick, so their difference times lengthMs is the
    // visible span in ms.
    const float step = chooseTimeGridStep ((viewEnd - viewStart) * lengthMs);
    const double endMs = (double) (viewEnd * lengthMs) + 0.001;
    // The first line is the smallest multiple of step at or after the view's start; a start of 0.1
    // of 600 ms with a 50 ms step gives ceil (1.2) × 50 = 100 ms.
    for (double m = std::ceil ((double) (viewStart * lengthMs / step)) * step; m <= endMs; m += step)
    {
        auto label = step < 1.0f ? juce::String (m, 1) : juce::String (m, 0);
        // Only a line whose next step would lie past the view's end gets the unit.
        if (m + step > (double) (viewEnd * lengthMs))
            label << " ms";
        lines.push_back ({ m, label });
    }
    return lines;
}

std::vector<GridLine> makeValueGrid (bool pitchAxis)
{
    std::vector<GridLine> lines;
    if (pitchAxis)
    {
        // Every C from note 24 to 120 is tried, and the Hz filter keeps notes 24 to 96 (about 32.7
        // Hz to 2093 Hz).
        for (int note = 24; note <= 120; note += 12)
        {
            const double hz = 440.0 * std::pow (2.0, (note - 69) / 12.0);
            if (hz >= 20.0 && hz <= 4000.0)
                lines.push_back ({ hz, noteName (note) });
        }
    }
    else
    {
        for (int quarter = 0; quarter <= 4; ++quarter)
            lines.push_back ({ quarter * 0.25, juce::String (quarter * 25) + " %" });
    }
    return lines;
}

juce::String makeZoomReadout (float span)
{
    // span is the visible fraction of the kick, so its reciprocal is the magnification; a span of
    // 0.25 reads "zoom 4.0x".
    return "zoom " + juce::String (1.0f / span, 1) + "x   (scroll = zoom, arrows = pan, +/- = zoom, 0 = reset)";
}

juce::String makePointInfoText (const CurvePoint& point, bool pitchAxis, float pitchFactor, float lengthMs)
{
    juce::String text;
    if (pitchAxis)
    {
        const float hz = point.v * pitchFactor; // the sounding frequency
        text << juce::String (hz, 1) << " Hz  ";
        // A frequency of zero or less has no note (and would make the logarithm infinite).
        if (hz > 0.0f && std::isfinite (hz))
        {
            // The fractional MIDI note with A4 at note 69; 445 Hz gives about 69.196, which is
            // note 69 at +20 ct.
            const float note = 12.0f * std::log2 (hz / 440.0f) + 69.0f;
            const int nearest = juce::roundToInt (note);
            const int cents = juce::roundToInt ((note - (float) nearest) * 100.0f);
            // Outside 0 to 127 no name is written, but the cents still are.
            if (nearest >= 0 && nearest <= 127)
                text << noteName (nearest);
            if (cents != 0)
                text << " " << (cents > 0 ? "+" : "") << cents << " ct";
        }
    }
    else
    {
        text << (int) std::round (point.v * 100.0f) << " %";
    }

    // point.t is normalised time; multiplying by the length gives ms, truncated toward zero.
    text << "   " << (int) (lengthMs * point.t) << " ms";
    if (point.lock)
        text << "   locked";
    return text;
}
