// The preset and click menus built from real files, the boxes put on the current preset and click,
// the previous and next buttons, and what choosing an item does.

#include "MenuTestSupport.h"
#include "ParameterIDs.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <functional>

using namespace menuTestSupport;

namespace
{
// Fixture for the preset and click menus; the helpers used below build real files for the window
// to list.
class Menus : public MenuFixture
{
protected:
    // Chooses an item as the user does: the box tells its handler.
    static void choose (juce::ComboBox& box, int id) { box.setSelectedId (id, juce::sendNotificationSync); }
};

// The factory part of the click menu: a heading, then eleven clicks whose ids are 99 plus the
// click number, written as text and id the way describeMenu reports them.
const std::vector<juce::String> factoryClickLines {
    "[FACTORY]",   "Click 1 100", "Click 2 101", "Click 3 102", "Click 4 103",  "Click 5 104",
    "Click 6 105", "Click 7 106", "Click 8 107", "Click 9 108", "Click 10 109", "Click 11 110",
};

// Joins the parts in order, so an expected menu can be written as shared and test-specific pieces.
std::vector<juce::String> concat (std::vector<std::vector<juce::String>> parts)
{
    std::vector<juce::String> all;
    for (auto& part : parts)
        all.insert (all.end(), part.begin(), part.end());
    return all;
}
} // namespace

// Top-level names come first, ordered without regard to case ("alpha" before "Zap"), then each
// folder's names under its heading. Ids 1 to 5 follow that order and match presetNames, and the
// duplicate Zap is listed once. Headings and the separator carry no id, and the folder command
// uses 9000.
TEST_F (Menus, PresetMenuListsTopLevelNamesFirstThenEachFolderUnderItsHeading)
{
    writePreset (processor, "Zap");
    writePreset (processor, "Bass/Punch");
    writePreset (processor, "Bass/Deep");
    writePreset (processor, "Zap", true);             // hidden by the user's Zap
    writePreset (processor, "Kicks/Deep/Long", true); // the heading holds the whole folder path
    writePreset (processor, "alpha", true);

    auto& window = openWindow();
    EXPECT_EQ (window.presetNames,
               juce::StringArray ({ "alpha", "Zap", "Bass/Deep", "Bass/Punch", "Kicks/Deep/Long" }));
    EXPECT_EQ (describeMenu (window.presetBox),
               (std::vector<juce::String> { "alpha 1", "Zap 2", "[BASS]", "Deep 3", "Punch 4", "[KICKS/DEEP]", "Long 5",
                                            "---", "Show presets folder... 9000" }));
    EXPECT_EQ (window.findPresetIndex ("Bass/Punch"), 4);
    // findPresetIndex returns the 1-based id, or 0 when no name matches exactly.
    EXPECT_EQ (window.findPresetIndex ("bass/punch"), 0) << "letter case counts";
    EXPECT_EQ (window.presetBox.getTextWhenNothingSelected(), "Preset");
}

// With no presets there is no separator before the folder command, and the box selects nothing and
// shows empty text.
TEST_F (Menus, PresetMenuWithoutPresetsHoldsOnlyTheFolderCommand)
{
    auto& window = openWindow();
    EXPECT_TRUE (window.presetNames.isEmpty());
    EXPECT_EQ (describeMenu (window.presetBox), (std::vector<juce::String> { "Show presets folder... 9000" }));
    EXPECT_EQ (window.presetBox.getSelectedId(), 0);
    EXPECT_EQ (window.presetBox.getText(), "");
}

