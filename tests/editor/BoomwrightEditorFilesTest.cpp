// Files from outside: audio dropped on the window (the click section loads a click, anywhere else
// imports a kick), and the files that the import and click choosers return.

#include "MenuTestSupport.h"
#include "ScratchFolder.h"
#include "StateKeys.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace menuTestSupport;

namespace
{
// Fixture that makes files in its own scratch folder and reads the processor's state, so each test
// can tell whether a drop or a chosen file changed the patch or left it exactly as it was.
class WindowFiles : public MenuFixture
{
protected:
    // A path in a folder of this test's own; the folder exists, the file not yet.
    juce::File scratchFile (const juce::String& name)
    {
        // Every file of these tests goes in the "files" subfolder, and the parent is made here so
        // writers need not make it.
        const auto file = testSupport::getScratchFolder().getChildFile ("files").getChildFile (name);
        file.getParentDirectory().createDirectory();
        return file;
    }

    juce::File writeClickFile (const juce::String& name)
    {
        const auto file = scratchFile (name);
        // Holds the testClick audio, a real readable click, for drops and the click chooser.
        writeAudioFile (file, testClick());
        return file;
    }

    juce::File writeTextFile (const juce::String& name)
    {
        const auto file = scratchFile (name);
        // Text under whatever name is given, including audio extensions, so readers must look at
        // the content and refuse it.
        file.replaceWithText ("not audio");
        return file;
    }

    // The importedTop property on the tree's state marks a kick import; tests clear it with
    // clearImportedTop before each case so it tells about that case only.
    bool wasImported() const { return processor.parameterTree.state.hasProperty (StateKeys::importedTop); }

    // The whole state as text, to see that a failure changed nothing.
    juce::String stateText()
    {
        auto xml = processor.createStateXml();
        // A null XML gives an empty string rather than a crash, so comparing texts still works.
        return xml == nullptr ? juce::String() : xml->toString();
    }
};
} // namespace

TEST_F (WindowFiles, DragIsWelcomeWhenAnyFileIsWavAiffOrFlac)
{
    auto& window = openWindow();
    const struct
    {
        juce::StringArray paths;
        bool interested;
    } table[] = {
        { { "/a/kick.wav" }, true },      { { "/a/kick.WAV" }, true },  { { "/a/kick.aif" }, true },
        { { "/a/kick.AIFF" }, true },     { { "/a/kick.flac" }, true }, { { "/a/notes.txt", "/a/kick.Flac" }, true },
        { { "/a/kick.mp3" }, false }, // the click chooser offers it, a drop does not
        { { "/a/kick.wav.txt" }, false }, { { "/a/wav" }, false },      { {}, false },
    };
    // The extension is matched without regard to case and must be the last one ("kick.wav.txt" is
    // refused); a bare name "wav" is refused, one audio path among others is enough, and an empty
    // list is not.
    for (const auto& row : table)
        EXPECT_EQ (window.isInterestedInFileDrag (row.paths), row.interested) << row.paths.joinIntoString (", ");
}

