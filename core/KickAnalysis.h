#pragma once

#include "EnvelopeSet.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <vector>

// How a recorded kick is split and what becomes of its top.
struct AnalysisOptions
{
    float splitHz = 600.0f;  // cross-over between body and top, Hz
    int clickMode = 0;       // 0: residual after the resynthesised body, 2: no click, else: high-passed recording
    float maxSeconds = 3.0f; // longest stretch analysed after the onset
};

// What the analysis made of a recorded kick. Only error is meaningful when ok is false.
struct AnalysisResult
{
    bool ok = false;
    juce::String error;
    EnvelopeCurve pitch;            // linear 0, Hz
    EnvelopeCurve amp;              // linear 1, 0..1
    float lengthMs = 0.0f;          // not clamped to the Length range
    float startPhase = 0.0f;        // oscillator start phase in cycles, 0 <= value < 1
    juce::AudioBuffer<float> click; // one channel as long as the analysed stretch, or empty
    double sampleRate = 44100.0;    // the rate the input was analysed at (the click's rate)
};

// One accepted oscillation period of the body. Times in seconds from the trimmed start.
struct DetectedCycle
{
    float start = 0.0f; // first upward zero crossing
    float mid = 0.0f;   // middle between its two crossings
    float freq = 0.0f;  // Hz
    float peak = 0.0f;  // largest magnitude of the low-passed body within the cycle
};

// Turns a recorded kick (channel 0 of recording) into pitch and amp curves, a length, a start
// phase and a click. A pure function; on failure result.error holds one of five fixed texts.
AnalysisResult analyseKickSample (const juce::AudioBuffer<float>& recording, double sampleRate,
                                  const AnalysisOptions& options);

// Fourth-order Butterworth low- or high-pass run forwards and backwards in place: no phase
// shift, -6 dB at cutOffHz.
void filterZeroPhase (float* samples, int count, double sampleRate, float cutOffHz, bool highPass);

// A vertex of a polyline to simplify: curve time against a value in the curve's own units.
struct PolylinePoint
{
    float x = 0.0f;
    float y = 0.0f;
};

using Polyline = std::vector<PolylinePoint>;

// Ramer-Douglas-Peucker with up to 12 widening tolerances (x 1.6 each) until at most maxPoints
// remain; failing that, only the two end points.
Polyline simplifyPolyline (const Polyline& polyline, float tolerance, int maxPoints);

// Flags the points strictly between first and last that the simplification keeps at this tolerance.
void simplifyPolylineStep (const Polyline& polyline, int first, int last, float tolerance,
                           std::vector<std::uint8_t>& keep);
