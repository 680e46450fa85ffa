#include "BoomwrightProcessor.h"
#include "RelativeFileList.h"
#include "StateKeys.h"
#include "UntrustedXml.h"

namespace
{
const char* const presetExtension = ".bwpreset";
const char* const presetWildcard = "*.bwpreset";
const char* const startPresetName = "default";

// A preset name can arrive from a host's project ("presetName"), so it may not lead out of the preset
// folders: no absolute path, no drive prefix, and no empty, "." or ".." component between separators
// of either kind (a backslash separates on Windows).
bool staysInsidePresetFolders (const juce::String& name)
{
    if (name.isEmpty() || juce::File::isAbsolutePath (name))
        return false;

    if (name.length() >= 2 && juce::CharacterFunctions::isLetter (name[0]) && name[1] == ':')
        return false;

    for (const auto& component : juce::StringArray::fromTokens (name, "/\\", ""))
        if (component.isEmpty() || component == "." || component == "..")
            return false;

    return true;
}
} // namespace

juce::StringArray BoomwrightProcessor::getPresetNames()
{
    auto names = listFilesRelative (getUserPresetFolder(), presetWildcard);

    // A user preset hides a factory preset of exactly the same name.
    const auto factoryFolder = getFactoryPresetFolder();
    if (factoryFolder.isDirectory())
        for (const auto& name : listFilesRelative (factoryFolder, presetWildcard))
            if (! names.contains (name))
                names.add (name);

    names.sort (true);
    return names;
}

juce::File BoomwrightProcessor::getPresetFile (const juce::String& name)
{
    if (! staysInsidePresetFolders (name))
        return {};

    const auto fileName = name + presetExtension;
    const auto userFile = getUserPresetFolder().getChildFile (fileName);
    if (userFile.existsAsFile())
        return userFile;

    const auto factoryFile = getFactoryPresetFolder().getChildFile (fileName);
    return factoryFile.existsAsFile() ? factoryFile : userFile;
}

bool BoomwrightProcessor::loadPreset (const juce::String& name)
{
    if (! staysInsidePresetFolders (name))
        return false;

    // Parsed as outside text, never by the framework's parser.
    const auto xml = parseUntrustedXmlFile (getPresetFile (name));

    // A file that is not a state changes nothing, like one that does not parse.
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (parameterTree.state.getType().toString()) ||
        holdsText (*xml))
        return false;

    pushUndo();

    // The interface scale belongs to the window, not to the preset.
    auto& state = parameterTree.state;
    const bool hadScale = state.hasProperty (StateKeys::guiScale);
    const auto scale = state[StateKeys::guiScale];

    applyStateXml (*xml);

    // The restore replaced the tree that state names.
    if (hadScale)
        state.setProperty (StateKeys::guiScale, scale, nullptr);
    else
        state.removeProperty (StateKeys::guiScale, nullptr);

    presetName = name;
    return true;
}

bool BoomwrightProcessor::savePreset (const juce::String& name)
{
    const auto newName = name.trim().replaceCharacter ('\\', '/');
    if (! staysInsidePresetFolders (newName))
        return false;

    auto xml = createStateXml();
    if (xml == nullptr)
        return false;

    // The preset carries its own name; the processor takes it only once the file is written.
    xml->setAttribute (StateKeys::presetName, newName);
    xml->removeAttribute (StateKeys::guiScale);

    const auto file = getUserPresetFolder().getChildFile (newName + presetExtension);
    file.getParentDirectory().createDirectory();
    if (! xml->writeTo (file))
        return false;

    presetName = newName;
    return true;
}

void BoomwrightProcessor::loadStartPreset()
{
    for (const auto& name : getPresetNames())
    {
        if (name.fromLastOccurrenceOf ("/", false, false).equalsIgnoreCase (startPresetName))
        {
            // Whether it loads or not, the processor starts with an empty history.
            loadPreset (name);
            undoStack.clear();
            return;
        }
    }
}
