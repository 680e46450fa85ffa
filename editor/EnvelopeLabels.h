#pragma once

#include "EnvelopeSet.h"

#include <juce_core/juce_core.h>

#include <vector>

// The texts and grid positions that the envelope editor draws, apart from the drawing itself.

// One grid line: a time in ms on the time axis, a stored curve value on the value axis.
struct GridLine
{
    double position = 0.0;
    juce::String label;
};

// The time grid's step in ms for visibleMs of kick on screen: at most 12 lines, on a 1-2-5 scale.
float chooseTimeGridStep (float visibleMs);

// The time lines between viewStart and viewEnd (normalised) of a kick of lengthMs; the last label
// carries the unit.
std::vector<GridLine> makeTimeGrid (float viewStart, float viewEnd, float lengthMs);

// The value lines: every C from 20 Hz to 4 kHz on the pitch axis, quarters of the range elsewhere.
std::vector<GridLine> makeValueGrid (bool pitchAxis);

// The readout shown above the plot while zoomed in.
juce::String makeZoomReadout (float span);

// The hovered point's info box text: value (Hz and note, or %), time in ms, lock state.
juce::String makePointInfoText (const CurvePoint& point, bool pitchAxis, float pitchFactor, float lengthMs);