// User clicks get ids from 1000 in userClickNames order, which is alphabetical. Foldered names are
// shown first under their headings and separated from the top-level ones. The built-in click has
// id 1 and is selected when nothing else is loaded.
TEST_F (Menus, ClickMenuListsBuiltInFactoryAndTheUsersFolders)
{
    for (const auto* name : { "Snap", "Noise/Air", "Zip" })
        writeUserClick (name);

    auto& window = openWindow();
    EXPECT_EQ (window.userClickNames, juce::StringArray ({ "Noise/Air", "Snap", "Zip" }));
    EXPECT_EQ (describeMenu (window.clickBox),
               concat ({ { "Built-in click 1" },
                         factoryClickLines,
                         { "[USER]", "[NOISE]", "Air 1000", "---", "Snap 1001", "Zip 1002", "---", "Load file... 9001",
                           "Show clicks folder... 9000" } }));
    EXPECT_EQ (window.clickBox.getSelectedId(), 1);
    EXPECT_EQ (window.clickBox.getTextWhenNothingSelected(), "Built-in click");
}

// Without user clicks the separator before "Load file..." still appears.
TEST_F (Menus, ClickMenuWithoutUserClicksHasNoUserHeading)
{
    auto& window = openWindow();
    EXPECT_EQ (describeMenu (window.clickBox),
               concat ({ { "Built-in click 1" },
                         factoryClickLines,
                         { "---", "Load file... 9001", "Show clicks folder... 9000" } }));
}

// Each row sets the name before a new window opens, because the box is set up when the window
// opens. The editor is reset afterwards so the next row opens a fresh one. Names that match
// nothing still show their last part after the final slash.
TEST_F (Menus, BoxesShowTheCurrentPresetOrItsLastNameComponent)
{
    writePreset (processor, "Bass/Deep");
    writePreset (processor, "Zap");

    const struct
    {
        const char* presetName;
        int id;
        const char* text;
    } table[] = {
        { "Bass/Deep", 2, "Deep" },
        { "Zap", 1, "Zap" },
        { "Gone/Away", 0, "Away" }, // a deleted file, or a name saved elsewhere
        { "Other/Zap", 1, "Zap" },  // the framework selects the first item of the same text
        { "", 0, "" },              // after INIT: the box shows "Preset"
        { "bass/deep", 0, "deep" },
    };
    for (const auto& row : table)
    {
        processor.presetName = row.presetName;
        auto& window = openWindow();
        EXPECT_EQ (window.presetBox.getSelectedId(), row.id) << row.presetName;
        EXPECT_EQ (window.presetBox.getText(), row.text) << row.presetName;
        editor.reset();
    }
}

// The user click names sort to "Built-in click", "Click 3", "Kit/Rim", so Kit/Rim gets id 1002.
// The two colliding names resolve to the built-in and factory items first.
TEST_F (Menus, ClickBoxMatchesBuiltInThenFactoryThenUserNames)
{
    for (const auto* name : { "Click 3", "Built-in click", "Kit/Rim" })
        writeUserClick (name);
    // Loaded by path from outside the clicks folder, it matches no item; the rows below expect id
    // 0 and the file name without its extension.
    const auto outside = testSupport::getScratchFolder().getChildFile ("elsewhere/Far/Tick.wav");
    writeAudioFile (outside, testClick());

    auto& window = openWindow();
    const struct
    {
        const char* what;
        std::function<bool()> load;
        int id;
        const char* text;
    } table[] = {
        { "built-in",
          [&]
          {
              processor.clearImportedTop();
              return true;
          },
          1, "Built-in click" },
        { "factory Click 11", [&] { return processor.loadFactoryClick ("Click 11"); }, 110, "Click 11" },
        { "user Kit/Rim", [&] { return processor.loadUserClick ("Kit/Rim"); }, 1002, "Rim" },
        // Matched first as factory and built-in names.
        { "user Click 3", [&] { return processor.loadUserClick ("Click 3"); }, 102, "Click 3" },
        { "user Built-in click", [&] { return processor.loadUserClick ("Built-in click"); }, 1, "Built-in click" },
        { "file outside the folder", [&] { return processor.loadClickFile (outside); }, 0, "Tick" },
    };
    for (const auto& row : table)
    {
        // Stops this row if loading fails, because the box checks would then test nothing.
        ASSERT_TRUE (row.load()) << row.what;
        window.rebuildClickMenu();
        EXPECT_EQ (window.clickBox.getSelectedId(), row.id) << row.what;
        EXPECT_EQ (window.clickBox.getText(), row.text) << row.what;

        // The timer's synchronisation lands on the same item.
        window.clickBox.setSelectedId (0, juce::dontSendNotification);
        window.timerCallback();
        EXPECT_EQ (window.clickBox.getSelectedId(), row.id) << row.what;
        EXPECT_EQ (window.clickBox.getText(), row.text) << row.what;
    }
}

