// The save panel: its layout, what confirming it saves, that it stays open when nothing was saved,
// that Escape closes it, and that it never calls into a window that has closed.

#include "SavePanel.h"
#include "EditorTestSupport.h"
#include "MenuTestSupport.h"
#include "RelativeFileList.h"

#include <gtest/gtest.h>

using namespace menuTestSupport;

namespace
{
class SavePanelWindow : public MenuFixture
{
protected:
    void TearDown() override
    {
        MenuFixture::TearDown();
        // Boxes dismissed by a test are deleted by the framework at its next messages.
        runMessageLoop();
    }

    // The panel inside the open box, or null.
    SavePanel* openPanel()
    {
        auto* box = editor->savePanelBox.getComponent();
        return box == nullptr ? nullptr : dynamic_cast<SavePanel*> (box->getChildComponent (0));
    }

    // The window on the desktop with its save panel opened; the panel, or null.
    SavePanel* showWindowAndPanel()
    {
        auto& window = openWindow();
        window.addToDesktop (0);
        window.setVisible (true);
        window.showSavePanel();
        return openPanel();
    }

    bool panelShowing()
    {
        auto* box = editor->savePanelBox.getComponent();
        return box != nullptr && box->isVisible();
    }

    static juce::StringArray userPresetFiles()
    {
        return listFilesRelative (BoomwrightProcessor::getUserPresetFolder(), "*");
    }
};
} // namespace

TEST (SavePanelLayout, PlacesCaptionNameFieldAndButton)
{
    SavePanel panel;
    EXPECT_EQ (panel.getWidth(), 280);
    EXPECT_EQ (panel.getHeight(), 96);
    EXPECT_EQ (panel.captionLabel.getBounds(), juce::Rectangle<int> (14, 12, 252, 16));
    EXPECT_EQ (panel.nameEditor.getBounds(), juce::Rectangle<int> (14, 28, 174, 28));
    EXPECT_EQ (panel.saveButton.getBounds(), juce::Rectangle<int> (196, 28, 70, 28));
    EXPECT_EQ (panel.captionLabel.getText(), "PRESET NAME   (Folder/Name makes a category)");
    EXPECT_EQ (panel.saveButton.getButtonText(), "SAVE");
    EXPECT_FALSE (panel.nameEditor.isMultiLine());

    // Squeezed, nothing goes negative.
    panel.setSize (40, 30);
    EXPECT_EQ (panel.captionLabel.getBounds(), juce::Rectangle<int> (14, 12, 12, 6));
    EXPECT_EQ (panel.saveButton.getBounds().getWidth(), 12);
    EXPECT_EQ (panel.nameEditor.getBounds().getWidth(), 0);

    const auto image = editorTestSupport::paintComponent (panel);
    EXPECT_EQ (image.getPixelAt (2, 2), juce::Colour (0xff2e3136));
}

TEST_F (SavePanelWindow, OpensAtSaveWithTheCurrentNameAndTheWindowsLook)
{
    processor.presetName = "Bass/Deep";
    auto& window = openWindow();
    window.addToDesktop (0);
    window.setVisible (true);

    window.savePresetButton.onClick();
    auto* panel = openPanel();
    ASSERT_NE (panel, nullptr);
    EXPECT_TRUE (panelShowing());
    EXPECT_EQ (panel->nameEditor.getText(), "Bass/Deep");
    EXPECT_EQ (&window.savePanelBox->getLookAndFeel(), &window.editorLookAndFeel);
    EXPECT_EQ (&panel->getLookAndFeel(), &window.editorLookAndFeel);
    EXPECT_TRUE (window.savePanelBox->getBounds().intersects (window.savePresetButton.getScreenBounds().expanded (40)));
}

TEST_F (SavePanelWindow, ConfirmedNameIsSavedAndSelected)
{
    auto& window = openWindow();
    EXPECT_TRUE (window.onSavePanelConfirmed ("  Drums\\Sub Kick  "));
    EXPECT_EQ (processor.presetName, "Drums/Sub Kick");
    EXPECT_TRUE (BoomwrightProcessor::getUserPresetFolder().getChildFile ("Drums/Sub Kick.bwpreset").existsAsFile());
    EXPECT_EQ (window.presetNames, juce::StringArray ({ "Drums/Sub Kick" }));
    EXPECT_EQ (window.presetBox.getSelectedId(), 1);

    // The same name again replaces the file without a question.
    EXPECT_TRUE (window.onSavePanelConfirmed ("Drums/Sub Kick"));
    EXPECT_EQ (window.presetBox.getSelectedId(), 1);
}

