// Real-time rule: rendering with unchanged parameters allocates nothing; only a new Shape value
// designs (and allocates) new tone coefficients.

#include "AllocationCounter.h"
#include "RendererTestSupport.h"

#include <gtest/gtest.h>

using namespace rendererTestSupport;

namespace
{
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

EnvelopeSet longLockedCurves (double rate)
{
    EnvelopeSet set;
    set.pitch.points.clear();
    for (int i = 0; i < 150; ++i)
    {
        CurvePoint pt { i / 149.0f, 45.0f + 1000.0f * std::exp (-8.0f * i / 149.0f), 0.3f };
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
        for (auto& m : midi)
            m.ensureSize (1024);
    }

    void run (KickRenderer& r, const KickParams& p, const EnvelopeSet& curves, int blocks)
    {
        for (int b = 0; b < blocks; ++b)
            r.renderBlock (out, midi[(size_t) (b % 40 == 0 ? 1 : b % 40 == 13 ? 2 : b % 40 == 27 ? 3 : 0)], p, curves);
    }
};
} // namespace

// Opaque to the optimiser, so that no allocation below can be proven unused and left out.
void* volatile sink = nullptr;
void* (*volatile mallocFunction) (std::size_t) = std::malloc;

TEST (AllocationCounter, SeesNewMallocAndJuceBuffersOnlyWhileCounting)
{
    std::size_t afterNew, afterMalloc, afterVector, afterBuffer, afterOff;
    {
        AllocationCounter counter;
        void* p = ::operator new (16);
        sink = p;
        ::operator delete (p);
        afterNew = counter.count();

        p = mallocFunction (32);
        sink = p;
        std::free (p);
        afterMalloc = counter.count();

        std::vector<float> v (1000);
        sink = v.data();
        afterVector = counter.count();

        juce::AudioBuffer<float> buffer (2, 4096);
        sink = buffer.getWritePointer (1);
        afterBuffer = counter.count();
    }
    {
        std::vector<float> v (1000); // not counted: no counter alive
        sink = v.data();
    }
    {
        AllocationCounter outer;
        {
            AllocationCounter inner; // nested counters each see their own share
            sink = ::operator new (8);
            ::operator delete (sink);
            EXPECT_EQ (inner.count(), 1u);
        }
        sink = ::operator new (8);
        ::operator delete (sink);
        afterOff = outer.count();
    }
    EXPECT_EQ (afterNew, 1u);
#if defined(__GLIBC__)
    EXPECT_EQ (afterMalloc, 2u);
#endif
    EXPECT_GT (afterVector, afterMalloc);
    EXPECT_GT (afterBuffer, afterVector);
    EXPECT_EQ (afterOff, 2u);
}

struct AllocationCase
{
    const char* name;
    double rate;
    bool builtInClick;
    bool everything;
};

void PrintTo (const AllocationCase& c, std::ostream* os)
{
    *os << c.name << " at " << c.rate;
}

class RendererAllocations : public ::testing::TestWithParam<AllocationCase>
{};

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
}

INSTANTIATE_TEST_SUITE_P (Scenes, RendererAllocations,
                          ::testing::Values (AllocationCase { "defaults", 48000.0, true, false },
                                             AllocationCase { "everything", 48000.0, true, true },
                                             AllocationCase { "noise", 44100.0, false, true },
                                             AllocationCase { "everything", 96000.0, true, true }));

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
}

TEST (RendererAllocations, OnlyANewShapeValueDesignsNewToneCoefficients)
{
    KickRenderer r;
    r.prepare (48000.0, 512);
    auto p = everythingOn();
    const EnvelopeSet curves;
    Scene scene;

    auto allocationsFor = [&] (float shape)
    {
        p.eqShape = shape;
        AllocationCounter counter;
        scene.run (r, p, curves, 3);
        return counter.count();
    };

    EXPECT_GT (allocationsFor (0.3f), 0u); // first design
    EXPECT_EQ (allocationsFor (0.3f), 0u);
    EXPECT_EQ (allocationsFor (0.0f), 0u); // off: the design waits
    EXPECT_EQ (allocationsFor (0.3f), 0u); // back to the cached value: no new design
    EXPECT_GT (allocationsFor (0.4f), 0u); // a new value
    EXPECT_GT (allocationsFor (-0.4f), 0u);
    EXPECT_EQ (allocationsFor (-0.0005f), 0u);
    EXPECT_EQ (allocationsFor (-0.4f), 0u);
    EXPECT_GT (allocationsFor (-7.0f), 0u);
    EXPECT_EQ (allocationsFor (-1.0f), 0u); // -7 was clamped to -1: already designed
}
