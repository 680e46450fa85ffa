// The renderer's block loop: latency and delay line, MIDI walk, retrigger fade, distortion
// stretches at note-ons, output gain, oversized blocks and bad input.

#include "RendererTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace rendererTestSupport;

namespace
{
// Quiet NaN written into parameters by the silence and bad-input cases below.
constexpr float nanValue = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// Raised-cosine fade factor for the i-th of length samples counted back from a note-on. i = 1
// gives 0.5 − 0.5·cos 0 = 0 and i = length gives 0.5 − 0.5·cos π = 1, so the sample right before
// the new kick is fully silenced. length must exceed 1 for the division.
float declickFactor (int i, int length)
{
    return 0.5f - 0.5f * std::cos (3.1415927f * ((float) (i - 1) / (float) (length - 1)));
}

// A DIST curve that is 0 up to half the kick and 1 after it.
EnvelopeCurve distStepAtHalf()
{
    EnvelopeCurve c;
    c.linear = 1;
    // The two middle points share t = 0.5, which gives an instant step from 0 to 1 instead of a
    // ramp across the kick.
    c.points = { { 0.0f, 0.0f, 0.0f }, { 0.5f, 0.0f, 0.0f }, { 0.5f, 1.0f, 0.0f }, { 1.0f, 1.0f, 0.0f } };
    return c;
}

// Returns the index of the first sample, within the shorter vector, where the two signals differ
// by more than tolerance, or -1 when they agree throughout. The tests use it to find where
// distortion first changes the output.
int firstDifference (const std::vector<float>& a, const std::vector<float>& b, float tolerance)
{
    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        if (std::abs (a[i] - b[i]) > tolerance)
            return (int) i;
    return -1;
}
} // namespace

//==============================================================================
struct LatencyCase
{
    // Sample rate passed to prepare.
    double rate;
    // Expected declick length in samples, which is also how far the output lags the input.
    int declick;
};

// Lets GoogleTest print the rate, rather than raw bytes, when a parameterised case fails.
static void PrintTo (const LatencyCase& c, std::ostream* os)
{
    *os << c.rate << " Hz";
}

class RendererLatency : public ::testing::TestWithParam<LatencyCase>
{};

TEST_P (RendererLatency, FirstDeclickLengthSamplesAreSilentThenTheKickStartsExactly)
{
    const auto c = GetParam();
    KickRenderer r;
    r.prepare (c.rate, 256);
    // prepare derives the declick length from the rate; the instantiation below lists the expected
    // values.
    ASSERT_EQ (r.getDeclickLength(), c.declick);

    auto p = unityParams(); // click on: the built-in click plays from the first sample
    p.oscPhase = 0.25f;     // the kick's first oscillator sample is sin(pi / 2) = 1
    r.setClickSample (makeBuiltInClick());
    const auto curves = steadyCurves (100.0f);
    // First value of the click, which adds to the oscillator's 1 at the kick's first audible
    // sample.
    const float firstClick = makeBuiltInClick()->buffer.getSample (0, 0);

    // The second pass runs after reset, so it checks that reset brings back exactly a fresh
    // renderer's silent gap and clean start.
    for (int pass = 0; pass < 2; ++pass)
    {
        // 600 samples in 256-sample blocks with one note-on at position 0, so the silent gap lies
        // inside the first block.
        const auto out = render (r, p, curves, 600, 256, { { 0 } });
        for (int i = 0; i < c.declick; ++i)
            ASSERT_EQ (out[(size_t) i], 0.0f) << "pass " << pass << " sample " << i;
        // The output lags by exactly the declick length: input sample 0 appears at index declick.
        EXPECT_FLOAT_EQ (out[(size_t) c.declick], 1.0f + firstClick) << "pass " << pass;

        // After a reset the delay line holds nothing of the kick that was sounding.
        r.reset();
    }
}

// Expected lengths are round(rate × 0.0015), but not under 16. For example, 44100 gives 66.15 →
// 66, 176400 gives 264.6 → 265, 11000 gives 16.5 → 17, and 8000 gives 12, which is raised to 16.
INSTANTIATE_TEST_SUITE_P (Rates, RendererLatency,
                          ::testing::Values (LatencyCase { 8000.0, 16 }, LatencyCase { 10000.0, 16 },
                                             LatencyCase { 22050.0, 33 }, LatencyCase { 44100.0, 66 },
                                             LatencyCase { 48000.0, 72 }, LatencyCase { 96000.0, 144 },
                                             LatencyCase { 192000.0, 288 }, LatencyCase { 11025.0, 17 },
                                             LatencyCase { 11000.0, 17 }, LatencyCase { 176400.0, 265 }));

