// The preset and click menus, stepping through them, and the save panel.

#include "BoomwrightEditor.h"
#include "MenuCategories.h"
#include "MenuItemIds.h"
#include "SavePanel.h"

void BoomwrightEditor::rebuildPresetMenu()
{
    const juce::ScopedLock processorWork (processorRef.getMessageThreadWorkLock());
    presetBox.clear (juce::dontSendNotification);
    presetNames = topLevelNamesFirst (BoomwrightProcessor::getPresetNames());
    addItemsByCategory (presetBox, presetNames, menuItemIds::firstPreset);
    presetBox.addSeparator();
    presetBox.addItem ("Show presets folder...", menuItemIds::showFolder);
    showOnBox (presetBox, processorRef.presetName, findPresetIndex (processorRef.presetName));
}

void BoomwrightEditor::rebuildClickMenu()
{
    clickBox.clear (juce::dontSendNotification);
    userClickNames = BoomwrightProcessor::getUserClickNames();
    const auto factoryNames = BoomwrightProcessor::getFactoryClickNames();

    clickBox.addItem (builtInClickName, menuItemIds::builtInClick);
    if (! factoryNames.isEmpty())
    {
        clickBox.addSectionHeading ("FACTORY");
        for (int i = 0; i < factoryNames.size(); ++i)
            clickBox.addItem (factoryNames[i], menuItemIds::firstFactoryClick + i);
    }
    if (! userClickNames.isEmpty())
        clickBox.addSectionHeading ("USER");
    addItemsByCategory (clickBox, userClickNames, menuItemIds::firstUserClick);

    clickBox.addSeparator();
    clickBox.addItem ("Load file...", menuItemIds::loadClickFile);
    clickBox.addItem ("Show clicks folder...", menuItemIds::showFolder);

    const auto name = processorRef.getClickName();
    showOnBox (clickBox, name, findClickId (name));
}

int BoomwrightEditor::findPresetIndex (const juce::String& name) const
{
    const int index = presetNames.indexOf (name);
    return index < 0 ? 0 : menuItemIds::firstPreset + index;
}

int BoomwrightEditor::findClickId (const juce::String& name) const
{
    // The built-in and factory names are matched first, so a user file of the same name never wins.
    if (name == builtInClickName)
        return menuItemIds::builtInClick;

    const int factoryIndex = BoomwrightProcessor::getFactoryClickNames().indexOf (name);
    if (factoryIndex >= 0)
        return menuItemIds::firstFactoryClick + factoryIndex;

    const int userIndex = userClickNames.indexOf (name);
    return userIndex < 0 ? 0 : menuItemIds::firstUserClick + userIndex;
}

void BoomwrightEditor::showOnBox (juce::ComboBox& box, const juce::String& name, int id)
{
    if (id >= 1)
    {
        if (box.getSelectedId() != id)
            box.setSelectedId (id, juce::dontSendNotification);
        return;
    }

    // setText selects the first item of the same text, when there is one.
    const auto shown = lastNameComponent (name);
    if (box.getText() != shown)
    {
        box.setSelectedId (0, juce::dontSendNotification);
        box.setText (shown, juce::dontSendNotification);
    }
}

void BoomwrightEditor::stepPreset (int delta)
{
    const juce::ScopedLock processorWork (processorRef.getMessageThreadWorkLock());
    const int n = presetNames.size();
    if (n == 0)
        return;

    // From a name that is not listed, next is the first preset and previous the last.
    const int i = presetNames.indexOf (processorRef.presetName);
    const int target = i >= 0 ? (n + i + delta) % n : (delta > 0 ? 0 : n - 1);

    processorRef.loadPreset (presetNames[target]);
    refreshCurvesAndKnobs();
}

void BoomwrightEditor::stepClick (int delta)
{
    juce::StringArray list (builtInClickName);
    const auto factoryNames = BoomwrightProcessor::getFactoryClickNames();
    list.addArray (factoryNames);
    list.addArray (userClickNames);

    // From a click in none of the lists (an imported top, a file from elsewhere), next is the
    // built-in click and previous the last of the list.
    const int n = list.size();
    const int i = list.indexOf (processorRef.getClickName());
    const int target = i >= 0 ? (n + i + delta) % n : (delta > 0 ? 0 : n - 1);

    if (target == 0)
        processorRef.clearImportedTop();
    else if (target <= factoryNames.size())
        processorRef.loadFactoryClick (list[target]);
    else
        processorRef.loadUserClick (list[target]);
}

void BoomwrightEditor::showSavePanel()
{
    // One panel at a time.
    closeSavePanel();

    auto panel = std::make_unique<SavePanel>();
    auto& panelRef = *panel;
    {
        const juce::ScopedLock processorWork (processorRef.getMessageThreadWorkLock());
        panel->nameEditor.setText (processorRef.presetName, false);
    }

    auto& box = juce::CallOutBox::launchAsynchronously (std::move (panel), savePresetButton.getScreenBounds(), nullptr);
    if (&box.getLookAndFeel() != &editorLookAndFeel)
        box.setLookAndFeel (&editorLookAndFeel);
    savePanelBox = &box;

    // The box is a window of its own that a host can leave open after closing the plug-in window,
    // so the confirmation checks that the editor is still there.
    auto confirm = [safeThis = juce::Component::SafePointer<BoomwrightEditor> (this), &panelRef,
                    safeBox = juce::Component::SafePointer<juce::CallOutBox> (&box)]
    {
        if (safeThis == nullptr)
            return;
        // A refused name or a failed write keeps the panel open for another try.
        if (safeThis->onSavePanelConfirmed (panelRef.nameEditor.getText()) && safeBox != nullptr)
            safeBox->dismiss();
    };
    panelRef.saveButton.onClick = confirm;
    panelRef.nameEditor.onReturnKey = confirm;

    panelRef.nameEditor.grabKeyboardFocus();
}

bool BoomwrightEditor::onSavePanelConfirmed (const juce::String& name)
{
    if (! processorRef.savePreset (name))
        return false;

    rebuildPresetMenu();
    return true;
}

void BoomwrightEditor::closeSavePanel()
{
    if (auto* box = savePanelBox.getComponent())
    {
        // Hidden now rather than at the next message, and drawn by the default look from here on,
        // since this window's look-and-feel may be about to go.
        box->setLookAndFeel (nullptr);
        box->exitModalState (0);
        box->setVisible (false);
    }
    savePanelBox = nullptr;
}