TEST_F (WindowFiles, DropOnTheClickSectionLoadsAClickAndElsewhereImportsAKick)
{
    auto& window = openWindow();
    // The click section's bounds as the window laid them out; the table below probes its edges.
    const auto area = window.clickArea;
    ASSERT_FALSE (area.isEmpty());
    const auto click = writeClickFile ("Tock.wav");
    const auto kick = writeKick ("Boom.wav");

    // The click section counts its left and top edges but not its right and bottom ones, which lie
    // just outside a juce::Rectangle.
    const struct
    {
        const char* where;
        juce::Point<int> point;
        bool loadsClick;
    } table[] = {
        { "middle", area.getCentre(), true },
        { "left edge", { area.getX(), area.getCentreY() }, true },
        { "top edge", { area.getCentreX(), area.getY() }, true },
        { "top left corner", area.getTopLeft(), true },
        { "right edge", { area.getRight(), area.getCentreY() }, false },
        { "bottom edge", { area.getCentreX(), area.getBottom() }, false },
        { "curve area", window.envelopeArea.getCentre(), false },
        { "oscillator section", window.oscArea.getCentre(), false },
    };
    for (const auto& row : table)
    {
        // Clears the last case's import so wasImported tells about this drop only.
        processor.clearImportedTop();
        const auto steps = processor.undoStack.size();
        if (row.loadsClick)
        {
            window.filesDropped ({ click.getFullPathName() }, row.point.x, row.point.y);
            EXPECT_EQ (processor.getClickName(), "Tock") << row.where;
            EXPECT_FALSE (wasImported()) << row.where;
        }
        else
        {
            window.filesDropped ({ kick.getFullPathName() }, row.point.x, row.point.y);
            // An import names the click after the kick file with " (top)" added: Boom.wav gives
            // "Boom (top)".
            EXPECT_EQ (processor.getClickName(), "Boom (top)") << row.where;
            EXPECT_TRUE (wasImported()) << row.where;
            // An import is one undo step, however much of the patch it changes.
            EXPECT_EQ (processor.undoStack.size(), steps + 1) << row.where;
        }
    }
}

TEST_F (WindowFiles, DropUsesTheFirstExistingFileWhateverItsExtension)
{
    auto& window = openWindow();
    const auto inClicks = window.clickArea.getCentre();
    const auto click = writeClickFile ("Tock.wav");
    const auto text = writeTextFile ("notes.txt");
    const auto folder = scratchFile ("a folder.wav");
    ASSERT_TRUE (folder.createDirectory());

    // The empty path, the folder named like a WAV and the missing file are passed over; the click,
    // the first file that exists, is loaded.
    window.filesDropped (
        { "", folder.getFullPathName(), scratchFile ("missing.wav").getFullPathName(), click.getFullPathName() },
        inClicks.x, inClicks.y);
    EXPECT_EQ (processor.getClickName(), "Tock");

    // The text file comes first and fails: nothing changes.
    processor.clearImportedTop();
    const auto before = stateText();
    // The text file is the first existing file, so it is taken and fails, and the click after it
    // is never tried.
    window.filesDropped ({ text.getFullPathName(), click.getFullPathName() }, inClicks.x, inClicks.y);
    EXPECT_EQ (processor.getClickName(), "Built-in click");
    EXPECT_EQ (stateText(), before);

    // Nothing that exists: nothing happens.
    window.filesDropped ({ folder.getFullPathName() }, inClicks.x, inClicks.y);
    EXPECT_EQ (stateText(), before);
}

TEST_F (WindowFiles, FailedImportChangesNothing)
{
    auto& window = openWindow();
    const auto notAudio = writeTextFile ("kick.wav");
    const auto silence = scratchFile ("silence.wav");
    // One second of zeros at the default rate: a valid audio file with nothing to import.
    writeAudioFile (silence, std::vector<float> (44100, 0.0f));

    for (const auto& file : { notAudio, silence })
    {
        const auto before = stateText();
        const auto steps = processor.undoStack.size();
        // The change counter is checked too, so a failed import must not even report a change.
        const auto counter = processor.changeCounter.load();
        const auto centre = window.envelopeArea.getCentre();
        // Both ways in, a drop on the curve area and the import chooser, must refuse the same
        // file.
        window.filesDropped ({ file.getFullPathName() }, centre.x, centre.y);
        window.onImportFileChosen (file);
        EXPECT_EQ (stateText(), before) << file.getFileName();
        EXPECT_EQ (processor.undoStack.size(), steps) << file.getFileName();
        EXPECT_EQ (processor.changeCounter.load(), counter) << file.getFileName();
    }
}