TEST (Renderer, ReportsItsPreparedSizeRateAndIsSilentBeforePrepare)
{
    KickRenderer r;
    // Nothing is prepared yet, so the block size reads 0 while the declick length already holds
    // its default of 64.
    EXPECT_EQ (r.getBlockSize(), 0);
    EXPECT_EQ (r.getDeclickLength(), 64);

    // Not usable yet: a render clears the buffer instead of touching unsized work memory.
    juce::AudioBuffer<float> out (2, 128);
    // Fill with a non-zero value so the check below proves the buffer was cleared, not merely left
    // alone.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 128; ++i)
            out.setSample (ch, i, 0.5f);
    juce::MidiBuffer midi;
    addNoteOn (midi, 0);
    // A note-on at position 0 with default parameters would sound if the renderer were prepared.
    r.renderBlock (out, midi, KickParams(), EnvelopeSet());
    EXPECT_EQ (out.getMagnitude (0, 128), 0.0f);

    // Prepared for empty blocks only: anything longer is refused the same way.
    r.prepare (48000.0, 0);
    for (int i = 0; i < 128; ++i)
        out.setSample (0, i, 0.5f);
    r.renderBlock (out, midi, KickParams(), EnvelopeSet());
    EXPECT_EQ (out.getMagnitude (0, 128), 0.0f);

    // At 48000 Hz the declick length is round(72.0) = 72.
    r.prepare (48000.0, 333);
    EXPECT_EQ (r.getBlockSize(), 333);
    EXPECT_EQ (r.getSampleRate(), 48000.0);
    EXPECT_EQ (r.getDeclickLength(), 72);
}

TEST (Renderer, OutputDoesNotDependOnHowTheHostSlicesBlocks)
{
    // Default sound with the built-in click and three kicks, one a retrigger inside a kick.
    KickParams p;
    // Output gain is set to 0 dB for every slicing.
    p.outGain = 0.0f;
    const EnvelopeSet curves;
    // Fields are position, note and velocity; per the comment above, the second note-on lands
    // inside the first kick.
    const std::vector<Note> notes { { 0 }, { 3000, 40, 90 }, { 9000, 30, 20 } };

    std::vector<std::vector<float>> outputs;
    // Each renderer is prepared for its own slicing. With 17-sample blocks, the note-ons and the
    // declick fade fall at many different offsets within blocks.
    for (int block : { 512, 64, 17, 1000 })
    {
        KickRenderer r;
        r.prepare (44100.0, block);
        r.setClickSample (makeBuiltInClick());
        outputs.push_back (render (r, p, curves, 20000, block, notes));
    }
    // Every slicing must match the 512-sample result within 1e-6 at every sample.
    for (size_t k = 1; k < outputs.size(); ++k)
        for (size_t i = 0; i < outputs[0].size(); ++i)
            ASSERT_NEAR (outputs[k][i], outputs[0][i], 1.0e-6f) << "slicing " << k << " sample " << i;
}

TEST (Renderer, EveryChannelGetsTheSameSignal)
{
    KickRenderer r;
    r.prepare (44100.0, 512);
    r.setClickSample (makeBuiltInClick());
    // Three channels show that the copy reaches beyond a stereo pair.
    juce::AudioBuffer<float> out (3, 512);
    juce::MidiBuffer midi;
    // Note-on at offset 10 of the only block.
    addNoteOn (midi, 10);
    r.renderBlock (out, midi, KickParams(), EnvelopeSet());
    // Channel 0 must actually carry sound; otherwise equal channels would prove nothing.
    EXPECT_GT (out.getMagnitude (0, 0, 512), 0.1f);
    for (int ch = 1; ch < 3; ++ch)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (out.getSample (ch, i), out.getSample (0, i));
}

//==============================================================================
// A retrigger fades the old kick over the declickLength samples before the note-on, whether
// those samples are still raw in this block's work buffer, already in the delay line, or both.
class RendererRetrigger : public ::testing::TestWithParam<int>
{};

