// setParameterPlain: the system's own parameter changes, in the parameters' own units.

#include "BoomwrightProcessor.h"
#include "ParameterIDs.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
// What the host hears: parameter index and normalised value of every change.
struct HostSpy : juce::AudioProcessorListener
{
    // Each listener callback appends the parameter's index and normalised value in call order, so
    // the tests can count how many changes the host heard and check the first one.
    std::vector<std::pair<int, float>> changes;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        changes.emplace_back (index, value);
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
};

// One case: the plain value handed to setParameterPlain and the plain value expected back once the
// parameter has clamped or snapped it.
struct PlainCase
{
    const char* id;
    float value;
    float expected;
};

// Lets the test framework name a failing case by parameter id and value instead of dumping the
// struct's bytes.
void PrintTo (const PlainCase& c, std::ostream* os)
{
    *os << c.id << " := " << c.value;
}

class SetParameterPlain : public ::testing::TestWithParam<PlainCase>
{};
} // namespace

// Per case: the stored value must come back within 1e-4 of the expected one, the host must hear
// exactly one change, and only the watched ids may leave an update pending.
TEST_P (SetParameterPlain, SnapsToTheRangeAndTellsTheHost)
{
    const auto& c = GetParam();
    BoomwrightProcessor processor;
    HostSpy spy;
    processor.addListener (&spy);

    processor.setParameterPlain (c.id, c.value);

    EXPECT_NEAR (processor.readRawParameter (c.id), c.expected, 1.0e-4f);
    ASSERT_EQ (spy.changes.size(), 1u);
    auto* parameter = processor.parameterTree.getParameter (c.id);
    EXPECT_EQ (spy.changes[0].first, parameter->getParameterIndex());
    // getValue gives the parameter's normalised value, so the host is told the normalised form and
    // not the plain number passed in.
    EXPECT_FLOAT_EQ (spy.changes[0].second, parameter->getValue());
    const juce::StringArray watched { ParameterIDs::length, ParameterIDs::pitchOffset, ParameterIDs::oscHarm,
                                      ParameterIDs::distMix };
    // For the other ids this checks that no update is pending, not merely that nothing was
    // scheduled.
    EXPECT_EQ (processor.isUpdatePending(), watched.contains (c.id)) << "the watched parameters schedule the update";
    processor.removeListener (&spy);
}

// In range stays put (412.5), above the top clamps (5000 to 3000), below the bottom clamps (-60 to
// -48), and off-step values snap (2.6 to 3.0, 0.0137 to 0.01).
INSTANTIATE_TEST_SUITE_P (ParameterReading, SetParameterPlain,
                          ::testing::Values (PlainCase { ParameterIDs::length, 412.5f, 412.5f },
                                             PlainCase { ParameterIDs::length, 5000.0f, 3000.0f },
                                             PlainCase { ParameterIDs::pitchOffset, 0.0137f, 0.01f },
                                             PlainCase { ParameterIDs::outGain, -60.0f, -48.0f },
                                             PlainCase { ParameterIDs::keytrack, 1.0f, 1.0f },
                                             PlainCase { ParameterIDs::distType, 2.6f, 3.0f },
                                             PlainCase { ParameterIDs::clickHP, 150.0f, 150.0f }));

TEST (ParameterReading, AnUnknownIdOrANonFiniteValueDoesNothing)
{
    BoomwrightProcessor processor;
    HostSpy spy;
    processor.addListener (&spy);
    // Read before the calls and compared exactly afterwards, because a refused call must not write
    // anything, not even the same value.
    const float length = processor.readRawParameter (ParameterIDs::length);

    processor.setParameterPlain ("nonsense", 1.0f);
    processor.setParameterPlain ({}, 1.0f);
    for (float value : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity() })
        processor.setParameterPlain (ParameterIDs::length, value);

    EXPECT_TRUE (spy.changes.empty());
    EXPECT_EQ (processor.readRawParameter (ParameterIDs::length), length);
    processor.removeListener (&spy);
}
