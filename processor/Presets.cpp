#include "AtomicFileWrite.h"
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
// of either kind (a backslash separates on Windows). A leading "~" is part of a name: the list shows
// such files, so the framework's reading of it as the home folder does not apply.
bool staysInsidePresetFolders (const juce::String& name)
{
    if (name.isEmpty() || name[0] == '/' || name[0] == '\\')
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

    // Found the way getPresetNames lists them, so that every listed name loads (an extension in any
    // letter case included); a name listed nowhere stands for the user file a save would write.
    const auto userFolder = getUserPresetFolder();
    for (const auto& folder : { userFolder, getFactoryPresetFolder() })
    {
        const auto listed = findFileByRelativeName (folder, presetWildcard, name);
        if (listed != juce::File())
            return listed;
    }
    return fileBelow (userFolder, name + presetExtension);
}

bool BoomwrightProcessor::loadPreset (const juce::String& name)
{
    const juce::ScopedLock workLock (messageThreadWorkLock);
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
    const juce::ScopedLock workLock (messageThreadWorkLock);
    const auto newName = name.trim().replaceCharacter ('\\', '/');
    if (! staysInsidePresetFolders (newName))
        return false;

    auto xml = createStateXml();
    if (xml == nullptr)
        return false;

    // The preset carries its own name; the processor takes it only once the file is written.
    xml->setAttribute (StateKeys::presetName, newName);
    xml->removeAttribute (StateKeys::guiScale);

    // A listed user preset of this name is replaced in place, whatever its extension's letter case, so
    // that the name keeps standing for one file.
    const auto userFolder = getUserPresetFolder();
    auto file = findFileByRelativeName (userFolder, presetWildcard, newName);
    if (file == juce::File())
        file = fileBelow (userFolder, newName + presetExtension);
    file.getParentDirectory().createDirectory();
    juce::MemoryOutputStream text;
    xml->writeTo (text);
    if (! writeFileAtomically (file, text.getData(), text.getDataSize()))
        return false;

    presetName = newName;
    return true;
}

void BoomwrightProcessor::loadStartPreset()
{
    const juce::ScopedLock workLock (messageThreadWorkLock);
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