TEST_F (SavePanelWindow, RefusedOrFailedSaveWritesNothingAndKeepsTheName)
{
    writePreset (processor, "Keep");
    // A folder (not empty, so it cannot be replaced) where the file would go: the write fails.
    ASSERT_TRUE (BoomwrightProcessor::getUserPresetFolder().getChildFile ("Taken.bwpreset/inside").create());
    processor.presetName = "Keep";
    auto& window = openWindow();
    const auto files = userPresetFiles();

    for (const auto* name : { "", "   ", ".", "..", "a/../b", "Drums//Kick", "/tmp/evil", "C:evil", "Taken" })
    {
        EXPECT_FALSE (window.onSavePanelConfirmed (name)) << name;
        EXPECT_EQ (processor.presetName, "Keep") << name;
        EXPECT_EQ (userPresetFiles(), files) << name;
        EXPECT_EQ (window.presetBox.getSelectedId(), 1) << name;
    }
    EXPECT_FALSE (juce::File ("/tmp/evil.bwpreset").exists());
}

TEST_F (SavePanelWindow, PanelClosesOnlyWhenThePresetWasWritten)
{
    auto* panel = showWindowAndPanel();
    ASSERT_NE (panel, nullptr);

    // Return with an empty name, then SAVE with a refused one: the panel stays for another try.
    panel->nameEditor.setText ("", false);
    panel->nameEditor.onReturnKey();
    panel->nameEditor.setText ("../up", false);
    panel->saveButton.onClick();
    runMessageLoop();
    EXPECT_TRUE (panelShowing());
    EXPECT_TRUE (userPresetFiles().isEmpty());

    panel->nameEditor.setText ("Fine", false);
    panel->nameEditor.onReturnKey();
    runMessageLoop();
    EXPECT_FALSE (panelShowing());
    EXPECT_EQ (processor.presetName, "Fine");
    EXPECT_EQ (userPresetFiles(), juce::StringArray ({ "Fine" }));
}

TEST_F (SavePanelWindow, EscapeInTheNameFieldClosesThePanelAndSavesNothing)
{
    processor.presetName = "Keep";
    auto* panel = showWindowAndPanel();
    ASSERT_NE (panel, nullptr);
    panel->nameEditor.setText ("Typed Name", false);

    // Delivered as the box's window delivers a key: to the focused name field, then up its parents.
    ASSERT_TRUE (panel->nameEditor.hasKeyboardFocus (false));
    auto* peer = editor->savePanelBox->getPeer();
    ASSERT_NE (peer, nullptr);
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    runMessageLoop();

    EXPECT_FALSE (panelShowing());
    EXPECT_TRUE (userPresetFiles().isEmpty());
    EXPECT_EQ (processor.presetName, "Keep");
}

TEST_F (SavePanelWindow, PanelLeftOpenWhenTheWindowClosesDoesNothing)
{
    openWindow();
    editor->addToDesktop (0);
    editor->setVisible (true);
    editor->showSavePanel();
    juce::Component::SafePointer<juce::CallOutBox> box (editor->savePanelBox);
    ASSERT_NE (box, nullptr);
    auto* panel = dynamic_cast<SavePanel*> (box->getChildComponent (0));
    ASSERT_NE (panel, nullptr);
    panel->nameEditor.setText ("After Close", false);

    // The host closes the window: the panel goes with it.
    editor.reset();
    ASSERT_NE (box, nullptr) << "deleted by the framework later";
    EXPECT_FALSE (box->isVisible());
    EXPECT_FALSE (box->isCurrentlyModal());

    // A click or Return that was already on its way finds no window and saves nothing.
    panel->saveButton.onClick();
    panel->nameEditor.onReturnKey();
    EXPECT_TRUE (userPresetFiles().isEmpty());
    EXPECT_EQ (processor.presetName, "");

    runMessageLoop (100);
    EXPECT_EQ (box, nullptr);
}

TEST_F (SavePanelWindow, OpeningAgainReplacesThePanel)
{
    auto& window = openWindow();
    window.addToDesktop (0);
    window.setVisible (true);
    window.showSavePanel();
    juce::Component::SafePointer<juce::CallOutBox> first (window.savePanelBox);
    window.showSavePanel();
    ASSERT_NE (window.savePanelBox, nullptr);
    EXPECT_NE (window.savePanelBox.getComponent(), first.getComponent());
    runMessageLoop (100);
    EXPECT_EQ (first, nullptr);
    EXPECT_TRUE (panelShowing());
}
