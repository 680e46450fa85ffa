// INIT: every parameter, the curves, the click and the preset name back to where a new patch starts,
// as one undo step.

#include "AudioFileFixtures.h"
#include "BoomwrightProcessor.h"
#include "CurveExpectations.h"
#include "ParameterIDs.h"
#include "ProcessorTestSupport.h"
#include "ScratchFolder.h"
#include "StateKeys.h"

#include <gtest/gtest.h>

using namespace processorTestSupport;

namespace
{
// Compares against a default-constructed EnvelopeSet, so the expectation follows whatever defaults
// that type carries; the phase-lock plan is only required to be empty.
void expectDefaultCurves (const EnvelopeSet& curves)
{
    const EnvelopeSet defaults;
    expectSameCurve (curves.pitch, defaults.pitch);
    expectSameCurve (curves.amp, defaults.amp);
    expectSameCurve (curves.clickAmp, defaults.clickAmp);
    expectSameCurve (curves.dist, defaults.dist);
    expectSameCurve (curves.harm, defaults.harm);
    EXPECT_TRUE (curves.phaseLockPlan.empty());
}

// A patch far from INIT: every parameter moved, locked and reshaped curves, a user click, an
// imported kick's settings in the tree and a preset name.
class InitialPatch : public UserFolders
{
protected:
    void SetUp() override
    {
        UserFolders::SetUp();
        processor = std::make_unique<BoomwrightProcessor>();

        // Starts from a locked set and reshapes amp, harm and dist, so every curve and the lock
        // plan differ from the defaults that INIT must bring back.
        auto set = makeLockedSet();
        set.amp.points[1].t = 0.3f;
        set.harm = makeConstantCurve (0.6f);
        set.dist = makeConstantCurve (0.3f);
        processor->publishEnvelopes (std::move (set));

        // Each value is put on the far side of 0.5 from its normalised default, so no parameter
        // can already sit at its default: a default of 0.3 gets 0.7, and a default of 0.5 or 1.0
        // gets 0.2.
        for (auto* parameter : processor->getParameters())
            parameter->setValueNotifyingHost (parameter->getDefaultValue() < 0.5f ? 0.7f : 0.2f);
        // Runs the update the parameter changes scheduled, so the setup is settled before a test
        // reads the counter or the undo stack.
        flushAsyncUpdate (*processor);

        // A real file is written and loaded so the current click is a user click rather than
        // builtInClick, which INIT has to restore.
        const auto clickFile = testSupport::getScratchFolder().getChildFile ("user click.wav");
        audioFileFixtures::writeAudioFile (clickFile, 44100.0, { audioFileFixtures::testClick (800, 44100.0, 0.5f) });
        ASSERT_TRUE (processor->loadClickFile (clickFile));
        // importedTop must be removed by INIT, while importLP and importMode are expected to
        // survive it.
        processor->parameterTree.state.setProperty (StateKeys::importedTop, "/somewhere/kick.wav", nullptr);
        processor->parameterTree.state.setProperty (StateKeys::importLP, 450.0, nullptr);
        processor->parameterTree.state.setProperty (StateKeys::importMode, 1, nullptr);
        processor->presetName = "Someone's kick";
    }

    void TearDown() override
    {
        // The processor is released before the base fixture tears down, reversing the order of
        // SetUp.
        processor.reset();
        UserFolders::TearDown();
    }

    std::unique_ptr<BoomwrightProcessor> processor;
};
} // namespace