TEST_P (RendererRetrigger, FadesOnlySamplesStillInsideTheRendererThenStartsTheNewKick)
{
    // Values: 1000 is 104 samples into block 7, so all 66 faded samples are still in the work
    // buffer. 1024 is a block start, so they are all in the delay line. 1050 is 26 samples in and
    // straddles both. 1089 is 65 in, one short of L, and 1090 is exactly L in.
    const int retrigger = GetParam();
    constexpr int block = 128;
    constexpr int total = 4000;
    auto p = unityParams();
    p.oscPhase = 0.1f;
    const EnvelopeSet curves; // default pitch and amp curves
    auto click = makeBuiltInClick();

    // Each run uses a fresh renderer, so single and twice differ only by the second note-on.
    auto run = [&] (const std::vector<Note>& notes)
    {
        KickRenderer r;
        r.prepare (44100.0, block);
        r.setClickSample (click);
        return render (r, p, curves, total, block, notes);
    };

    const auto single = run ({ { 0 } });
    const auto twice = run ({ { 0 }, { retrigger } });
    // Declick length at 44100 Hz, which is also the output lag.
    const int L = 66;

    // Everything that had left the renderer before the note-on is untouched.
    for (int i = 0; i < retrigger; ++i)
        ASSERT_EQ (twice[(size_t) i], single[(size_t) i]) << i;

    // The L samples before the note-on are faded: factor 0 right before it, 1 at L before it.
    for (int i = 1; i <= L; ++i)
    {
        // Output index retrigger + L − i carries input sample retrigger − i. So i = 1 is the last
        // input sample before the note-on (factor 0), and i = L is the earliest faded one (factor
        // 1).
        const size_t k = (size_t) (retrigger + L - i);
        ASSERT_NEAR (twice[k], single[k] * declickFactor (i, L), 1.0e-7f) << "i = " << i;
    }
    // Exactly zero, not just small, at the output sample just before the new kick.
    EXPECT_EQ (twice[(size_t) (retrigger + L - 1)], 0.0f);

    // From the note-on on, the output is a fresh kick, sample for sample.
    for (int j = 0; j < total - retrigger - L; ++j)
        ASSERT_EQ (twice[(size_t) (retrigger + L + j)], single[(size_t) (L + j)]) << j;
}

// Inside a block past L, at a block start (all in the delay line), and straddling both.
INSTANTIATE_TEST_SUITE_P (Positions, RendererRetrigger, ::testing::Values (1000, 1024, 1050, 1024 + 65, 1024 + 66));

//==============================================================================
TEST (Renderer, NinthNoteOnRestartsTheVoiceButDoesNotSplitTheDistortionPass)
{
    // Distortion engages half-way through a 100 ms kick. With eight stored note-ons at 0..70 and a
    // ninth at 1000, the pass keeps the eighth's time base: DIST switches on 2400 samples after 70.
    constexpr double rate = 48000.0;
    // One block holds all nine note-ons, so the distortion pass sees them together.
    constexpr int block = 4096;
    auto p = oscillatorOnly();
    p.length = 100.0f;
    // Distortion type 2 at full amount makes the stretch after the DIST step differ clearly from
    // the clean render.
    p.distType = 2;
    p.distAmt = 1.0f;
    auto curves = steadyCurves (100.0f);
    curves.dist = distStepAtHalf();
    // The same curves with DIST held at 0 serve as the undistorted reference.
    auto clean = curves;
    clean.dist = makeConstantCurve (0.0f);

    juce::MidiBuffer midi;
    // Eight note-ons at 0, 10, … 70, then the ninth at 1000.
    for (int k = 0; k < 8; ++k)
        addNoteOn (midi, 10 * k);
    addNoteOn (midi, 1000);

    auto run = [&] (const EnvelopeSet& c)
    {
        KickRenderer r;
        r.prepare (rate, block);
        juce::AudioBuffer<float> out (1, block);
        r.renderBlock (out, midi, p, c);
        return std::vector<float> (out.getReadPointer (0), out.getReadPointer (0) + block);
    };

    const auto distorted = run (curves);
    const auto reference = run (clean);
    // Declick length, and output lag, at 48000 Hz.
    const int L = 72;
    const int engage = firstDifference (distorted, reference, 1.0e-4f);
    // 2400 samples is half of the 4800-sample (100 ms) kick. The test accepts a small window
    // around 72 + 70 + 2400 = 2542. Timing from the ninth note-on would give 72 + 1000 + 2400 =
    // 3472, far outside it.
    EXPECT_GE (engage, L + 70 + 2400 - 1);
    EXPECT_LE (engage, L + 70 + 2400 + 3);

    // The ninth note-on did restart the voice: without the distortion pass, the output after it
    // is a kick that began at 1000, sample for sample.
    auto plain = p;
    // With distortion type 0, only the voice restart is compared.
    plain.distType = 0;
    KickRenderer nine;
    nine.prepare (rate, block);
    juce::AudioBuffer<float> out (1, block);
    nine.renderBlock (out, midi, plain, clean);
    KickRenderer single;
    single.prepare (rate, block);
    // A fresh renderer with only the note-on at 1000, rendered as one 4096-sample block.
    const auto fresh = render (single, plain, clean, block, block, { { 1000 } });
    // Samples before L + 1000 hold the earlier kicks and are not compared.
    for (int i = L + 1000; i < block; ++i)
        ASSERT_EQ (out.getSample (0, i), fresh[(size_t) i]) << i;
}

