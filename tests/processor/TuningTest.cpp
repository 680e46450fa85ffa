// Tuning: the kick's resting note, and Pitch Offset moved so that it rests on a note.

#include "Tuning.h"
#include "BoomwrightProcessor.h"
#include "ParameterIDs.h"
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace processorTestSupport;

namespace
{
// 12 x log2 (50 / 440) + 69: where the default pitch curve comes to rest.
const float defaultRestingNote = 12.0f * std::log2 (50.0f / 440.0f) + 69.0f;

// Reads Pitch Offset as its raw parameter value, in the semitones the cases use: an offset of 12
// doubles the resting frequency, as AnOctaveUp takes 50 Hz to 100 Hz.
float pitchOffsetOf (BoomwrightProcessor& processor)
{
    return processor.readRawParameter (ParameterIDs::pitchOffset);
}

// One row of the resting-pitch table: a pitch curve and an offset, with the frequency and note
// expected from them, the note being 12 × log2 (hz / 440) + 69.
struct RestingCase
{
    const char* name;
    std::vector<CurvePoint> pitchPoints;
    float pitchOffset;
    float hz;
    float note;
};

// Lets a failing case print as its name instead of its raw fields.
void PrintTo (const RestingCase& c, std::ostream* os)
{
    *os << c.name;
}

class RestingPitch : public ::testing::TestWithParam<RestingCase>
{};
} // namespace

// The frequency tolerance is relative, a hundred-thousandth of the expected value, so a case
// expecting 0 Hz must match exactly; the note tolerance is absolute.
TEST_P (RestingPitch, IsTheLastPitchPointMovedByPitchOffset)
{
    const auto& c = GetParam();
    EnvelopeSet curves;
    curves.pitch.points = c.pitchPoints;
    KickParams params;
    params.pitchOffset = c.pitchOffset;

    EXPECT_NEAR (getRestingFrequency (curves, params), c.hz, c.hz * 1.0e-5f);
    EXPECT_NEAR (getRestingNote (curves, params), c.note, 1.0e-3f);
}

