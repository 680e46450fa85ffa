#pragma once

#include "EnvelopeSet.h"

// The curves of a restored state or preset. The stored numbers come from outside, so they are made
// safe to play here, where they enter; curves that the system wrote itself come back unchanged.
// Message thread.

// The latest time a stored point may have: the furthest a change of Length can move a pitch point.
// Later points would make the phase-lock baking integrate for minutes.
inline constexpr float maxRestoredPointTime = 300.0f;

// The largest pitch value taken, in Hz (either sign): the highest sample rate the system reads.
inline constexpr double maxRestoredPitchHz = 1.0e6;

// The five curves read from the "envelopes" child (which may be invalid) with readCurve, each against
// its fallback: the default pitch, amp and click-amp curves, and the constant 1 for dist and harm.
// Then every point time is held at maxRestoredPointTime at most, every curvature at -1..1 and every
// lock phase at 0..1; values of the four plain curves are held at 0..1; a pitch curve with a stored
// value that is not a finite number within maxRestoredPitchHz becomes the default pitch curve.
// The phase-lock plan is left empty.
EnvelopeSet readRestoredEnvelopes (const juce::ValueTree& envelopes);
