#pragma once

#include "EnvelopeSet.h"

// One entry of the edit history: the curves with the two parameters that move them in time and pitch.
struct UndoSnapshot
{
    EnvelopeSet curves;
    float length = 600.0f;    // ms
    float pitchOffset = 0.0f; // semitones
};