TEST_F (InitialPatch, EverythingGoesBackToItsDefault)
{
    // Read before the reset to show that resetToInit bumps the change counter.
    const int counter = processor->changeCounter.load();
    processor->resetToInit();

    // Normalised values are compared exactly; the name, cut to 40 characters, labels any failure.
    for (auto* parameter : processor->getParameters())
        EXPECT_EQ (parameter->getValue(), parameter->getDefaultValue()) << parameter->getName (40);
    EXPECT_EQ (processor->lastLength, 600.0f);
    expectDefaultCurves (*processor->publishedEnvelopes.getEnvelopeSnapshot());
    EXPECT_EQ (processor->getCurrentClick(), processor->builtInClick);
    EXPECT_EQ (processor->getClickName(), "Built-in click");
    EXPECT_TRUE (processor->presetName.isEmpty());
    EXPECT_GT (processor->changeCounter.load(), counter);
    // Exactly one entry: the setup leaves none, so resetToInit records a single step however many
    // parameters it changes.
    EXPECT_EQ (processor->undoStack.size(), 1u);

    const auto state = processor->parameterTree.state;
    // These keys must be gone, not just empty, hence hasProperty rather than a value check.
    for (const auto* key : { StateKeys::importedTop, StateKeys::clickSamplePath, StateKeys::clickData,
                             StateKeys::clickScale, StateKeys::clickName })
        EXPECT_FALSE (state.hasProperty (key)) << key;
    // What a kick was last imported with stays for a later one.
    EXPECT_EQ ((double) state[StateKeys::importLP], 450.0);
    EXPECT_EQ ((int) state[StateKeys::importMode], 1);

    // The Length change does not re-lay the default curves: lastLength was set first.
    flushAsyncUpdate (*processor);
    // After the flush the published curves must still equal the defaults.
    expectDefaultCurves (*processor->publishedEnvelopes.getEnvelopeSnapshot());
}

TEST_F (InitialPatch, UndoBringsBackTheCurvesLengthAndPitchOffsetOnly)
{
    // The snapshot holds length, pitch offset and curves; the click and two raw parameters are
    // saved separately to check what undo does and does not restore.
    const auto before = processor->makeSnapshot();
    const auto clickBefore = processor->getCurrentClick();
    const float harmonics = processor->readRawParameter (ParameterIDs::oscHarm);
    const float distMix = processor->readRawParameter (ParameterIDs::distMix);
    processor->resetToInit();
    flushAsyncUpdate (*processor);
    // Saved after the flush so it can be compared with the click after undo.
    const auto initialClick = processor->getCurrentClick();

    processor->undo();
    flushAsyncUpdate (*processor);

    const auto now = processor->makeSnapshot();
    EXPECT_NEAR (now.length, before.length, 0.01f);
    EXPECT_NEAR (now.pitchOffset, before.pitchOffset, 1.0e-4f);
    expectSameCurve (now.curves.pitch, before.curves.pitch);
    expectSameCurve (now.curves.amp, before.curves.amp);
    expectSameCurve (now.curves.harm, before.curves.harm);
    expectSameCurve (now.curves.dist, before.curves.dist);
    // Only the size of the lock plan is compared, not its entries.
    EXPECT_EQ (now.curves.phaseLockPlan.size(), before.curves.phaseLockPlan.size());

    // Harmonics and Dist Mix follow the restored curves' peaks; the rest stays at INIT.
    EXPECT_NEAR (processor->readRawParameter (ParameterIDs::oscHarm), harmonics, 1.0e-6f);
    EXPECT_NEAR (processor->readRawParameter (ParameterIDs::distMix), distMix, 1.0e-6f);
    // A sample of parameters that undo must leave at their INIT defaults.
    for (const auto* id : { ParameterIDs::velocity, ParameterIDs::oscGain, ParameterIDs::outGain })
    {
        auto* parameter = processor->parameterTree.getParameter (id);
        EXPECT_EQ (parameter->getValue(), parameter->getDefaultValue()) << id;
    }
    // Undo keeps the INIT click: it neither changes nor returns to the user click loaded in SetUp.
    EXPECT_EQ (processor->getCurrentClick(), initialClick);
    EXPECT_NE (processor->getCurrentClick(), clickBefore);
    EXPECT_TRUE (processor->presetName.isEmpty());
}
