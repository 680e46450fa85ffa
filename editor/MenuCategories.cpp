#include "MenuCategories.h"

void addItemsByCategory (juce::ComboBox& box, const juce::StringArray& names, int idOffset)
{
    // No folder can be named by this, so the first entry always opens its group.
    juce::String current = juce::String::charToString (1);

    for (int i = 0; i < names.size(); ++i)
    {
        const auto& entry = names[i];
        // The framework gives the whole text when there is no "/"; such a name has no folder.
        const auto folder = entry.contains ("/") ? entry.upToLastOccurrenceOf ("/", false, false) : juce::String();
        if (folder != current)
        {
            current = folder;
            if (folder.isNotEmpty())
                box.addSectionHeading (folder.toUpperCase());
            else if (i > 0)
                box.addSeparator();
        }

        const auto text = lastNameComponent (entry);
        const int id = idOffset + i;
        if (text.isNotEmpty() && id != 0)
            box.addItem (text, id);
    }
}

juce::StringArray topLevelNamesFirst (const juce::StringArray& names)
{
    juce::StringArray topLevel, inFolders;
    for (const auto& name : names)
        (name.contains ("/") ? inFolders : topLevel).add (name);
    topLevel.addArray (inFolders);
    return topLevel;
}

juce::String lastNameComponent (const juce::String& name)
{
    return name.fromLastOccurrenceOf ("/", false, false);
}
