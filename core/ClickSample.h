#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

// One click-layer sample. Made with std::make_shared, immutable once shared.
struct ClickSample
{
    juce::AudioBuffer<float> buffer; // one channel; the renderer reads channel 0
    double sampleRate = 44100.0;
    juce::String name;
};

// The built-in click's name: the processor's click name while it plays, and its item in the click menu.
inline constexpr const char* builtInClickName = "Built-in click";

// The click every processor starts with: a 40 ms chirp with a noise burst, the same on every run.
std::shared_ptr<ClickSample> makeBuiltInClick();
