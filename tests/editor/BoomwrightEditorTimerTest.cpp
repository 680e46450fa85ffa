// The window's timer: a new preview only when something changed, and the developer hooks.

#include "BoomwrightEditorTestSupport.h"
#include "ParameterIDs.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

using namespace editorTestSupport;

namespace
{
// Adds a manual tick to the WindowFixture.
class WindowTimer : public WindowFixture
{
protected:
    void tick (int count = 1)
    {
        for (int i = 0; i < count; ++i)
            editor->timerCallback();
    }
};
} // namespace

TEST_F (WindowTimer, RendersAgainOnlyWhenTheChangeCounterMoved)
{
    auto& window = openWindow();
    // An empty preview makes any new render visible as a sample count above 0.
    window.previewBuffer.setSize (1, 0);
    tick (3);
    EXPECT_EQ (window.previewBuffer.getNumSamples(), 0) << "nothing changed since construction";

    // A change made elsewhere, with the knob texts out of step.
    window.outGainKnob.valueLabel.setText ("stale", juce::dontSendNotification);
    setParameter (ParameterIDs::length, 1000.0f);
    tick();
    // 1000 ms plus 50 ms is 1.05 s, which is 46305 samples at 44.1 kHz.
    const double seconds = processor.getKickParams().length * 0.001 + 0.05;
    EXPECT_EQ (window.previewBuffer.getNumSamples(), (int) (seconds * 44100.0));
    EXPECT_EQ (window.lastSeenChangeCount, processor.changeCounter.load());
    EXPECT_EQ (window.outGainKnob.valueLabel.getText(), "-2.0 dB");
    EXPECT_FLOAT_EQ (window.envelopeEditor.waveformSeconds, 1.0f);

    window.previewBuffer.setSize (1, 0);
    tick();
    EXPECT_EQ (window.previewBuffer.getNumSamples(), 0);

    // Bumping the counter by hand, with no parameter change, is enough to cause a new render.
    ++processor.changeCounter;
    tick();
    EXPECT_GT (window.previewBuffer.getNumSamples(), 0);
}

TEST_F (WindowTimer, TabHookSelectsItsTabOnTheSecondTick)
{
    const struct
    {
        const char* value;
        int index;
    } table[] = {
        { "amp", 1 }, { "CLICK", 2 }, { "Dist", 3 }, { "harm", 4 }, { "pitch", 0 }, { "bass", 0 }, { "", 0 }
    };
    for (const auto& row : table)
    {
        ScopedEnvironment tab ("THUDMILL_TAB", row.value);
        auto& window = openWindow();
        // The first tick does not apply the hook; the second one does.
        tick();
        EXPECT_EQ (window.envelopeEditor.envelopeIndex, 0) << row.value;
        tick();
        EXPECT_EQ (window.envelopeEditor.envelopeIndex, row.index) << row.value;
        EXPECT_TRUE (window.tabButtons[(size_t) row.index].first->getToggleState()) << row.value;

        // Once per window: a later choice of the user stays.
        window.selectTab (0);
        tick (5);
        EXPECT_EQ (window.envelopeEditor.envelopeIndex, 0) << row.value;
        // Each row needs a new window, because the hook runs only once per window.
        editor.reset();
    }
}

TEST_F (WindowTimer, ScreenshotHookWritesThePngOnTheTwentiethTick)
{
    const auto png = testSupport::getScratchFolder().getChildFile ("window.png");
    // An old file proves two things: nothing is written before tick 20, and the screenshot
    // replaces the file rather than appending to it.
    ASSERT_TRUE (png.replaceWithText ("an older file, replaced rather than appended to"));
    ScopedEnvironment screenshot ("THUDMILL_SCREENSHOT", png.getFullPathName());
    ScopedEnvironment tab ("THUDMILL_TAB", "harm");

    openWindow();
    tick (19);
    EXPECT_EQ (png.loadFileAsString(), "an older file, replaced rather than appended to");
    tick();

    const auto image = juce::ImageFileFormat::loadFrom (png);
    ASSERT_TRUE (image.isValid());
    // The image is twice the 980 × 724 window.
    EXPECT_EQ (image.getWidth(), 1960);
    EXPECT_EQ (image.getHeight(), 1448);
    // Both pixels carry the same colour, one inside PLAY and one on the HARM underline. This shows
    // the tab hook ran before the shot.
    EXPECT_EQ (image.getPixelAt (1504, 44), juce::Colour (0xff4cc4a6)) << "PLAY";
    EXPECT_EQ (image.getPixelAt (560, 159), juce::Colour (0xff4cc4a6)) << "the HARM tab's underline";

    // Only once.
    ASSERT_TRUE (png.deleteFile());
    // Forty more ticks write nothing, so the screenshot is taken once per window.
    tick (40);
    EXPECT_FALSE (png.exists());
    png.deleteFile();
}

TEST_F (WindowTimer, ScreenshotIntoAMissingFolderIsIgnored)
{
    const auto png = testSupport::getScratchFolder().getChildFile ("no such folder/window.png");
    ScopedEnvironment screenshot ("THUDMILL_SCREENSHOT", png.getFullPathName());
    openWindow();
    // The missing folder is not created, and no file appears.
    tick (20);
    EXPECT_FALSE (png.exists());
}
