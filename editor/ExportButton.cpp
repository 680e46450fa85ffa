#include "ExportButton.h"

#include "AtomicFileWrite.h"
#include "SpecialFolders.h"

namespace
{
constexpr int dragThreshold = 7; // px the mouse may move before a press becomes a drag
constexpr float fullVelocity = 1.0f;

juce::File existingFileAt (const juce::String& path)
{
    if (path.isEmpty())
        return {};
    const juce::File file (path);
    return file.existsAsFile() ? file : juce::File();
}
} // namespace

ExportButton::ExportButton (BoomwrightProcessor& p) : juce::TextButton ("EXPORT"), processor (p)
{
    setTooltip ("Click: save as WAV.  Drag: drop straight into your DAW.");
}

ExportButton::~ExportButton()
{
    chooser.reset();
}

void ExportButton::mouseDrag (const juce::MouseEvent& e)
{
    if (dragging || e.getDistanceFromDragStart() <= dragThreshold)
        return;

    dragging = true;
    const auto file = existingFileAt (processor.exportKickToTempWav (fullVelocity));
    if (file == juce::File() || juce::DragAndDropContainer::findParentDragContainerFor (this) == nullptr)
        return;

    // The receiver copies the file; the drag may outlive the window.
    juce::DragAndDropContainer::performExternalDragDropOfFiles (
        { file.getFullPathName() }, false, nullptr,
        [safeThis = juce::Component::SafePointer<ExportButton> (this)]
        {
            if (safeThis != nullptr)
                safeThis->onExternalDragFinished();
        });
}

void ExportButton::mouseUp (const juce::MouseEvent& e)
{
    const bool wasDragging = dragging;
    dragging = false;

    // A drag never counts as a click.
    if (wasDragging)
    {
        setState (juce::Button::buttonNormal);
        return;
    }

    juce::TextButton::mouseUp (e);
    if (! contains (e.getPosition()))
        return;

    const auto desktop = getDesktopFolder();
    const auto startFile = desktop == juce::File() ? juce::File() : desktop.getChildFile ("Thudmill.wav");

    chooser = std::make_unique<juce::FileChooser> ("Export kick as WAV", startFile, "*.wav", true);
    chooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles |
                              juce::FileBrowserComponent::warnAboutOverwriting,
                          [this] (const juce::FileChooser& fc) { onExportFileChosen (fc); });
}

void ExportButton::onExportFileChosen (const juce::FileChooser& fc)
{
    saveKickTo (fc.getResult());
}

void ExportButton::onExternalDragFinished() {}

void ExportButton::saveKickTo (const juce::File& target)
{
    if (target == juce::File())
        return;

    // Rendered at the moment of saving, so the file holds what the user hears now.
    const auto file = existingFileAt (processor.exportKickToTempWav (fullVelocity));
    if (file == juce::File() || file == target)
        return;

    // Through memory: the framework's copy deletes the target first, so a copy that failed half-way
    // would lose the user's older file.
    juce::MemoryBlock bytes;
    if (file.loadFileAsData (bytes))
        writeFileAtomically (target, bytes);
}
