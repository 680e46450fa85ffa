#include "EditorSettings.h"

#include "AtomicFileWrite.h"
#include "SpecialFolders.h"
#include "StoredNumber.h"
#include "UntrustedXml.h"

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

// The file's XML when its root is ours. The file comes from outside like a preset, so it is read the
// same way: the framework's parser would pull in other files through a DOCTYPE, read past the end of
// text cut inside a UTF-8 sequence, or never return.
std::unique_ptr<juce::XmlElement> readSettingsXml (const juce::File& file)
{
    if (file == juce::File())
        return nullptr;

    auto xml = parseUntrustedXmlFile (file, maxFileBytes);
    if (xml == nullptr || ! xml->hasTagName (rootTag))
        return nullptr;
    return xml;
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

    return readStoredNumber (element->getStringAttribute (valueAttribute));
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
