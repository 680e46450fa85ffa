#include "EditorSettings.h"

#include "AtomicFileWrite.h"
#include "SpecialFolders.h"

#include <cmath>

namespace
{
constexpr const char* rootTag = "PROPERTIES";
constexpr const char* valueTag = "VALUE";
constexpr const char* nameAttribute = "name";
constexpr const char* valueAttribute = "val";
constexpr const char* scaleKey = "guiScale";

// A few values fit in far less; anything bigger is not ours.
constexpr juce::int64 maxFileBytes = 1 << 20;

// The file's XML, parsed from its text: parsing straight from the file would let the file pull in
// other files through an external DTD.
std::unique_ptr<juce::XmlElement> readSettingsXml (const juce::File& file)
{
    if (file == juce::File() || ! file.existsAsFile() || file.getSize() > maxFileBytes)
        return nullptr;

    juce::FileInputStream stream (file);
    if (! stream.openedOk())
        return nullptr;

    juce::MemoryBlock bytes;
    stream.readIntoMemoryBlock (bytes, (ssize_t) maxFileBytes);
    return juce::parseXMLIfTagMatches (bytes.toString(), rootTag);
}

// The element that holds the key; the framework's reader lets a later duplicate win.
juce::XmlElement* findValueElement (juce::XmlElement& root, const juce::String& key)
{
    juce::XmlElement* found = nullptr;
    for (auto* e : root.getChildWithTagNameIterator (valueTag))
        if (e->getStringAttribute (nameAttribute) == key)
            found = e;
    return found;
}
} // namespace

juce::File getSettingsFile()
{
    const auto appData = getUserApplicationDataFolder();
    if (appData == juce::File())
        return {};
    return appData.getChildFile ("Velmora Audio").getChildFile ("Thudmill.settings");
}

std::optional<double> readSettingsScale()
{
    const auto xml = readSettingsXml (getSettingsFile());
    if (xml == nullptr)
        return std::nullopt;

    const auto* element = findValueElement (*xml, scaleKey);
    if (element == nullptr)
        return std::nullopt;

    const double value = element->getStringAttribute (valueAttribute).getDoubleValue();
    if (! std::isfinite (value))
        return std::nullopt;
    return value;
}

void writeSettingsScale (double scale)
{
    const auto file = getSettingsFile();
    if (file == juce::File())
        return;
    file.getParentDirectory().createDirectory();

    auto xml = readSettingsXml (file);
    if (xml == nullptr)
        xml = std::make_unique<juce::XmlElement> (rootTag);

    // The framework writes a number as its variant text.
    const auto text = juce::var (scale).toString();
    auto* element = findValueElement (*xml, scaleKey);
    if (element != nullptr && element->getStringAttribute (valueAttribute) == text && file.existsAsFile())
        return;

    if (element == nullptr)
    {
        element = xml->createNewChildElement (valueTag);
        element->setAttribute (nameAttribute, scaleKey);
    }
    element->deleteAllChildElements();
    element->setAttribute (valueAttribute, text);

    juce::MemoryOutputStream settingsText;
    xml->writeTo (settingsText, {});
    writeFileAtomically (file, settingsText.getData(), settingsText.getDataSize());
}
