// Real-time rule: rendering allocates and frees nothing, also while Shape moves.

#include "AllocationCounter.h"
#include "RendererTestSupport.h"

#include <gtest/gtest.h>

using namespace rendererTestSupport;

namespace
{
// Starts from default parameters and sets the harmonic, drive, click-filter, distortion and Shape
// fields, so the counted renders run with these stages switched on as well as with the defaults.
KickParams everythingOn()
{
    KickParams p;
    p.oscH2 = 0.8f;
    p.oscH3 = 0.5f;
    p.oscH4 = 0.3f;
    p.oscDrive = 0.6f;
    p.clickHP = 200.0f;
    p.clickLP = 8000.0f;
    p.distType = 2;
    p.distAmt = 0.7f;
    p.distHP = 60.0f;
    p.distLP = 4000.0f;
    p.eqShape = 0.5f;
    p.velocity = 0.7f;
    return p;
}

// Builds a 150-point pitch curve that falls from 1045 at i = 0 to about 45.3 at i = 149, computes
// its phase-lock plan and adds constant harm and default dist curves. Callers build it before any
// AllocationCounter exists, so whatever these steps allocate is never counted.
EnvelopeSet longLockedCurves (double rate)
{
    EnvelopeSet set;
    set.pitch.points.clear();
    for (int i = 0; i < 150; ++i)
    {
        CurvePoint pt { i / 149.0f, 45.0f + 1000.0f * std::exp (-8.0f * i / 149.0f), 0.3f };
        // i % 15 == 7 locks indices 7, 22, ..., 142, which is ten locked points spread along the
        // curve.
        pt.lock = (i % 15 == 7);
        pt.lp = 0.25f;
        set.pitch.points.push_back (pt);
    }
    set.pitch.computePhaseLockSegments (0.6f, rate, set.phaseLockPlan);
    set.harm = makeConstantCurve (0.6f);
    set.dist = makeDefaultAmpCurve();
    return set;
}

// Renders blocks from MIDI buffers built beforehand, so that only the renderer can allocate.
struct Scene
{
    // Buffer 0 stays empty; buffer 1 holds a note-on at 0, buffer 2 one at 300; buffer 3 holds
    // note-ons at 17 and 200 (note 40, velocity 60), one at 9999, which lies past the end of a
    // 512-sample block, and a note-off at 400.
    std::vector<juce::MidiBuffer> midi;
    juce::AudioBuffer<float> out { 2, 512 };

    Scene()
    {
        midi.resize (4);
        addNoteOn (midi[1], 0);
        addNoteOn (midi[2], 300);
        addNoteOn (midi[3], 17);
        addNoteOn (midi[3], 200, 40, 60);
        addNoteOn (midi[3], 9999);
        midi[3].addEvent (juce::MidiMessage::noteOff (1, 36), 400);
        // Reserves room in each buffer ahead of time, while nothing is counting yet.
        for (auto& m : midi)
            m.ensureSize (1024);
    }

    // The buffer is chosen by b % 40: 0 gives buffer 1, 13 buffer 2, 27 buffer 3, and anything
    // else the empty buffer 0. A 400-block run therefore starts notes ten times in each of the
    // three patterns, while a 2-block warm-up plays one note at sample 0 followed by an empty
    // block.
    void run (KickRenderer& r, const KickParams& p, const EnvelopeSet& curves, int blocks)
    {
        for (int b = 0; b < blocks; ++b)
            r.renderBlock (out, midi[(size_t) (b % 40 == 0 ? 1 : b % 40 == 13 ? 2 : b % 40 == 27 ? 3 : 0)], p, curves);
    }
};
} // namespace

// Opaque to the optimiser, so that no allocation below can be proven unused and left out.
void* volatile sink = nullptr;
// Calls go through volatile function pointers, so the compiler cannot see which function runs and
// cannot drop the malloc, realloc and free pairs below.
void* (*volatile mallocFunction) (std::size_t) = std::malloc;
void* (*volatile reallocFunction) (void*, std::size_t) = std::realloc;
void (*volatile freeFunction) (void*) = std::free;

