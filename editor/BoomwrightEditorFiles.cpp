// Files from outside: the import and click choosers, and audio files dropped on the window.

#include "BoomwrightEditor.h"
#include "ImportAnalysisOptions.h"

namespace
{
// A drop accepts these; the click chooser also offers MP3.
bool isDroppableAudio (const juce::String& path)
{
    for (const auto* extension : { ".wav", ".aif", ".aiff", ".flac" })
        if (path.endsWithIgnoreCase (extension))
            return true;
    return false;
}

bool isChosenFile (const juce::File& file)
{
    return file.getFullPathName().isNotEmpty() && file.existsAsFile();
}
} // namespace

void BoomwrightEditor::launchFileChooser (const juce::String& title, const juce::String& patterns,
                                          void (BoomwrightEditor::*onChosen) (const juce::File&))
{
    // The editor owns the chooser, so its result cannot arrive after the window is gone.
    fileChooser = std::make_unique<juce::FileChooser> (title, juce::File(), patterns);
    fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [this, onChosen] (const juce::FileChooser& chooser)
                              { (this->*onChosen) (chooser.getResult()); });
}

void BoomwrightEditor::onImportFileChosen (const juce::File& result)
{
    if (! isChosenFile (result))
        return;

    // A failed import changes nothing and shows nothing.
    processorRef.importKick (result, importAnalysisOptions);
    refreshCurvesAndKnobs();
}

void BoomwrightEditor::onClickFileChosen (const juce::File& result)
{
    if (isChosenFile (result))
        processorRef.loadClickFile (result);

    // Also after a cancelled dialog: the box goes back from "Load file..." to the current click.
    rebuildClickMenu();
}

bool BoomwrightEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    for (const auto& path : files)
        if (isDroppableAudio (path))
            return true;
    return false;
}

void BoomwrightEditor::filesDropped (const juce::StringArray& files, int x, int y)
{
    // The first existing file, whatever its extension: the framework's readers decide.
    for (const auto& path : files)
    {
        if (path.isEmpty())
            continue;
        const juce::File file (path);
        if (! file.existsAsFile())
            continue;

        // The timer brings the window into step once the change counter has moved.
        if (clickArea.contains (x, y))
            processorRef.loadClickFile (file);
        else
            processorRef.importKick (file, importAnalysisOptions);
        return;
    }
}