// The stepping order is presetNames: "A", "B", "Set/C". An unlisted or empty name starts from the
// first preset going forward and from the last going back.
TEST_F (Menus, StepPresetWrapsAndStartsFromTheEndsWhenTheNameIsNotListed)
{
    for (const auto* name : { "A", "B", "Set/C" })
        writePreset (processor, name);

    const struct
    {
        const char* from;
        int delta;
        const char* to;
    } table[] = {
        { "A", 1, "B" },  { "B", 1, "Set/C" }, { "Set/C", 1, "A" },     { "A", -1, "Set/C" },
        { "B", -1, "A" }, { "Gone", 1, "A" },  { "Gone", -1, "Set/C" }, { "", 1, "A" },
    };
    auto& window = openWindow();
    for (const auto& row : table)
    {
        processor.presetName = row.from;
        window.stepPreset (row.delta);
        EXPECT_EQ (processor.presetName, row.to) << row.from << " " << row.delta;
    }
}

// With no presets, stepping leaves the name and pushes nothing onto the undo stack. With one
// preset, either direction lands on it again, and each load adds exactly one undo step.
TEST_F (Menus, StepPresetReloadsASinglePresetAndDoesNothingWithoutPresets)
{
    auto& window = openWindow();
    processor.presetName = "Gone";
    window.stepPreset (1);
    EXPECT_EQ (processor.presetName, "Gone");
    EXPECT_TRUE (processor.undoStack.empty());

    writePreset (processor, "Only");
    window.rebuildPresetMenu();
    for (int delta : { 1, -1 })
    {
        processor.presetName = "Only";
        const auto undoSteps = processor.undoStack.size();
        window.stepPreset (delta);
        EXPECT_EQ (processor.presetName, "Only");
        EXPECT_EQ (processor.undoStack.size(), undoSteps + 1) << "loaded again";
    }
}

// The preset is saved at 3 dB and the live value then set to -2. The stale label text and the
// cleared curve points show that stepping refreshes the window's own controls, not only the
// processor.
TEST_F (Menus, SteppedPresetReachesTheCurveEditorAndTheKnobs)
{
    setParameter (ParameterIDs::outGain, 3.0f);
    writePreset (processor, "Loud");
    setParameter (ParameterIDs::outGain, -2.0f);

    auto& window = openWindow();
    window.outGainKnob.valueLabel.setText ("stale", juce::dontSendNotification);
    window.envelopeEditor.envelopes.amp.points.clear();
    window.stepPreset (1);
    EXPECT_EQ (processor.presetName, "Loud");
    EXPECT_EQ (window.outGainKnob.valueLabel.getText(), "3.0 dB");
    EXPECT_FALSE (window.envelopeEditor.envelopes.amp.points.empty());
}