// Holds both counts in one value, so a single EXPECT_EQ compares them together and PrintTo shows
// both numbers when the check fails.
struct Tally
{
    std::size_t allocations;
    std::size_t frees;

    bool operator== (const Tally& other) const { return allocations == other.allocations && frees == other.frees; }
};

static void PrintTo (const Tally& t, std::ostream* os)
{
    *os << t.allocations << " allocations, " << t.frees << " frees";
}

TEST (AllocationCounter, SeesEveryAllocationAndFreeOnlyWhileCounting)
{
    struct alignas (64) Aligned
    {
        float x[16];
    };

    AllocationCounter counter;
    // Reads both of the counter's totals at the same moment, giving one comparable value.
    const auto tally = [&counter] { return Tally { counter.count(), counter.frees() }; };

    void* p = ::operator new (16);
    sink = p;
    EXPECT_EQ (tally(), (Tally { 1, 0 }));
    ::operator delete (p);
    EXPECT_EQ (tally(), (Tally { 1, 1 }));

    // The 64-byte alignment makes new and delete use the over-aligned operator overloads, which
    // must be counted too, bringing the tally to 2 and 2.
    auto* aligned = new Aligned();
    sink = aligned;
    delete aligned;
    EXPECT_EQ (tally(), (Tally { 2, 2 }));

    ::operator delete (nullptr);
    // Like operator delete on nullptr, free on nullptr must leave the tally unchanged.
    freeFunction (nullptr);
    EXPECT_EQ (tally(), (Tally { 2, 2 })) << "freeing nothing is not a free";

#if defined(__GLIBC__)
    // These checks of the C allocation functions run only when the library is glibc.
    p = mallocFunction (32);
    sink = p;
    EXPECT_EQ (tally(), (Tally { 3, 2 }));
    p = reallocFunction (p, 1 << 16); // a block that moves: a new one, the old one freed
    sink = p;
    EXPECT_EQ (tally(), (Tally { 4, 3 }));
    freeFunction (p);
    EXPECT_EQ (tally(), (Tally { 4, 4 }));

    p = reallocFunction (nullptr, 8); // a plain allocation
    sink = p;
    EXPECT_EQ (tally(), (Tally { 5, 4 }));
    freeFunction (p);

    p = nullptr;
    // posix_memalign counts as one allocation; with the frees at 355 and 360 both totals reach 6.
    ASSERT_EQ (posix_memalign (&p, 64, 100), 0);
    sink = p;
    freeFunction (p);
    EXPECT_EQ (tally(), (Tally { 6, 6 }));
#endif

    // A vector and an AudioBuffer may each allocate more than once, so only a lower bound of two
    // allocations is checked, followed by frees equal to allocations.
    const auto beforeBuffers = tally();
    {
        std::vector<float> v (1000);
        sink = v.data();
        juce::AudioBuffer<float> buffer (2, 4096);
        sink = buffer.getWritePointer (1);
        EXPECT_GE (tally().allocations, beforeBuffers.allocations + 2);
    }
    EXPECT_EQ (tally().frees - beforeBuffers.frees, tally().allocations - beforeBuffers.allocations)
        << "the vector and the buffer freed what they allocated";
}

// A counter sees only what happens while it is alive. The outer counter's 2 shows that the
// allocation made inside the inner counter is seen by both counters.
TEST (AllocationCounter, CountsNothingOutsideACounterAndNestsCounters)
{
    {
        std::vector<float> v (1000); // not counted: no counter alive
        sink = v.data();
    }
    AllocationCounter outer;
    {
        AllocationCounter inner; // nested counters each see their own share
        sink = ::operator new (8);
        ::operator delete (sink);
        EXPECT_EQ (inner.count(), 1u);
        EXPECT_EQ (inner.frees(), 1u);
    }
    sink = ::operator new (8);
    ::operator delete (sink);
    EXPECT_EQ (outer.count(), 2u);
    EXPECT_EQ (outer.frees(), 2u);
}