TEST_F (WindowFiles, ImportChooserResultImportsAndRefreshesTheWindow)
{
    auto& window = openWindow();
    const auto before = stateText();
    window.onImportFileChosen ({});                              // cancelled
    window.onImportFileChosen (scratchFile ("missing.wav"));     // gone meanwhile
    window.onImportFileChosen (testSupport::getScratchFolder()); // a folder
    EXPECT_EQ (stateText(), before);

    // Stale marks in the readouts and an empty curve editor, so the checks below show the import
    // refreshed the window.
    window.lengthValueLabel.setText ("stale", juce::dontSendNotification);
    window.pitchOffsetKnob.valueLabel.setText ("stale", juce::dontSendNotification);
    window.envelopeEditor.envelopes.pitch.points.clear();
    window.onImportFileChosen (writeKick ("Boom.wav"));
    EXPECT_TRUE (wasImported());
    EXPECT_EQ (window.envelopeEditor.envelopes.pitch.points.size(),
               processor.publishedEnvelopes.getEnvelopeSnapshot()->pitch.points.size());
    EXPECT_NE (window.pitchOffsetKnob.valueLabel.getText(), "stale");
}

TEST_F (WindowFiles, ClickChooserResultLoadsTheClickAndPutsTheBoxBackOnIt)
{
    writeUserClick ("Kit/Rim");
    auto& window = openWindow();

    // "Load file..." was chosen, then the dialog cancelled: the box shows the current click again.
    window.clickBox.setSelectedId (9001, juce::dontSendNotification);
    window.onClickFileChosen ({});
    // Item 1 is the current built-in click.
    EXPECT_EQ (window.clickBox.getSelectedId(), 1);
    EXPECT_EQ (processor.getClickName(), "Built-in click");

    window.onClickFileChosen (writeClickFile ("Far/Tock.aiff"));
    EXPECT_EQ (processor.getClickName(), "Tock");
    // A file outside the Clicks folder has no item: the box selects nothing and shows the click's
    // name as text.
    EXPECT_EQ (window.clickBox.getSelectedId(), 0);
    EXPECT_EQ (window.clickBox.getText(), "Tock");

    // A file of the Clicks folder is known by its relative name and selects its item.
    window.onClickFileChosen (BoomwrightProcessor::getUserClicksFolder().getChildFile ("Kit/Rim.wav"));
    EXPECT_EQ (processor.getClickName(), "Kit/Rim");
    // The Rim click written by writeUserClick at the start, now picked by its file, selects its
    // item 1000.
    EXPECT_EQ (window.clickBox.getSelectedId(), 1000);

    // A file that cannot be read changes nothing.
    window.onClickFileChosen (writeTextFile ("fake.flac"));
    EXPECT_EQ (processor.getClickName(), "Kit/Rim");
    EXPECT_EQ (window.clickBox.getSelectedId(), 1000);
}

namespace
{
// Encodes a WAV file as MP3 with Debian's lame (installed for the tests); false when that fails.
bool encodeMp3 (const juce::File& wav, const juce::File& mp3)
{
    juce::ChildProcess lame;
    // Runs lame at 192 kbit/s with no output, reading the WAV and writing the MP3 beside it.
    if (! lame.start (
            juce::StringArray { "lame", "--quiet", "-b", "192", wav.getFullPathName(), mp3.getFullPathName() }, 0))
        return false;
    // Success needs all three: lame ending within 30 s, exit code 0 and the MP3 actually there.
    return lame.waitForProcessToFinish (30000) && lame.getExitCode() == 0 && mp3.existsAsFile();
}
} // namespace