// The cycle is built-in, Click 1..11, then user clicks in userClickNames order (Noise/Air, Snap),
// then back to built-in. An unlisted file steps to the first item going forward or the last going
// back.
TEST_F (Menus, StepClickGoesThroughBuiltInFactoryAndUserClicksAndWraps)
{
    writeUserClick ("Snap");
    writeUserClick ("Noise/Air");
    const auto outside = testSupport::getScratchFolder().getChildFile ("elsewhere/Tick.wav");
    writeAudioFile (outside, testClick());

    auto& window = openWindow();
    const struct
    {
        const char* what;
        std::function<void()> from;
        int delta;
        const char* to;
    } table[] = {
        { "built-in, next", [&] { processor.clearImportedTop(); }, 1, "Click 1" },
        { "built-in, previous", [&] { processor.clearImportedTop(); }, -1, "Snap" },
        { "Click 1, previous", [&] { processor.loadFactoryClick ("Click 1"); }, -1, "Built-in click" },
        { "Click 9, next", [&] { processor.loadFactoryClick ("Click 9"); }, 1, "Click 10" },
        { "Click 11, next", [&] { processor.loadFactoryClick ("Click 11"); }, 1, "Noise/Air" },
        { "Noise/Air, previous", [&] { processor.loadUserClick ("Noise/Air"); }, -1, "Click 11" },
        { "Snap, next", [&] { processor.loadUserClick ("Snap"); }, 1, "Built-in click" },
        { "outside file, next", [&] { processor.loadClickFile (outside); }, 1, "Built-in click" },
        { "outside file, previous", [&] { processor.loadClickFile (outside); }, -1, "Snap" },
    };
    for (const auto& row : table)
    {
        row.from();
        window.stepClick (row.delta);
        EXPECT_EQ (processor.getClickName(), row.to) << row.what;
    }
}

// From the built-in click, going back wraps straight to Click 11 because no user clicks follow it.
TEST_F (Menus, StepClickWithoutUserClicksEndsAtTheLastFactoryClick)
{
    auto& window = openWindow();
    window.stepClick (-1);
    EXPECT_EQ (processor.getClickName(), "Click 11");
    window.stepClick (1);
    EXPECT_EQ (processor.getClickName(), "Built-in click");
}

TEST_F (Menus, ChoosingAPresetLoadsItAndRefreshesTheKnobs)
{
    setParameter (ParameterIDs::outGain, 4.0f);
    writePreset (processor, "Drums/Loud");
    setParameter (ParameterIDs::outGain, -2.0f);
    writePreset (processor, "Quiet");

    auto& window = openWindow();
    choose (window.presetBox, window.findPresetIndex ("Drums/Loud"));
    EXPECT_EQ (processor.presetName, "Drums/Loud");
    EXPECT_NEAR (parameterValue (ParameterIDs::outGain), 4.0f, 1.0e-4f);
    EXPECT_EQ (window.outGainKnob.valueLabel.getText(), "4.0 dB");

    // Ids beyond the list load nothing.
    const auto undoSteps = processor.undoStack.size();
    // A JUCE ComboBox notifies only when the selected id changes, so selecting 0 first makes
    // choosing 1 a real change. Once the list is cleared, id 1 names no preset, and nothing loads
    // or joins the undo stack.
    choose (window.presetBox, 0);
    window.presetNames.clear();
    choose (window.presetBox, 1);
    EXPECT_EQ (processor.presetName, "Drums/Loud");
    EXPECT_EQ (processor.undoStack.size(), undoSteps);
}

// Ids map to clicks: 1 for built-in, 100 and up for factory, 1000 and up for user. With one user
// click, 1001 is past the end, like 111 for the factory clicks.
TEST_F (Menus, ChoosingAClickLoadsItById)
{
    writeUserClick ("Kit/Rim");
    auto& window = openWindow();

    const struct
    {
        int id;
        const char* click;
    } table[] = { { 105, "Click 6" },
                  { 1000, "Kit/Rim" },
                  { 1, "Built-in click" },
                  { 110, "Click 11" },
                  // Out of range: the click stays.
                  { 111, "Click 11" },
                  { 1001, "Click 11" } };
    for (const auto& row : table)
    {
        // Stray items are added so that choose can select out-of-range ids. rebuildClickMenu at
        // the end of each row clears them, which is why they are added again each time.
        window.clickBox.addItem ("out of range", 111);
        window.clickBox.addItem ("out of range too", 1001);
        choose (window.clickBox, row.id);
        EXPECT_EQ (processor.getClickName(), row.click) << row.id;
        window.rebuildClickMenu();
    }
}
