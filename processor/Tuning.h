#pragma once

#include "EnvelopeSet.h"
#include "KickParams.h"

// The kick's pitch at rest, at the end of its pitch curve, moved by Pitch Offset. Any thread.

// The frequency (Hz) of the pitch curve's last point times the pitch factor; 50 Hz stands for an
// empty pitch curve.
float getRestingFrequency (const EnvelopeSet& curves, const KickParams& params);

// The resting frequency as a MIDI note number (A4 = 440 Hz = 69, fractions kept); frequencies below
// 1 Hz count as 1 Hz.
float getRestingNote (const EnvelopeSet& curves, const KickParams& params);