TEST_F (WindowFiles, ChosenMp3BecomesTheClick)
{
    constexpr double rate = 44100.0;
    constexpr double toneHz = 1000.0;
    // Half a second at 44.1 kHz.
    std::vector<float> tone (22050);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = (float) (0.5 * std::sin (juce::MathConstants<double>::twoPi * toneHz * (double) i / rate));
    const auto wav = scratchFile ("tone source.wav");
    writeAudioFile (wav, tone, rate);
    const auto mp3 = scratchFile ("Tone.mp3");
    ASSERT_TRUE (encodeMp3 (wav, mp3)) << "lame is missing or failed: scripts/install-debian-packages.sh installs it";

    auto& window = openWindow();
    window.onClickFileChosen (mp3);
    EXPECT_EQ (processor.getClickName(), "Tone");
    EXPECT_EQ (window.clickBox.getText(), "Tone");

    // The decoded tone: at least the source's length (the encoder pads), at the source's pitch and level.
    const auto click = processor.getCurrentClick();
    ASSERT_NE (click, nullptr);
    // The decoded click keeps the MP3's rate, 44100, rather than being resampled.
    EXPECT_EQ (click->sampleRate, rate);
    const auto& buffer = click->buffer;
    ASSERT_GE (buffer.getNumSamples(), (int) tone.size());
    // 0.1 s to 0.4 s at 44.1 kHz.
    const int from = 4410, to = 17640; // away from the encoder's delay and the end
    int crossings = 0;
    double sumOfSquares = 0.0;
    for (int i = from; i < to; ++i)
    {
        const float a = buffer.getSample (0, i - 1), b = buffer.getSample (0, i);
        // A sine changes sign twice per cycle: 13230 samples are 0.3 s, so 1000 Hz gives about 600
        // crossings and 600 / (2 × 0.3) = 1000.
        crossings += (a < 0.0f) != (b < 0.0f) ? 1 : 0;
        sumOfSquares += (double) b * b;
    }
    const double seconds = (to - from) / rate;
    EXPECT_NEAR (crossings / (2.0 * seconds), toneHz, 5.0);
    // A sine of peak 0.5 has an RMS of 0.5/√2, about 0.354, so the encoder kept the level.
    EXPECT_NEAR (std::sqrt (sumOfSquares / (to - from)), 0.5 / std::sqrt (2.0), 0.02);
}

TEST_F (WindowFiles, DamagedMp3IsReadSafely)
{
    auto& window = openWindow();
    ASSERT_TRUE (processor.loadFactoryClick ("Click 2"));

    // Bytes that are no MP3 at all change nothing.
    const auto garbage = scratchFile ("noise.mp3");
    juce::MemoryBlock bytes (20000);
    // A fixed seed, so the same 20000 bytes are written on every run.
    juce::Random random (7);
    for (size_t i = 0; i < bytes.getSize(); ++i)
        bytes[i] = (char) random.nextInt (256);
    ASSERT_TRUE (garbage.replaceWithData (bytes.getData(), bytes.getSize()));
    window.onClickFileChosen (garbage);
    // The earlier factory click stays, showing the unreadable bytes were refused.
    EXPECT_EQ (processor.getClickName(), "Click 2");

    // A file cut off in the middle of a frame, and one whose frames stop after the first header:
    // whatever they give, the click stays finite.
    std::vector<float> tone (22050, 0.0f);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = (float) std::sin ((double) i * 0.1);
    const auto wav = scratchFile ("cut source.wav");
    writeAudioFile (wav, tone);
    const auto whole = scratchFile ("whole.mp3");
    ASSERT_TRUE (encodeMp3 (wav, whole));
    juce::MemoryBlock encoded;
    ASSERT_TRUE (whole.loadFileAsData (encoded));
    // Half the file plus 7 bytes cuts a frame in the middle; 700 bytes leave little past the first
    // header.
    for (const size_t keep : { encoded.getSize() / 2 + 7, (size_t) 700 })
    {
        const auto cut = scratchFile ("cut.mp3");
        ASSERT_TRUE (cut.replaceWithData (encoded.getData(), keep));
        window.onClickFileChosen (cut);
        const auto click = processor.getCurrentClick();
        // A cut file may still load as a click, so only the samples' finiteness is checked, one by
        // one.
        ASSERT_NE (click, nullptr);
        for (int i = 0; i < click->buffer.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (click->buffer.getSample (0, i))) << keep << " bytes, sample " << i;
    }
}