TEST (Renderer, RetriggerInsideABlockDistortsEachKickOnItsOwnCurveTime)
{
    constexpr double rate = 48000.0;
    auto p = oscillatorOnly();
    p.length = 100.0f; // DIST switches on 2400 samples into each kick
    p.distType = 2;
    p.distAmt = 1.0f;
    auto curves = steadyCurves (100.0f);
    curves.dist = distStepAtHalf();

    KickRenderer r;
    // With 512-sample blocks, the retrigger at 3000 falls inside a block (3000 = 5 × 512 + 440).
    r.prepare (rate, 512);
    const auto out = render (r, p, curves, 9000, 512, { { 0 }, { 3000 } });
    const int L = 72;

    // A 100 Hz sine has its peaks of 1 in every 480-sample window unless it is clipped to 1/3.
    EXPECT_GT (peak (out, L + 100, L + 2390), 0.95f);  // first kick, clean
    EXPECT_LT (peak (out, L + 2410, L + 2990), 0.45f); // first kick, distorted
    EXPECT_GT (peak (out, L + 3010, L + 5390), 0.95f); // second kick starts clean again
    EXPECT_LT (peak (out, L + 5410, 9000), 0.45f);     // and distorts at its own half-way point
}

//==============================================================================
TEST (Renderer, NoteOnBeyondTheBlockStartsTheKickAtTheNextBlocksFirstSample)
{
    auto p = unityParams();
    // Distortion is active and the DIST curve varies over time, so a wrong time base for the late
    // note would change the output.
    p.distType = 1;
    p.distAmt = 0.7f;
    p.eqShape = 0.4f;
    EnvelopeSet curves;
    curves.dist = makeDefaultAmpCurve(); // a time-varying DIST curve: the time base matters
    constexpr int block = 256;

    // Renders 20 blocks of 256 samples. The note-on goes either in block 0 at firstBlockPosition,
    // or in block 1 at position 0.
    auto run = [&] (int firstBlockPosition, bool noteInFirstBlock)
    {
        KickRenderer r;
        r.prepare (44100.0, block);
        r.setClickSample (makeBuiltInClick());
        juce::AudioBuffer<float> out (1, block);
        std::vector<float> result;
        for (int b = 0; b < 20; ++b)
        {
            juce::MidiBuffer midi;
            if (b == 0 && noteInFirstBlock)
                addNoteOn (midi, firstBlockPosition);
            if (b == 1 && ! noteInFirstBlock)
                addNoteOn (midi, 0);
            r.renderBlock (out, midi, p, curves);
            result.insert (result.end(), out.getReadPointer (0), out.getReadPointer (0) + block);
        }
        return result;
    };

    // Position 1000 lies beyond block 0's last index, 255.
    const auto late = run (1000, true);
    const auto reference = run (0, false);
    // Block 0 stays silent: the late note-on does not start the kick inside it.
    for (int i = 0; i < block; ++i)
        ASSERT_EQ (late[(size_t) i], 0.0f) << i;
    // The whole output equals a note-on placed at block 1's first sample, so the late event is
    // carried to the next block rather than dropped.
    ASSERT_EQ (late, reference);

    // A position before the block is taken at its first sample.
    ASSERT_EQ (run (-40, true), run (0, true));
}

TEST (Renderer, NoteOffsZeroVelocityNoteOnsAndOtherMessagesChangeNothing)
{
    const KickParams p;
    const EnvelopeSet curves;
    // withNoise adds non-note-on traffic in block 2 of eight; the output must not change.
    auto run = [&] (bool withNoise)
    {
        KickRenderer r;
        r.prepare (44100.0, 512);
        r.setClickSample (makeBuiltInClick());
        juce::AudioBuffer<float> out (1, 512);
        std::vector<float> result;
        for (int b = 0; b < 8; ++b)
        {
            juce::MidiBuffer midi;
            if (b == 0)
                addNoteOn (midi, 5);
            // A note-off, a note-on with velocity 0, a controller change, a pitch-wheel move and
            // all-notes-off at offsets 10 to 50.
            if (withNoise && b == 2)
            {
                midi.addEvent (juce::MidiMessage::noteOff (1, 36), 10);
                midi.addEvent (juce::MidiMessage::noteOn (3, 50, (juce::uint8) 0), 20);
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 100), 30);
                midi.addEvent (juce::MidiMessage::pitchWheel (1, 9000), 40);
                midi.addEvent (juce::MidiMessage::allNotesOff (1), 50);
            }
            r.renderBlock (out, midi, p, curves);
            result.insert (result.end(), out.getReadPointer (0), out.getReadPointer (0) + 512);
        }
        return result;
    };
    // Exact equality over all 4096 samples.
    ASSERT_EQ (run (true), run (false));
}