// One renderer setup: the sample rate, whether the built-in click is installed (otherwise a null
// click is set) and whether everythingOn and longLockedCurves replace the defaults.
struct AllocationCase
{
    const char* name;
    double rate;
    bool builtInClick;
    bool everything;
};

static void PrintTo (const AllocationCase& c, std::ostream* os)
{
    *os << c.name << " at " << c.rate;
}

class RendererAllocations : public ::testing::TestWithParam<AllocationCase>
{};

// Two blocks run before counting starts; then 440 counted blocks follow, with the same click
// handed over again in between, and not one allocation or free may occur.
TEST_P (RendererAllocations, RenderingWithUnchangedParametersAllocatesNothing)
{
    const auto c = GetParam();
    KickRenderer r;
    r.prepare (c.rate, 512);
    auto click = c.builtInClick ? makeBuiltInClick() : nullptr;
    r.setClickSample (click);
    const auto p = c.everything ? everythingOn() : KickParams();
    const auto curves = c.everything ? longLockedCurves (c.rate) : EnvelopeSet();
    Scene scene;
    scene.run (r, p, curves, 2); // the first block designs the tone filter for the Shape value

    AllocationCounter counter;
    scene.run (r, p, curves, 400);
    r.setClickSample (click); // the processor hands over the same click every block
    scene.run (r, p, curves, 40);
    EXPECT_EQ (counter.count(), 0u);
    EXPECT_EQ (counter.frees(), 0u);
}

INSTANTIATE_TEST_SUITE_P (Scenes, RendererAllocations,
                          ::testing::Values (AllocationCase { "defaults", 48000.0, true, false },
                                             AllocationCase { "everything", 48000.0, true, true },
                                             AllocationCase { "noise", 44100.0, false, true },
                                             AllocationCase { "everything", 96000.0, true, true }));

// The renderer is prepared for 64 samples, but Scene renders 512-sample blocks, so blocks eight
// times larger than the prepared size must not allocate either.
TEST (RendererAllocations, OversizedBlocksAllocateNothingEither)
{
    KickRenderer r;
    r.prepare (48000.0, 64);
    r.setClickSample (makeBuiltInClick());
    const auto p = everythingOn();
    const auto curves = longLockedCurves (48000.0);
    Scene scene;
    scene.run (r, p, curves, 2);
    AllocationCounter counter;
    scene.run (r, p, curves, 100);
    EXPECT_EQ (counter.count(), 0u);
    EXPECT_EQ (counter.frees(), 0u);
}

// After a warm-up at Shape 0.3, the counted part repeats values, changes sign, goes just below
// zero and far outside ±1, and then sets a new value on every one of 300 blocks. Every filter
// redesign must write its coefficients without allocating.
TEST (RendererAllocations, ShapeChangesWriteTheCoefficientsInPlace)
{
    KickRenderer r;
    r.prepare (48000.0, 512);
    auto p = everythingOn();
    const EnvelopeSet curves;
    Scene scene;

    // The first design after prepare turns JUCE's first-order default filter into a biquad,
    // which resizes the filter's state once.
    p.eqShape = 0.3f;
    scene.run (r, p, curves, 2);

    AllocationCounter counter;
    for (float shape : { 0.3f, 0.0f, 0.3f, 0.4f, -0.4f, -0.0005f, -0.4f, -7.0f, -1.0f, 1.0f, 0.05f })
    {
        p.eqShape = shape;
        scene.run (r, p, curves, 3);
    }
    for (int i = 0; i < 300; ++i) // automation: a new value every block
    {
        p.eqShape = std::sin (0.05f * (float) i);
        scene.run (r, p, curves, 1);
    }
    EXPECT_EQ (counter.count(), 0u);
    EXPECT_EQ (counter.frees(), 0u);
}
