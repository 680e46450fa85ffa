#pragma once

// The current parameter values a render reads. Harmonics and Dist Mix act only as the peaks of
// their curves and so have no field here.
struct KickParams
{
    float length = 600.0f;    // ms
    float pitchOffset = 0.0f; // semitones
    bool keytrack = false;
    float velocity = 0.5f; // velocity amount 0..1
    float oscH2 = 1.0f;
    float oscH3 = 0.0f;
    float oscH4 = 0.0f;
    float oscDrive = 0.0f;
    float oscGain = 0.0f;  // dB
    float oscPhase = 0.0f; // cycles
    bool oscOn = true;
    bool clickOn = true;
    float clickGain = 0.0f;   // dB
    float clickPitch = 0.0f;  // semitones
    float clickStart = 0.0f;  // fraction of the click sample
    float clickLength = 1.0f; // fraction of the rest after the start point
    float clickHP = 20.0f;    // Hz
    float clickLP = 20000.0f; // Hz
    int distType = 0;         // 0 off, 1 Soft, 2 Hard, 3 Tube, 4 Fold
    float distAmt = 0.3f;
    float distGain = 0.0f;   // dB
    float distHP = 20.0f;    // Hz
    float distLP = 20000.0f; // Hz
    float eqShape = 0.0f;    // -1..1
    float outGain = -2.0f;   // dB
};
