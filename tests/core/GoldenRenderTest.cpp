// Golden renders: checksums of the exact output bits of short renders, taken from the renderer
// as it stood before its inner loops were restructured for speed. Any change of any output bit
// fails here. The checksums hold for this toolchain and C library (x86-64, glibc's sinf, tanhf,
// expf and powf); a deliberate change of the sound means taking them again, in a commit of its own.

#include "RenderChecksum.h"
#include "RendererTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

using namespace rendererTestSupport;

namespace
{
// A 150-point pitch curve with bends and every tenth point locked, a bent HARM curve and a DIST
// curve that rises and falls: every per-sample curve path of the voice and of the distortion.
EnvelopeSet bentCurves (double rate, float lengthMs)
{
    EnvelopeSet set;
    set.pitch.points.clear();
    for (int i = 0; i < 150; ++i)
    {
        // Times run evenly from 0 to 1. Values decay from 1145 to about 46.0 (45 + 1100·e^-7 ≈ 45
        // + 1.0), and curvature alternates 0.4 and -0.3.
        CurvePoint pt { i / 149.0f, 45.0f + 1100.0f * std::exp (-7.0f * i / 149.0f), i % 2 == 0 ? 0.4f : -0.3f };
        // Points 9, 19, ..., 149 are locked: 15 of them.
        pt.lock = (i % 10 == 9);
        pt.lp = 0.25f;
        set.pitch.points.push_back (pt);
    }
    // Called after the loop so it sees the finished pitch points. The plan depends on length in
    // seconds and on rate, so each case builds its own.
    set.pitch.computePhaseLockSegments (lengthMs / 1000.0f, rate, set.phaseLockPlan);
    set.harm.points = { { 0.0f, 1.0f, 0.5f }, { 0.3f, 0.4f, -0.6f }, { 1.0f, 0.0f, 0.0f } };
    set.dist.points = { { 0.0f, 0.2f, -0.7f }, { 0.1f, 1.0f, 0.3f }, { 0.6f, 0.5f, 0.0f }, { 1.0f, 0.0f, 0.0f } };
    set.clickAmp.points = { { 0.0f, 1.0f, 0.2f }, { 0.05f, 0.3f, 0.0f }, { 1.0f, 0.0f, 0.0f } };
    return set;
}

// HARM and DIST flat at their knobs, as the processor makes them from the default curves.
EnvelopeSet flatCurves()
{
    EnvelopeSet set;
    set.harm = makeConstantCurve (0.6f);
    set.dist = makeConstantCurve (0.8f);
    return set;
}

// The default pitch curve with two locked points.
EnvelopeSet lockedCurves (double rate, float lengthMs)
{
    EnvelopeSet set;
    // Relies on the default pitch curve's three points; points 1 and 2 are locked.
    set.pitch.points[1].lock = true;
    set.pitch.points[1].lp = 0.3f;
    set.pitch.points[2].lock = true;
    set.pitch.points[2].lp = 0.8f;
    set.pitch.computePhaseLockSegments (lengthMs / 1000.0f, rate, set.phaseLockPlan);
    set.harm = makeConstantCurve (0.5f);
    return set;
}

// Turns on keytracking and sets the harmonic, drive, click, distortion and EQ parameters. distType
// is the only argument, so the same setup is rendered through each distortion type the cases pick:
// 0 to 4, and 99.
KickParams everythingOn (int distType)
{
    KickParams p;
    p.keytrack = true;
    p.pitchOffset = -1.5f;
    p.velocity = 0.7f;
    p.oscH2 = 0.8f;
    p.oscH3 = 0.5f;
    p.oscH4 = 0.3f;
    p.oscDrive = 0.6f;
    p.oscGain = -1.5f;
    p.oscPhase = 0.25f;
    p.clickGain = 2.0f;
    p.clickHP = 200.0f;
    p.clickLP = 8000.0f;
    p.distType = distType;
    p.distAmt = 0.7f;
    p.distGain = -3.0f;
    p.distHP = 60.0f;
    p.distLP = 4000.0f;
    p.eqShape = 0.5f;
    p.outGain = -1.0f;
    return p;
}

// Selects which builder makeCurves uses.
enum class Curves
{
    defaults,
    bent,
    flat,
    locked
};

enum class Click
{
    none,
    builtIn,
    foreignRate // 3000 samples at 44.1 kHz, whatever the render rate
};

std::shared_ptr<ClickSample> makeGoldenClick (Click kind)
{
    if (kind == Click::builtIn)
        return makeBuiltInClick();
    if (kind == Click::foreignRate)
    {
        // A decaying sine, fixed sample for sample, so the checksums stay reproducible.
        std::vector<float> s (3000);
        for (size_t i = 0; i < s.size(); ++i)
            s[i] = std::sin (0.05f * (float) i) * std::exp (-0.002f * (float) i);
        // Declared at 44.1 kHz, so in the 48 kHz cases it differs from the render rate.
        return makeClick (s, 44100.0);
    }
    // Click::none leaves the renderer with no click sample.
    return nullptr;
}

// One render: rate, block size, total samples, parameters, curve and click choice, notes at sample
// positions, and the expected checksum.
struct GoldenCase
{
    std::string name;
    double rate;
    int blockSize;
    int total;
    KickParams params;
    Curves curves;
    Click click;
    std::vector<Note> notes;
    std::uint64_t expected;
};

void PrintTo (const GoldenCase& c, std::ostream* os)
{
    *os << c.name;
}

// Only the case's curves, rate and params.length are read.
EnvelopeSet makeCurves (const GoldenCase& c)
{
    switch (c.curves)
    {
        case Curves::bent:
            return bentCurves (c.rate, c.params.length);
        case Curves::flat:
            return flatCurves();
        case Curves::locked:
            return lockedCurves (c.rate, c.params.length);
        case Curves::defaults:
            break;
    }
    // Reached for Curves::defaults: a default-constructed set.
    return EnvelopeSet();
}

// p is taken by value, so each lambda edits only its own case's copy.
KickParams with (KickParams p, const std::function<void (KickParams&)>& change)
{
    change (p);
    return p;
}

// Fed to length and the band edges to exercise NaN parameters.
constexpr float nanValue = std::numeric_limits<float>::quiet_NaN();

// Two kicks, the second a retrigger inside a block while the first still sounds.
const std::vector<Note> twoKicks { { 0 }, { 9000, 40, 100 } };

// Retriggers at a block edge, inside a block, twice in one block, and nine in one block.
std::vector<Note> manyRetriggers()
{
    // A note braced with one field gives only its sample position. 4096 is the start of block 8 at
    // size 512, and 7000 and 7003 both fall in block 13 (6656–7167).
    std::vector<Note> notes { { 0 }, { 4096, 50, 90 }, { 7000 }, { 7003, 30, 64 }, { 7400, 36, 1 } };
    // Samples 12000 to 12024, all inside block 23 (11776–12287).
    for (int k = 0; k < 9; ++k)
        notes.push_back ({ 12000 + 3 * k, 36 + k, 100 });
    return notes;
}

std::vector<GoldenCase> goldenCases()
{
    std::vector<GoldenCase> cases {
        { "defaults",
          48000.0,
          512,
          33600,
          KickParams(),
          Curves::defaults,
          Click::builtIn,
          { { 0 } },
          0x694d6e13527d2c69ull },
        { "defaultsNoiseBurst",
          44100.0,
          100,
          20000,
          KickParams(),
          Curves::defaults,
          Click::none,
          { { 0 }, { 11000 } },
          0x03f7067069b1d286ull },
        { "softEverything", 48000.0, 512, 24000, everythingOn (1), Curves::bent, Click::builtIn, twoKicks,
          0x76bb9f1f02dc9029ull },
        { "hardEverything", 48000.0, 512, 24000, everythingOn (2), Curves::bent, Click::builtIn, twoKicks,
          0xd2a6dacd388675edull },
        { "tubeEverything", 48000.0, 512, 24000, everythingOn (3), Curves::bent, Click::builtIn, twoKicks,
          0x6f8b82b6ad5c2ff0ull },
        { "foldEverything", 48000.0, 512, 24000, everythingOn (4), Curves::bent, Click::builtIn, twoKicks,
          0x6622591583e2c224ull },
        { "toneOnlyPositiveShape", 48000.0, 333, 24000, everythingOn (0), Curves::bent, Click::builtIn, twoKicks,
          0x596b26f08ae5d7d8ull },
        { "negativeShapeHard",
          96000.0,
          333,
          40000,
          with (everythingOn (2), [] (KickParams& p) { p.eqShape = -0.8f; }),
          Curves::bent,
          Click::builtIn,
          { { 0 }, { 20000 } },
          0xe9fa1859206871adull },
        { "fullShapeTube44k", 44100.0, 64, 20000, with (everythingOn (3), [] (KickParams& p) { p.eqShape = 1.0f; }),
          Curves::flat, Click::builtIn, twoKicks, 0xb86dfe7c373fe561ull },
        { "distWithoutToneBandOpen", 48000.0, 100, 20000,
          with (everythingOn (1),
                [] (KickParams& p)
                {
                    // A shape just above zero with the band opened to 20 Hz–20 kHz.
                    p.eqShape = 0.0005f;
                    p.distHP = 20.0f;
                    p.distLP = 20000.0f;
                }),
          Curves::flat, Click::none, twoKicks, 0x022f553208bfff19ull },
        { "bandGainSilent",
          48000.0,
          512,
          12000,
          with (everythingOn (2), [] (KickParams& p) { p.distGain = -100.0f; }),
          Curves::bent,
          Click::builtIn,
          { { 0 } },
          0x6c0e327353dacba1ull },
        { "phaseLockedPitch",
          48000.0,
          100,
          30000,
          with (KickParams(), [] (KickParams& p) { p.oscH3 = 0.4f; }),
          Curves::locked,
          Click::none,
          { { 0 } },
          0x6c3ed5dcdf6226e5ull },
        { "manyRetriggers", 48000.0, 512, 20000, everythingOn (2), Curves::bent, Click::builtIn, manyRetriggers(),
          0x3de95ec71d18cf17ull },
        { "clickFromForeignRate", 48000.0, 333, 12000,
          with (everythingOn (4),
                [] (KickParams& p)
                {
                    p.clickPitch = 5.0f;
                    p.clickStart = 0.1f;
                    p.clickLength = 0.6f;
                }),
          Curves::bent, Click::foreignRate, twoKicks, 0xc2e2d3a6b7ea490eull },
        { "shortKickLongClick",
          44100.0,
          64,
          8000,
          with (everythingOn (1),
                [] (KickParams& p)
                {
                    p.length = 5.0f;
                    p.clickPitch = -12.0f;
                }),
          Curves::bent,
          Click::foreignRate,
          { { 0 }, { 5000 } },
          0xdf53ce7e98ee2cd0ull },
        { "nyquistHarmonics",
          44100.0,
          100,
          6000,
          with (everythingOn (2),
                [] (KickParams& p)
                {
                    p.pitchOffset = 30.0f;
                    p.oscH2 = 1.0f;
                    p.oscH4 = 1.0f;
                }),
          Curves::bent,
          Click::builtIn,
          { { 0 } },
          0xcaf3eb3ed061d347ull },
        { "lengthNaN",
          48000.0,
          512,
          6000,
          with (everythingOn (2), [] (KickParams& p) { p.length = nanValue; }),
          Curves::bent,
          Click::builtIn,
          { { 0 } },
          0xb242e29a49e50221ull },
        { "bandEdgesNaNAndTypeOutOfRange",
          48000.0,
          100,
          6000,
          with (everythingOn (99),
                [] (KickParams& p)
                {
                    p.distHP = nanValue;
                    p.distLP = nanValue;
                }),
          Curves::bent,
          Click::builtIn,
          { { 0 } },
          0x2a3268ab8ea39cc4ull },
        { "shapeHugeDriveFull",
          48000.0,
          64,
          6000,
          with (everythingOn (1),
                [] (KickParams& p)
                {
                    // A shape of 1e9 pushes that parameter far out of range.
                    p.eqShape = 1.0e9f;
                    p.oscDrive = 1.0f;
                }),
          Curves::bent,
          Click::builtIn,
          { { 0 } },
          0xb849eb34c6caf59bull },
    };

    // Every block size at every rate, with everything on.
    struct Sweep
    {
        double rate;
        int blockSize;
        std::uint64_t expected;
    };
    // Where two block sizes at one rate carry the same checksum, their output must be identical
    // bit for bit.
    for (const auto& s :
         { Sweep { 44100.0, 64, 0x6aa89ac66cab150full }, Sweep { 44100.0, 100, 0x76abaa2ede9aac69ull },
           Sweep { 44100.0, 333, 0x50c073652a7717f0ull }, Sweep { 44100.0, 512, 0x50c073652a7717f0ull },
           Sweep { 48000.0, 64, 0xc6ceca19c205a5bcull }, Sweep { 48000.0, 100, 0xc6ceca19c205a5bcull },
           Sweep { 48000.0, 333, 0x5d493bcb7cb3c8c7ull }, Sweep { 48000.0, 512, 0x5d493bcb7cb3c8c7ull },
           Sweep { 96000.0, 64, 0xacf56f950217541full }, Sweep { 96000.0, 100, 0xacf56f950217541full },
           Sweep { 96000.0, 333, 0x17b5b60612341e81ull }, Sweep { 96000.0, 512, 0x17b5b60612341e81ull } })
        cases.push_back ({ "hard" + std::to_string ((int) s.rate) + "Block" + std::to_string (s.blockSize),
                           s.rate,
                           s.blockSize,
                           (int) (0.3 * s.rate),
                           everythingOn (2),
                           Curves::bent,
                           Click::builtIn,
                           { { 0 }, { (int) (0.2 * s.rate) + 7 } },
                           s.expected });

    return cases;
}

std::vector<float> renderGolden (const GoldenCase& c)
{
    // A new renderer for each case, so no state carries between cases.
    KickRenderer r;
    r.prepare (c.rate, c.blockSize);
    r.setClickSample (makeGoldenClick (c.click));
    return render (r, c.params, makeCurves (c), c.total, c.blockSize, c.notes);
}

class GoldenRender : public ::testing::TestWithParam<GoldenCase>
{};

TEST_P (GoldenRender, EveryOutputBitMatchesTheReferenceRender)
{
    const auto& c = GetParam();
    const auto out = renderGolden (c);
    // The length is checked first, so the checksum compares complete renders only.
    ASSERT_EQ ((int) out.size(), c.total);
    // A silent output fails here even before its checksum is compared.
    EXPECT_GT (peak (out, 0, c.total), 0.01f) << "the render sounds";
    EXPECT_EQ (checksumText (checksumOf (out)), checksumText (c.expected));
}

INSTANTIATE_TEST_SUITE_P (Cases, GoldenRender, ::testing::ValuesIn (goldenCases()),
                          [] (const auto& testInfo) { return testInfo.param.name; });

//==============================================================================
// The offline render of one kick: a reset renderer, one note-on at sample 0, Length + 50 ms plus
// the delay line, in 512-sample chunks.
struct OfflineCase
{
    std::string name;
    double rate;
    KickParams params;
    Curves curves;
    std::uint64_t expected;
};

void PrintTo (const OfflineCase& c, std::ostream* os)
{
    *os << c.name;
}

class GoldenOfflineKick : public ::testing::TestWithParam<OfflineCase>
{};

TEST_P (GoldenOfflineKick, EveryOutputBitMatchesTheReferenceRender)
{
    const auto& c = GetParam();
    KickRenderer r;
    r.prepare (c.rate, 512);
    r.setClickSample (makeBuiltInClick());
    // makeCurves reads only rate, params and curves from this case; the other fields are left
    // empty or zero.
    const auto curves = makeCurves ({ c.name, c.rate, 512, 0, c.params, c.curves, Click::builtIn, {}, 0 });

    // Seconds of kick plus 50 ms, plus the declick length. For everything3s96k: (3.0 + 0.05) ·
    // 96000 = 292800 samples, plus the declick length.
    const int total = (int) ((c.params.length * 0.001 + 0.05) * c.rate) + r.getDeclickLength();
    std::vector<float> buffer ((size_t) total, 0.0f);
    juce::MidiBuffer firstChunk;
    addNoteOn (firstChunk, 0);
    const juce::MidiBuffer empty;

    // Reset before the first chunk, with the note-on only in that chunk.
    r.reset();
    for (int pos = 0; pos < total; pos += 512)
    {
        float* channel = buffer.data() + pos;
        // A one-channel view over the vector's own memory, so the renderer writes straight into
        // buffer. The last chunk is cut to total - pos.
        juce::AudioBuffer<float> view (&channel, 1, std::min (512, total - pos));
        r.renderBlock (view, pos == 0 ? firstChunk : empty, c.params, curves);
    }

    EXPECT_GT (peak (buffer, 0, total), 0.01f) << "the render sounds";
    EXPECT_EQ (checksumText (checksumOf (buffer)), checksumText (c.expected));
}

INSTANTIATE_TEST_SUITE_P (
    Cases, GoldenOfflineKick,
    ::testing::Values (OfflineCase { "defaults44k", 44100.0, KickParams(), Curves::defaults, 0x53712a275c380206ull },
                       OfflineCase { "everything3s96k", 96000.0,
                                     with (everythingOn (2), [] (KickParams& p) { p.length = 3000.0f; }), Curves::bent,
                                     0x35d2ee7ec3e67ff1ull }),
    [] (const auto& testInfo) { return testInfo.param.name; });
} // namespace
