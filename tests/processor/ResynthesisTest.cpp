// Import end to end: a kick file imported and played back through the live renderer comes out as the
// file (normalised to its peak, as the analysis reads it), within a signal-to-error ratio.
// At the file's own rate the top holds exactly what the analysis' sine leaves over, so the note checks
// that the renderer's oscillator retraces that sine (start phase, Length, phase-lock plan). At another
// rate the top is resampled and the oscillator runs on another sample grid: the figure then also
// measures how well the phase locks hold the body in place.

#include "AudioFileFixtures.h"
#include "BoomwrightProcessor.h"
#include "KickSignals.h"
#include "ParameterIDs.h"
#include "ProcessorTestSupport.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>

using namespace processorTestSupport;

namespace
{
enum class Signal
{
    sweep,
    recordedLike
};

struct ResynthesisCase
{
    const char* name;
    Signal signal;
    double fileRate;
    double hostRate;
    int channels;
    const char* extension;
};

void PrintTo (const ResynthesisCase& c, std::ostream* os)
{
    *os << c.name;
}

constexpr double fileSeconds = 1.6;

// What the played note must reach against the file, at the file's rate and at another.
constexpr double minSignalToErrorDb = 40.0;

std::function<double (double)> makeSignal (Signal signal)
{
    if (signal == Signal::sweep)
        return [kick = kickSignals::SweepKick {}] (double t) { return kick.at (t); };
    return [kick = kickSignals::RecordedLikeKick {}] (double t) { return kick.at (t); };
}

// Stereo files carry the kick at two levels, so their mono mix differs from either channel.
constexpr float rightChannelLevel = 0.8f;

double signalToErrorDb (double energy, double errorEnergy)
{
    return 10.0 * std::log10 (energy / std::max (errorEnergy, 1.0e-30));
}

class Resynthesis : public ::testing::TestWithParam<ResynthesisCase>
{};
} // namespace

TEST_P (Resynthesis, OneNoteComesOutAsTheFile)
{
    const auto& c = GetParam();
    const auto signal = makeSignal (c.signal);

    std::vector<float> left ((size_t) std::lround (fileSeconds * c.fileRate));
    for (size_t i = 0; i < left.size(); ++i)
        left[i] = (float) signal ((double) i / c.fileRate);
    std::vector<std::vector<float>> channels { left };
    if (c.channels == 2)
    {
        channels.push_back (left);
        for (auto& s : channels[1])
            s *= rightChannelLevel;
    }
    const auto file = testSupport::getScratchFolder().getChildFile (juce::String ("kick") + c.extension);
    audioFileFixtures::writeAudioFile (file, c.fileRate, channels);

    BoomwrightProcessor processor;
    processor.prepareToPlay (c.hostRate, 512);
    ASSERT_EQ (processor.importKick (file, AnalysisOptions {}), juce::String());
    flushAsyncUpdate (processor);

    // What the analysis read: the file's mono mix, its peak and where its stretch starts.
    juce::AudioBuffer<float> mono;
    double rate = 0.0;
    juce::String name;
    ASSERT_TRUE (processor.loadAudioFileMono (file, mono, rate, name));
    const float* x = mono.getReadPointer (0);
    const int n = mono.getNumSamples();
    float peak = 0.0f;
    for (int i = 0; i < n; ++i)
        peak = std::max (peak, std::abs (x[i]));
    int onset = 0;
    while (std::abs (x[onset]) < 0.02f * peak)
        ++onset;
    const int start = std::max (0, onset - (int) (0.0005 * c.fileRate));

    // The reference at the session's rate: the file itself, or at another rate the signal the file
    // samples, taken at the session's sample times from the stretch's start on.
    const double mixLevel = c.channels == 2 ? 0.5 * (1.0 + rightChannelLevel) : 1.0;
    const double startTime = start / c.fileRate;
    const auto length = (int) std::floor ((n - start) / c.fileRate * c.hostRate);
    std::vector<double> reference ((size_t) length);
    for (int k = 0; k < length; ++k)
        reference[(size_t) k] = c.hostRate == c.fileRate ? (double) x[start + k] / peak
                                                         : mixLevel * signal (startTime + k / c.hostRate) / peak;

    const int latency = processor.getLatencySamples();
    const auto out = render (processor, length + latency, 512, { Note { 0 } });
    const double outGain = std::pow (10.0f, 0.05f * processor.getKickParams().outGain);

    double energy = 0.0, errorEnergy = 0.0;
    for (int k = 0; k < length; ++k)
    {
        const double played = out[0][(size_t) (latency + k)] / outGain;
        ASSERT_EQ (out[0][(size_t) (latency + k)], out[1][(size_t) (latency + k)]);
        energy += reference[(size_t) k] * reference[(size_t) k];
        errorEnergy += (played - reference[(size_t) k]) * (played - reference[(size_t) k]);
    }

    // How much of the sound the editable curves carry: the energy left to the click, against the whole.
    const auto click = processor.getCurrentClick();
    double clickEnergy = 0.0;
    for (int i = 0; i < click->buffer.getNumSamples(); ++i)
        clickEnergy += (double) click->buffer.getSample (0, i) * click->buffer.getSample (0, i);
    // Sums of squares grow with the rate: the reference's, counted at the file's rate like the click's.
    const double clickShareDb = 10.0 * std::log10 (clickEnergy / (energy * c.fileRate / c.hostRate));

    const double signalToError = signalToErrorDb (energy, errorEnergy);
    std::printf ("[ figures  ] %s: signal-to-error %.1f dB, click share of the energy %.1f dB\n", c.name, signalToError,
                 clickShareDb);
    RecordProperty ("signalToErrorDb", juce::String (signalToError, 1).toStdString());
    EXPECT_GE (signalToError, minSignalToErrorDb);
}

INSTANTIATE_TEST_SUITE_P (
    KickImport, Resynthesis,
    ::testing::Values (
        ResynthesisCase { "sweep 44.1 kHz mono", Signal::sweep, 44100.0, 44100.0, 1, ".wav" },
        ResynthesisCase { "sweep 48 kHz stereo", Signal::sweep, 48000.0, 48000.0, 2, ".wav" },
        ResynthesisCase { "sweep 96 kHz mono", Signal::sweep, 96000.0, 96000.0, 1, ".flac" },
        ResynthesisCase { "sweep 44.1 kHz stereo", Signal::sweep, 44100.0, 44100.0, 2, ".aif" },
        ResynthesisCase { "sweep 44.1 kHz file in a 48 kHz session", Signal::sweep, 44100.0, 48000.0, 1, ".wav" },
        ResynthesisCase { "sweep 96 kHz file in a 44.1 kHz session", Signal::sweep, 96000.0, 44100.0, 1, ".wav" },
        ResynthesisCase { "recorded-like 44.1 kHz", Signal::recordedLike, 44100.0, 44100.0, 2, ".wav" },
        ResynthesisCase { "recorded-like 44.1 kHz file in a 48 kHz session", Signal::recordedLike, 44100.0, 48000.0, 2,
                          ".wav" }),
    [] (const auto& testInfo)
    {
        juce::String name (testInfo.param.name);
        return name.retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789").toStdString();
    });
