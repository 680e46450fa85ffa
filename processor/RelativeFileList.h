#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Presets and user clicks are known by relative names: a file's path below a listed folder, without
// its extension, with "/" between folder levels whatever the platform's separator (Drums/Sub Kick).
// Every function here reads the disk afresh. Message thread.

// Visits the files (not folders) below folder, at any depth, whose names match one of the wildcard's
// patterns (separated by ";") ignoring letter case, in the order the folder search gives them, until
// visit returns false. A folder reached again through a symbolic link is not entered twice, so a link
// cycle ends the descent instead of repeating it. A missing folder visits nothing.
void forEachFileBelow (const juce::File& folder, const juce::String& wildcard,
                       const std::function<bool (const juce::File&)>& visit);

// The path of an existing file or folder with every symbolic link resolved, so that two ways into
// one folder compare equal; the plain full path when it cannot be resolved.
juce::String canonicalPathOf (const juce::File& file);

// The files that forEachFileBelow visits, in its order.
juce::Array<juce::File> findFilesBelow (const juce::File& folder, const juce::String& wildcard);

// True when at least one file below folder matches the wildcard.
bool holdsMatchingFile (const juce::File& folder, const juce::String& wildcard);

// The relative name of a file below folder: its relative path with "/" between levels, cut before the
// last "." of its last component (a folder named Kick.v2 keeps its dot).
juce::String relativeNameOf (const juce::File& file, const juce::File& folder);

// The part of a file name before its last "."; the whole name when it has none.
juce::String nameWithoutExtension (const juce::String& fileName);

// The relative names of every matching file below folder, sorted ignoring letter case (names that
// differ only in case stand in no fixed order). A missing folder gives an empty list and is not created.
juce::StringArray listFilesRelative (const juce::File& folder, const juce::String& wildcard);

// The first file that forEachFileBelow visits whose relative name is name, so that every listed name
// finds the file it was listed for whatever the letter case of its extension; an empty File when none.
juce::File findFileByRelativeName (const juce::File& folder, const juce::String& wildcard, const juce::String& name);

// The file a relative path (with "/" between levels) names below folder. Unlike the framework's
// getChildFile, a leading "~" is an ordinary character here, not the home folder. The path must
// already be known to stay inside folder (no empty, "." or ".." component, not absolute).
juce::File fileBelow (const juce::File& folder, const juce::String& relativePath);
