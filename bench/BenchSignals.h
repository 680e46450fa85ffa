#pragma once

#include "BoomwrightProcessor.h"
#include "ParameterIDs.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <memory>

// What several benchmarks share: a long synthetic kick, writing it as a WAV file, and the
// processor settings with every stage of the chain working.
namespace benchSignals
{
// A sweep from 300 Hz towards 50 Hz with a slow decay that stays above 0.1 % of the peak past 3 s
// (so a whole 3 s stretch is analysed and tracked) and a 3 ms noise click.
inline juce::AudioBuffer<float> makeLongKick (double rate, double seconds = 3.2)
{
    const int n = (int) (seconds * rate);
    juce::AudioBuffer<float> buffer (1, n);
    juce::Random noise (1);
    for (int i = 0; i < n; ++i)
    {
        const double t = i / rate;
        const double phase = 50.0 * t + 250.0 * 0.035 * (1.0 - std::exp (-t / 0.035));
        double v = 0.8 * std::exp (-t / 0.6) * std::sin (2.0 * juce::MathConstants<double>::pi * phase);
        if (t < 0.003)
            v += 0.3 * (2.0 * noise.nextDouble() - 1.0) * (1.0 - t / 0.003);
        buffer.setSample (0, i, (float) v);
    }
    return buffer;
}

// Writes one channel as a 24-bit WAV file, replacing any file of that name.
inline juce::File writeWav (const juce::AudioBuffer<float>& buffer, double rate, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, 1, 24, {}, 0));
    if (writer != nullptr)
    {
        stream.release();
        writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    }
    return file;
}

inline void setPlain (BoomwrightProcessor& processor, const char* id, float value)
{
    processor.setParameterPlain (id, value);
}

// Harmonics, drive, click filters, Hard distortion and Shape +5 all on.
inline void switchEverythingOn (BoomwrightProcessor& processor)
{
    setPlain (processor, ParameterIDs::oscH3, 0.5f);
    setPlain (processor, ParameterIDs::oscH4, 0.25f);
    setPlain (processor, ParameterIDs::oscDrive, 0.5f);
    setPlain (processor, ParameterIDs::clickHP, 300.0f);
    setPlain (processor, ParameterIDs::clickLP, 6000.0f);
    setPlain (processor, ParameterIDs::distType, 2.0f);
    setPlain (processor, ParameterIDs::distAmt, 0.6f);
    setPlain (processor, ParameterIDs::distHP, 60.0f);
    setPlain (processor, ParameterIDs::distLP, 8000.0f);
    setPlain (processor, ParameterIDs::eqShape, 5.0f);
    EnvelopeSet curves;
    curves.harm = makeConstantCurve (1.0f);
    processor.publishEnvelopes (std::move (curves));
}
} // namespace benchSignals