TEST (Renderer, NoteOnsOnEveryChannelStartAKick)
{
    // The lowest, a middle and the highest MIDI channel, each with a fresh renderer and one block.
    for (int channel : { 1, 10, 16 })
    {
        KickRenderer r;
        r.prepare (44100.0, 512);
        juce::AudioBuffer<float> out (1, 512);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (channel, 36, (juce::uint8) 100), 0);
        r.renderBlock (out, midi, KickParams(), EnvelopeSet());
        // The threshold only checks that something sounds in the block after the 66-sample lag.
        EXPECT_GT (out.getMagnitude (0, 0, 512), 0.05f) << "channel " << channel;
    }
}

//==============================================================================
struct SilenceCase
{
    // Used as the generated test name.
    const char* name;
    // Writes the case's silencing setting over the default parameters.
    void (*apply) (KickParams&);
};

static void PrintTo (const SilenceCase& c, std::ostream* os)
{
    *os << c.name;
}

class RendererSilence : public ::testing::TestWithParam<SilenceCase>
{};

TEST_P (RendererSilence, LevelsAtOrBelowMinus100dBAreExactSilence)
{
    KickParams p;
    // Distortion is active, so silence must hold through the distortion path too.
    p.distType = 2;
    p.distAmt = 0.8f;
    GetParam().apply (p);
    // 20000 samples at 44100 Hz with the built-in click; every sample must be exactly 0, not
    // merely quiet.
    const auto out = renderKick (p, EnvelopeSet(), 44100.0, 20000, makeBuiltInClick());
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ (out[i], 0.0f) << i;
}

