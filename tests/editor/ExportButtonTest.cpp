// The EXPORT button: saving the kick to a chosen file, and dragging it out.

#include "BoomwrightEditorTestSupport.h"
#include "ParameterIDs.h"
#include "SpecialFolders.h"

#include <gtest/gtest.h>

using namespace editorTestSupport;

namespace
{
// Each test starts and ends with no temp render folder and no Kick.wav on the desktop, so file
// counts and contents belong to that test alone.
class Export : public WindowFixture
{
protected:
    // Leftovers go first so counts start at zero. The desktop folder is created so a save has
    // somewhere to go. The processor is prepared at 48 kHz before the window opens, because the
    // exported WAV is expected to carry that rate.
    void SetUp() override
    {
        WindowFixture::SetUp();
        tempFolder().deleteRecursively();
        target().deleteFile();
        ASSERT_TRUE (target().getParentDirectory().createDirectory());
        processor.prepareToPlay (48000.0, 512);
        openWindow();
    }

    // The rendered temp files and the saved kick are removed before the base teardown, so nothing
    // stays behind for the next test.
    void TearDown() override
    {
        tempFolder().deleteRecursively();
        target().deleteFile();
        WindowFixture::TearDown();
    }

    static juce::File tempFolder() { return getTempFolder().getChildFile ("Thudmill"); }
    static juce::File target() { return getDesktopFolder().getChildFile ("Kick.wav"); }

    // Counts plain files only; a subfolder inside the temp folder would not be counted.
    static int tempFiles() { return tempFolder().getNumberOfChildFiles (juce::File::findFiles); }

    // A mouse event on the button, pressed at (10, 10) and now at (10 + dx, 10).
    juce::MouseEvent mouseAt (int dx)
    {
        auto& button = editor->exportButton;
        const auto now = juce::Time::getCurrentTime();
        // The last flag marks the event as dragged only when the pointer moved. The button is both
        // event and originating component, so the positions are in its own coordinates.
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 10.0f + (float) dx, 10.0f },
                                 juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &button, &button,
                                 now, { 10.0f, 10.0f }, now, 1, dx != 0);
    }
};
} // namespace

TEST_F (Export, SavesTheKickAsAMonoFloatWavAtTheSessionRate)
{
    // 250 ms plus the 50 ms tail gives 0.3 s, which is 0.3 × 48000 = 14400 samples in the file.
    setParameter (ParameterIDs::length, 250.0f);
    editor->exportButton.saveKickTo (target());

    juce::WavAudioFormat wav;
    // The reader takes ownership of the stream; null means the file is missing or not a readable
    // WAV.
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::FileInputStream (target()), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->bitsPerSample, 32u);
    EXPECT_TRUE (reader->usesFloatingPointData);
    EXPECT_EQ (reader->numChannels, 1u);
    EXPECT_EQ (reader->sampleRate, 48000.0);
    // The Length plus 50 ms.
    const double seconds = processor.getKickParams().length * 0.001 + 0.05;
    EXPECT_NEAR (seconds, 0.3, 1.0e-6);
    EXPECT_EQ (reader->lengthInSamples, (juce::int64) (seconds * 48000.0));

    // It is the kick exactly, its peak above full scale included.
    juce::AudioBuffer<float> saved (1, (int) reader->lengthInSamples);
    // Reads the file's single channel into the buffer's one channel; the right-channel slot is not
    // used.
    ASSERT_TRUE (reader->read (&saved, 0, saved.getNumSamples(), 0, true, false));
    juce::AudioBuffer<float> kick;
    // Renders the kick again from the current parameters; 32-bit float storage means the file must
    // match it bit for bit.
    processor.renderKick (kick, 1.0f);
    ASSERT_EQ (kick.getNumSamples(), saved.getNumSamples());
    for (int i = 0; i < kick.getNumSamples(); ++i)
        ASSERT_EQ (saved.getSample (0, i), kick.getSample (0, i)) << i;
    // 4800 samples is the first 0.1 s. A magnitude above 1.0 there shows the export neither
    // clipped the kick nor scaled it down to full scale.
    EXPECT_GT (saved.getMagnitude (0, 0, 4800), 1.0f);

    // The temporary file stays where it is.
    EXPECT_EQ (tempFiles(), 1);
}

TEST_F (Export, ReplacesAnExistingFile)
{
    // Thirteen bytes of text; a WAV of the kick is far larger, so the size check shows the file
    // was overwritten.
    ASSERT_TRUE (target().replaceWithText ("an older file"));
    editor->exportButton.saveKickTo (target());
    EXPECT_GT (target().getSize(), 1000);
    EXPECT_NE (target().loadFileAsString(), "an older file");
}

TEST_F (Export, ACancelledDialogWritesNothing)
{
    // With an empty File, saveKickTo must return before rendering, so the temp folder is never
    // created.
    editor->exportButton.saveKickTo (juce::File());
    EXPECT_FALSE (tempFolder().exists()) << "not even the temporary file";
}

TEST_F (Export, AFailedExportChangesNothing)
{
    // A file where the temporary folder should be: the kick cannot be written.
    ASSERT_TRUE (tempFolder().replaceWithText ("in the way"));
    ASSERT_TRUE (target().replaceWithText ("the user's file"));

    // Writing into the temp folder fails first, so the target must keep the user's contents and
    // the blocking file must be left as it was.
    editor->exportButton.saveKickTo (target());
    EXPECT_EQ (target().loadFileAsString(), "the user's file");
    EXPECT_EQ (tempFolder().loadFileAsString(), "in the way");
}

TEST_F (Export, ADragOfMoreThanSevenPixelsRendersOneFileAndIsNoClick)
{
    auto& button = editor->exportButton;

    // 7 px from the press point is still below the threshold: no drag starts and nothing is
    // rendered.
    button.mouseDrag (mouseAt (7));
    EXPECT_FALSE (button.dragging);
    EXPECT_FALSE (tempFolder().exists());

    // 8 px starts the drag and renders exactly one temp file for it.
    button.mouseDrag (mouseAt (8));
    EXPECT_TRUE (button.dragging);
    EXPECT_EQ (tempFiles(), 1);

    // Further movement of the same press renders nothing more.
    button.mouseDrag (mouseAt (30));
    EXPECT_EQ (tempFiles(), 1);

    // Releasing ends the drag and must not count as a click: no chooser opens and the button is
    // back in its normal state.
    button.mouseUp (mouseAt (30));
    EXPECT_FALSE (button.dragging);
    EXPECT_EQ (button.chooser, nullptr) << "no save dialog after a drag";
    EXPECT_EQ (button.getState(), juce::Button::buttonNormal);
}

TEST_F (Export, AReleaseOutsideTheButtonOpensNoDialog)
{
    auto& button = editor->exportButton;
    // Released 200 px right of the press point, outside the button: nothing is rendered and no
    // chooser opens.
    button.mouseUp (mouseAt (200));
    EXPECT_EQ (button.chooser, nullptr);
    EXPECT_FALSE (tempFolder().exists());
}
