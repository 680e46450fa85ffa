/*
 * Checks what a freshly built processor reports and how it answers the audio framework: its
 * starting state, its fixed answers, its buses and accepted layouts, the factory, and which
 * parameter changes schedule curve work. Each test builds its own processor, so a parameter set in
 * one test never carries into another. Parameters are changed only through setParameter, the same
 * host-style path the other processor tests use.
 */
#include "BoomwrightProcessor.h"
#include "CurveExpectations.h"
#include "ParameterIDs.h"
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

using processorTestSupport::setParameter;

TEST (ProcessorFrame, NewProcessorStartsFromTheDefaults)
{
    BoomwrightProcessor processor;

    EXPECT_TRUE (processor.presetName.isEmpty());
    EXPECT_EQ (processor.changeCounter.load(), 0);
    EXPECT_TRUE (processor.undoStack.empty());
    EXPECT_TRUE (processor.redoStack.empty());
    // The processor must start with lastLength equal to the length parameter's default of 600.
    EXPECT_NEAR (processor.lastLength, 600.0f, 1.0e-3f);
    EXPECT_EQ (processor.lastLength, processor.getKickParams().length);
    // Before prepareToPlay, the processor rate is 44100, and the offline renderer below starts at
    // that rate too.
    EXPECT_EQ (processor.currentSampleRate, 44100.0);
    EXPECT_EQ (processor.currentClickName, "Built-in click");
    EXPECT_EQ (processor.audioEnvelopes, nullptr);
    EXPECT_TRUE (processor.guiMidi.isEmpty());

    const auto click = processor.getCurrentClick();
    ASSERT_NE (click, nullptr);
    // The current click is the built-in click object itself, not a copy, and it must hold samples.
    EXPECT_EQ (click, processor.builtInClick);
    EXPECT_GT (click->buffer.getNumSamples(), 0);

    // A snapshot is published at construction and matches a default EnvelopeSet. Its phase-lock
    // plan is empty, unlike the set from makeLockedSet.
    const auto snapshot = processor.publishedEnvelopes.getEnvelopeSnapshot();
    ASSERT_NE (snapshot, nullptr);
    const EnvelopeSet defaults;
    expectSameCurve (snapshot->pitch, defaults.pitch);
    expectSameCurve (snapshot->amp, defaults.amp);
    expectSameCurve (snapshot->clickAmp, defaults.clickAmp);
    expectSameCurve (snapshot->dist, defaults.dist);
    expectSameCurve (snapshot->harm, defaults.harm);
    EXPECT_TRUE (snapshot->phaseLockPlan.empty());

    // Construction schedules no curve work of its own.
    EXPECT_FALSE (processor.isUpdatePending());

    // The offline renderer starts at 44100 with a block size of 512, before any prepareToPlay.
    EXPECT_EQ (processor.offlineRenderer.getSampleRate(), 44100.0);
    EXPECT_EQ (processor.offlineRenderer.getBlockSize(), 512);
}

TEST (ProcessorFrame, FixedAnswersToTheFramework)
{
    BoomwrightProcessor processor;
    EXPECT_EQ (processor.getName(), "Thudmill");
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    // The one program has a name: a host's program list may not hold an unnamed entry.
    for (int index : { -1, 0, 1, 7 })
        EXPECT_EQ (processor.getProgramName (index), "Thudmill");

    // The tail length is fixed at 3 seconds and does not follow the length parameter: a 3000 ms
    // kick still reports 3.0.
    EXPECT_EQ (processor.getTailLengthSeconds(), 3.0);
    setParameter (processor, ParameterIDs::length, 3000.0f);
    EXPECT_EQ (processor.getTailLengthSeconds(), 3.0);
}

TEST (ProcessorFrame, OneStereoOutputBusNamedOutputAndNoInput)
{
    BoomwrightProcessor processor;
    // getBusCount(true) counts input buses: there are none, and exactly one output bus.
    EXPECT_EQ (processor.getBusCount (true), 0);
    ASSERT_EQ (processor.getBusCount (false), 1);
    auto* bus = processor.getBus (false, 0);
    EXPECT_EQ (bus->getName(), "Output");
    EXPECT_EQ (bus->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (bus->isEnabled());
}

TEST (ProcessorFrame, AcceptsOnlyMonoOrStereoOutput)
{
    BoomwrightProcessor processor;
    // Each row is a candidate output layout. A row with hasBus false adds no output bus at all,
    // and that layout is rejected.
    const struct
    {
        juce::AudioChannelSet set;
        bool hasBus;
        bool accepted;
    } cases[] = {
        { juce::AudioChannelSet::mono(), true, true },           { juce::AudioChannelSet::stereo(), true, true },
        { juce::AudioChannelSet::create5point1(), true, false }, { juce::AudioChannelSet::quadraphonic(), true, false },
        { juce::AudioChannelSet::disabled(), true, false },      { {}, false, false },
    };
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        if (c.hasBus)
            layout.outputBuses.add (c.set);
        EXPECT_EQ (processor.isBusesLayoutSupported (layout), c.accepted) << c.set.getDescription();
    }

    // Inputs are not looked at.
    juce::AudioProcessor::BusesLayout withInput;
    withInput.inputBuses.add (juce::AudioChannelSet::create5point1());
    withInput.outputBuses.add (juce::AudioChannelSet::mono());
    EXPECT_TRUE (processor.isBusesLayoutSupported (withInput));

    // An accepted layout takes effect, so mono gives one channel. A rejected 5.1 layout leaves the
    // mono layout in place, so the count stays at 1.
    EXPECT_TRUE (processor.setBusesLayout ({ {}, { juce::AudioChannelSet::mono() } }));
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 1);
    EXPECT_FALSE (processor.setBusesLayout ({ {}, { juce::AudioChannelSet::create5point1() } }));
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 1);
}

TEST (ProcessorFrame, FactoryMakesAnIndependentProcessorEachTime)
{
    std::unique_ptr<juce::AudioProcessor> a (createPluginFilter());
    std::unique_ptr<juce::AudioProcessor> b (createPluginFilter());
    // The casts check that the factory returns the processor type itself, not some other
    // AudioProcessor.
    auto* first = dynamic_cast<BoomwrightProcessor*> (a.get());
    auto* second = dynamic_cast<BoomwrightProcessor*> (b.get());
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    // Setting length on the first instance leaves the second at its 600 default, so parameter
    // state belongs to each instance.
    setParameter (*first, ParameterIDs::length, 2000.0f);
    EXPECT_NEAR (first->getKickParams().length, 2000.0f, 0.01f);
    EXPECT_NEAR (second->getKickParams().length, 600.0f, 1.0e-3f);
}

TEST (ProcessorFrame, ListensToTheFourCurveParametersOnly)
{
    const struct
    {
        const char* id;
        float value;
        bool schedules;
    } cases[] = {
        { ParameterIDs::length, 900.0f, true },  { ParameterIDs::pitchOffset, 3.0f, true },
        { ParameterIDs::oscHarm, 0.5f, true },   { ParameterIDs::distMix, 0.25f, true },
        { ParameterIDs::oscGain, -6.0f, false }, { ParameterIDs::eqShape, 4.0f, false },
        { ParameterIDs::keytrack, 1.0f, false },
    };
    for (const auto& c : cases)
    {
        BoomwrightProcessor processor;
        setParameter (processor, c.id, c.value);
        EXPECT_EQ (processor.isUpdatePending(), c.schedules) << c.id;
    }
}