// Cases cover output gain at −100 dB, below it, −inf and NaN; both layers at −100 dB or switched
// off; and the shaped band at −100 dB. Test names come from each case's name field.
INSTANTIATE_TEST_SUITE_P (
    Gains, RendererSilence,
    ::testing::Values (SilenceCase { "out_100", [] (KickParams& p) { p.outGain = -100.0f; } },
                       SilenceCase { "out_120", [] (KickParams& p) { p.outGain = -120.0f; } },
                       SilenceCase { "out_inf", [] (KickParams& p) { p.outGain = -inf; } },
                       SilenceCase { "out_nan", [] (KickParams& p) { p.outGain = nanValue; } },
                       SilenceCase { "layers_100",
                                     [] (KickParams& p)
                                     {
                                         p.oscGain = -100.0f;
                                         p.clickGain = -100.0f;
                                     } },
                       SilenceCase { "layers_off",
                                     [] (KickParams& p)
                                     {
                                         p.oscOn = false;
                                         p.clickOn = false;
                                     } },
                       SilenceCase { "osc_off_click_inf",
                                     [] (KickParams& p)
                                     {
                                         p.oscOn = false;
                                         p.clickGain = -inf;
                                     } },
                       // The shaped band silenced, the whole signal in the band, mixed in fully: nothing remains.
                       SilenceCase { "band_gain_100", [] (KickParams& p) { p.distGain = -100.0f; } }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (Renderer, MutedOutputStillShiftsTheDelayLine)
{
    auto p = unityParams();
    KickRenderer r;
    r.prepare (44100.0, 512);
    r.setClickSample (makeBuiltInClick());
    const auto curves = EnvelopeSet();
    // One audible block with a note-on at 0.
    const auto first = render (r, p, curves, 512, 512, { { 0 } });
    p.outGain = -100.0f;
    // The same renderer renders the next block, muted and with no note-ons.
    const auto second = render (r, p, curves, 512, 512, {});

    // The last 66 samples of the audible block come out first, then silence.
    KickRenderer reference;
    reference.prepare (44100.0, 1024);
    reference.setClickSample (makeBuiltInClick());
    // The reference is one 1024-sample block at unity gain, covering both blocks. The muted
    // block's first 66 samples must equal it, so each sample keeps the gain in force when it was
    // rendered as it passes through the delay line.
    const auto full = render (reference, unityParams(), curves, 1024, 1024, { { 0 } });
    for (int i = 0; i < 66; ++i)
        ASSERT_EQ (second[(size_t) i], full[(size_t) (512 + i)]) << i;
    // Guards against the match above passing on two silent signals.
    EXPECT_GT (peak (second, 0, 66), 0.01f);
    for (int i = 66; i < 512; ++i)
        ASSERT_EQ (second[(size_t) i], 0.0f) << i;
    // The first block sounds after its own 66 silent samples.
    EXPECT_GT (peak (first, 66, 512), 0.1f);
}

TEST (Renderer, OutputGainScalesTheWholeSignal)
{
    // −6 dB, a 3.5 dB boost, and −60 dB, which is still above the −100 dB silence threshold.
    for (float dB : { -6.0f, 3.5f, -60.0f })
    {
        auto loud = unityParams();
        auto scaled = loud;
        scaled.outGain = dB;
        const auto a = renderKick (loud, EnvelopeSet(), 44100.0, 8000, makeBuiltInClick());
        const auto b = renderKick (scaled, EnvelopeSet(), 44100.0, 8000, makeBuiltInClick());
        // 10^(dB/20): −6 dB gives about 0.501, and 3.5 dB about 1.496.
        const float g = std::pow (10.0f, 0.05f * dB);
        for (size_t i = 0; i < a.size(); ++i)
            ASSERT_NEAR (b[i], a[i] * g, 1.0e-6f) << dB << " dB, sample " << i;
    }
}

//==============================================================================
// A caller that hands over more than the prepared block size gets prepared-size pieces, each note
// in the piece that holds its position.
TEST (Renderer, OversizedBlocksAreRenderedInPreparedSizePieces)
{
    constexpr int total = 1000;
    // midiFor clamps these into 0..1000, so −5 becomes 0 and 5000 becomes 1000. 640 starts the
    // eleventh 64-sample piece, and 641 is one sample into it.
    const std::vector<int> positions { -5, 300, 640, 641, 999, 1000, 5000 };

    // Builds the MIDI for the piece [from, from + count). A position equal to the piece's end goes
    // only to the last piece, at offset count; for example, 1000 goes to the piece from 960 at
    // offset 40.
    auto midiFor = [&] (int from, int count, bool last)
    {
        juce::MidiBuffer midi;
        for (int pos : positions)
        {
            const int p = std::clamp (pos, 0, total);
            if (p >= from && (p < from + count || (last && p == from + count)))
                addNoteOn (midi, p - from);
        }
        return midi;
    };

    // Runs once clean, and once with distortion type 3 and a negative shape; both use a
    // time-varying DIST curve.
    for (bool distortion : { false, true })
    {
        auto p = unityParams();
        if (distortion)
        {
            p.distType = 3;
            p.distAmt = 0.9f;
            p.eqShape = -0.6f;
        }
        EnvelopeSet curves;
        curves.dist = makeDefaultAmpCurve();

        KickRenderer big;
        // Prepared for 64 samples, but handed 1000 samples in two channels in one call.
        big.prepare (44100.0, 64);
        big.setClickSample (makeBuiltInClick());
        juce::AudioBuffer<float> whole (2, total);
        juce::MidiBuffer all;
        // Positions go in unclamped, including −5 and 5000.
        for (int pos : positions)
            addNoteOn (all, pos);
        big.renderBlock (whole, all, p, curves);

        // The same render, split by the caller.
        KickRenderer split;
        split.prepare (44100.0, 64);
        split.setClickSample (makeBuiltInClick());
        std::vector<float> expected;
        for (int from = 0; from < total; from += 64)
        {
            // The last piece is 1000 − 960 = 40 samples.
            const int n = std::min (64, total - from);
            juce::AudioBuffer<float> out (1, n);
            split.renderBlock (out, midiFor (from, n, from + n >= total), p, curves);
            expected.insert (expected.end(), out.getReadPointer (0), out.getReadPointer (0) + n);
        }

        // Both channels of the one-call render must equal the split render exactly.
        for (int i = 0; i < total; ++i)
        {
            ASSERT_EQ (whole.getSample (0, i), expected[(size_t) i]) << "distortion " << distortion << " sample " << i;
            ASSERT_EQ (whole.getSample (1, i), expected[(size_t) i]);
        }

        // Without distortion it is also exactly the render of one renderer prepared big enough.
        if (! distortion)
        {
            // 1024 samples hold all 1000, so this renderer needs no splitting.
            KickRenderer roomy;
            roomy.prepare (44100.0, 1024);
            roomy.setClickSample (makeBuiltInClick());
            juce::AudioBuffer<float> out (1, total);
            roomy.renderBlock (out, all, p, curves);
            for (int i = 0; i < total; ++i)
                ASSERT_EQ (whole.getSample (0, i), out.getSample (0, i)) << i;
        }
    }
}

TEST (Renderer, EmptyBlocksTakeTheirNoteOnsAndRenderNothing)
{
    KickRenderer r;
    r.prepare (44100.0, 256);
    auto p = oscillatorOnly();
    p.oscPhase = 0.25f;
    const auto curves = steadyCurves (100.0f);

    // Zero-length buffer: no audio comes out, but its MIDI is still taken.
    juce::AudioBuffer<float> empty (1, 0);
    juce::MidiBuffer midi;
    // Position 17 lies beyond the empty block's end.
    addNoteOn (midi, 17);
    r.renderBlock (empty, midi, p, curves);

    // The kick started at the empty block's end: the next block starts it at its first sample.
    const auto out = render (r, p, curves, 256, 256, {});
    // Silent through the 66-sample lag at 44100 Hz, then the sine peak at phase 0.25.
    EXPECT_EQ (out[65], 0.0f);
    EXPECT_FLOAT_EQ (out[66], 1.0f);
}

//==============================================================================
// Out-of-range values are made harmless where they enter: nothing crashes and nothing turns NaN.
struct BadInputCase
{
    // Used as the generated test name.
    const char* name;
    // Writes the case's out-of-range values over the baseline.
    void (*apply) (KickParams&);
};

static void PrintTo (const BadInputCase& c, std::ostream* os)
{
    *os << c.name;
}

class RendererBadInput : public ::testing::TestWithParam<BadInputCase>
{};

TEST_P (RendererBadInput, StaysFiniteAndRecovers)
{
    // The baseline turns on distortion, both filter pairs, shaping, a harmonic and drive, so each
    // bad value reaches an active stage.
    KickParams p;
    p.distType = 2;
    p.distAmt = 0.5f;
    p.distHP = 80.0f;
    p.distLP = 5000.0f;
    p.clickHP = 100.0f;
    p.clickLP = 9000.0f;
    p.eqShape = 0.3f;
    p.oscH3 = 0.5f;
    p.oscDrive = 0.4f;
    GetParam().apply (p);

    EnvelopeSet curves;
    // Harmonics stay audible throughout, so the oscH settings take effect.
    curves.harm = makeConstantCurve (0.7f);
    KickRenderer r;
    r.prepare (44100.0, 256);
    r.setClickSample (makeBuiltInClick());
    // Three note-ons: at 0, at 9000 with note and velocity 127, and at 9100 with note 0 and
    // velocity 1.
    const auto out = render (r, p, curves, 30000, 256, { { 0 }, { 9000, 127, 127 }, { 9100, 0, 1 } });
    EXPECT_TRUE (allFinite (out));

    // Back to sane values, the next kick sounds normally.
    const auto after = render (r, KickParams(), EnvelopeSet(), 20000, 256, { { 0 } });
    // The same renderer continues, so any non-finite state left by the bad values would show here;
    // the peak check shows it still plays.
    EXPECT_TRUE (allFinite (after));
    EXPECT_GT (peak (after, 0, 20000), 0.1f);
}

// Each case pushes one group of parameters to NaN, ±inf, huge, negative or out-of-range values.
// The last case raises the pitch by 60 semitones with the 2nd and 4th harmonics at full level.
// Names come from each case.
INSTANTIATE_TEST_SUITE_P (
    Values, RendererBadInput,
    ::testing::Values (
        BadInputCase { "lengthNaN", [] (KickParams& p) { p.length = nanValue; } },
        BadInputCase { "lengthInf", [] (KickParams& p) { p.length = inf; } },
        BadInputCase { "lengthNegInf", [] (KickParams& p) { p.length = -inf; } },
        BadInputCase { "lengthHuge", [] (KickParams& p) { p.length = 1.0e30f; } },
        BadInputCase { "lengthNegative", [] (KickParams& p) { p.length = -500.0f; } },
        BadInputCase { "pitchNaN", [] (KickParams& p) { p.pitchOffset = nanValue; } },
        BadInputCase { "pitchHuge", [] (KickParams& p) { p.pitchOffset = 1.0e6f; } },
        BadInputCase { "pitchTiny", [] (KickParams& p) { p.pitchOffset = -1.0e6f; } },
        BadInputCase { "keytrackHugePitch", [] (KickParams& p) { p.keytrack = true; p.pitchOffset = 1.0e4f; } },
        BadInputCase { "clickFiltersNaN", [] (KickParams& p) { p.clickHP = nanValue; p.clickLP = nanValue; } },
        BadInputCase { "clickFiltersHuge", [] (KickParams& p) { p.clickHP = 1.0e9f; p.clickLP = 1.0e9f; } },
        BadInputCase { "clickFiltersNegative", [] (KickParams& p) { p.clickHP = -1.0f; p.clickLP = -1.0e9f; } },
        BadInputCase { "bandNaN", [] (KickParams& p) { p.distHP = nanValue; p.distLP = nanValue; } },
        BadInputCase { "bandHuge", [] (KickParams& p) { p.distHP = 1.0e9f; p.distLP = inf; } },
        BadInputCase { "bandNegative", [] (KickParams& p) { p.distHP = -1.0f; p.distLP = -inf; } },
        BadInputCase { "shapeNaN", [] (KickParams& p) { p.eqShape = nanValue; } },
        BadInputCase { "shapeHuge", [] (KickParams& p) { p.eqShape = 1.0e9f; } },
        BadInputCase { "shapeMinusHuge", [] (KickParams& p) { p.eqShape = -inf; } },
        BadInputCase { "clickStartNegative", [] (KickParams& p) { p.clickStart = -3.0f; } },
        BadInputCase { "clickStartBeyond", [] (KickParams& p) { p.clickStart = 2.0f; } },
        BadInputCase { "clickStartNaN", [] (KickParams& p) { p.clickStart = nanValue; } },
        BadInputCase { "clickStartHugeNegative", [] (KickParams& p) { p.clickStart = -1.0e30f; } },
        BadInputCase { "clickLengthLong", [] (KickParams& p) { p.clickLength = 7.0f; } },
        BadInputCase { "clickLengthNegative", [] (KickParams& p) { p.clickLength = -2.0f; } },
        BadInputCase { "clickLengthNaN", [] (KickParams& p) { p.clickLength = nanValue; } },
        BadInputCase { "clickPitchNaN", [] (KickParams& p) { p.clickPitch = nanValue; } },
        BadInputCase { "clickPitchHuge", [] (KickParams& p) { p.clickPitch = 1.0e6f; } },
        BadInputCase { "clickPitchTiny", [] (KickParams& p) { p.clickPitch = -1.0e6f; } },
        BadInputCase { "gainsNaN", [] (KickParams& p) { p.oscGain = nanValue; p.clickGain = nanValue; p.distGain = nanValue; p.outGain = nanValue; } },
        BadInputCase { "gainsMinusInf", [] (KickParams& p) { p.oscGain = -inf; p.clickGain = -inf; p.distGain = -inf; } },
        BadInputCase { "distTypeOutOfRange", [] (KickParams& p) { p.distType = 99; } },
        BadInputCase { "distTypeNegative", [] (KickParams& p) { p.distType = -4; } },
        BadInputCase { "harmonicsNyquist", [] (KickParams& p) { p.pitchOffset = 60.0f; p.oscH2 = 1.0f; p.oscH4 = 1.0f; } }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (Renderer, NaNLengthPlaysTheShortestKick)
{
    auto nanLength = oscillatorOnly();
    nanLength.length = nanValue;
    auto shortest = oscillatorOnly();
    shortest.length = 10.0f;
    const auto curves = steadyCurves (100.0f);
    // A NaN length must render the same 3000 samples as 10 ms, the shortest length VoiceLength
    // allows.
    EXPECT_EQ (renderKick (nanLength, curves, 44100.0, 3000), renderKick (shortest, curves, 44100.0, 3000));
}

TEST (Renderer, MalformedShortNoteOnMessagesAreIgnored)
{
    KickRenderer r;
    r.prepare (44100.0, 256);
    juce::MidiBuffer midi;
    const juce::uint8 truncated[] = { 0x90, 36 };
    // Two bytes, shorter than a full note-on; the same buffer is passed to all four blocks.
    midi.addEvent (truncated, 2, 0);
    juce::AudioBuffer<float> out (1, 256);
    for (int b = 0; b < 4; ++b)
    {
        r.renderBlock (out, midi, KickParams(), EnvelopeSet());
        // Every block stays silent, so the message never started a kick.
        EXPECT_EQ (out.getMagnitude (0, 0, 256), 0.0f);
    }
}