// Traced: LastPointNotLowest ends at 55 Hz, -12 halves it to 27.5 Hz, note 12 × (-4) + 69 = 21.
// BelowOneHertzCountsAsOne reports 0 Hz yet gives the note of 1 Hz, 69 - 12 × log2 (440) ≈
// -36.376. EmptyCurve rests at 50 Hz, so an offset of 7 gives note 31.35 + 7.
INSTANTIATE_TEST_SUITE_P (
    Tuning, RestingPitch,
    ::testing::Values (
        RestingCase { "DefaultCurve", makeDefaultPitchCurve().points, 0.0f, 50.0f, 31.34996f },
        RestingCase { "AnOctaveUp", makeDefaultPitchCurve().points, 12.0f, 100.0f, 43.34996f },
        RestingCase { "A440", { { 0.0f, 200.0f }, { 0.5f, 440.0f } }, 0.0f, 440.0f, 69.0f },
        // The point with the greatest time counts, whatever the curve does on the way.
        RestingCase {
            "LastPointNotLowest", { { 0.0f, 40.0f }, { 0.3f, 30.0f }, { 1.0f, 55.0f } }, -12.0f, 27.5f, 21.0f },
        RestingCase { "EmptyCurveCountsAs50Hz", {}, 7.0f, 50.0f * std::exp2 (7.0f / 12.0f), 38.34996f },
        RestingCase { "BelowOneHertzCountsAsOne", { { 0.0f, 100.0f }, { 1.0f, 0.0f } }, 0.0f, 0.0f, -36.3763f }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// Snapping moves the offset by the distance to the nearest whole note and records one undo step;
// the snapshot is taken again after flushAsyncUpdate so the last check runs on the curves that
// update published.
TEST (Tuning, SnapOnTheDefaultCurvesGoesDownToNote31)
{
    BoomwrightProcessor processor;
    const auto curves = processor.publishedEnvelopes.getEnvelopeSnapshot();
    EXPECT_NEAR (getRestingNote (*curves, processor.getKickParams()), defaultRestingNote, 1.0e-4f);

    processor.snapToNearestNote();
    EXPECT_NEAR (pitchOffsetOf (processor), -0.35f, 1.0e-5f) << "31 - 31.35, on the 0.01 step";
    EXPECT_EQ (processor.undoStack.size(), 1u);

    flushAsyncUpdate (processor);
    const auto tuned = processor.publishedEnvelopes.getEnvelopeSnapshot();
    EXPECT_NEAR (getRestingNote (*tuned, processor.getKickParams()), 31.0f, 0.01f);
}

// A 440 Hz last point rests on note 69, and -22.5 puts it exactly on 46.5, so ASSERT_EQ makes sure
// the halfway case is really tested; rounding up to 47 gives 47 - 69 = -22.
TEST (Tuning, SnapRoundsHalvesAwayFromZero)
{
    BoomwrightProcessor processor;
    EnvelopeSet curves;
    curves.pitch.points.back().v = 440.0f;
    processor.publishEnvelopes (std::move (curves));
    setParameter (processor, ParameterIDs::pitchOffset, -22.5f);
    flushAsyncUpdate (processor);
    const auto published = processor.publishedEnvelopes.getEnvelopeSnapshot();
    ASSERT_EQ (getRestingNote (*published, processor.getKickParams()), 46.5f);

    processor.snapToNearestNote();
    EXPECT_NEAR (pitchOffsetOf (processor), -22.0f, 1.0e-4f) << "up to note 47, not to the even 46";
}

struct TuneCase
{
    float startOffset;
    float target;
    float expectedOffset;
};

class TuneToNote : public ::testing::TestWithParam<TuneCase>
{};

// The offset is set and flushed before the change counter is read, so only tuneToNote could move
// it; the single undo step must hold the starting offset.
TEST_P (TuneToNote, MovesPitchOffsetWithinItsRange)
{
    const auto& c = GetParam();
    BoomwrightProcessor processor;
    setParameter (processor, ParameterIDs::pitchOffset, c.startOffset);
    flushAsyncUpdate (processor);
    const int counter = processor.changeCounter.load();

    processor.tuneToNote (c.target);
    EXPECT_NEAR (pitchOffsetOf (processor), c.expectedOffset, 1.0e-4f);
    EXPECT_EQ (processor.undoStack.size(), 1u);
    EXPECT_NEAR (processor.undoStack.back().pitchOffset, c.startOffset, 1.0e-4f);
    EXPECT_EQ (processor.changeCounter.load(), counter) << "the asynchronous update counts the change";
}

// Offsets are clamped to ±24: note 70 needs 38.65 and gets 24, note 0 needs -31.35 and gets -24.
INSTANTIATE_TEST_SUITE_P (Tuning, TuneToNote,
                          ::testing::Values (TuneCase { 0.0f, 36.0f, 4.65f }, // 36 - 31.35
                                             TuneCase { 5.0f, 36.0f, 4.65f }, // from wherever it stands
                                             TuneCase { 0.0f, 31.5f, 0.15f }, // fractions of a note
                                             TuneCase { 0.0f, 70.0f, 24.0f }, // range ends
                                             TuneCase { 0.0f, 0.0f, -24.0f }, TuneCase { 10.0f, 60.0f, 24.0f }));

// Reaching the resting note needs an offset of 0, yet an undo step is pushed anyway.
TEST (Tuning, TuningToTheNoteItRestsOnStillAddsAnUndoStep)
{
    BoomwrightProcessor processor;
    processor.tuneToNote (defaultRestingNote);
    EXPECT_EQ (processor.undoStack.size(), 1u);
    EXPECT_NEAR (pitchOffsetOf (processor), 0.0f, 1.0e-6f);
}

// setParameter leaves the undo stack empty, and each of NaN and ±infinity must leave both it and
// the offset of 2 unchanged.
TEST (Tuning, ANonFiniteNoteDoesNothing)
{
    BoomwrightProcessor processor;
    setParameter (processor, ParameterIDs::pitchOffset, 2.0f);
    for (float note : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                        -std::numeric_limits<float>::infinity() })
    {
        processor.tuneToNote (note);
        EXPECT_TRUE (processor.undoStack.empty());
        EXPECT_NEAR (pitchOffsetOf (processor), 2.0f, 1.0e-6f);
    }
}
