#pragma once

#include <juce_core/juce_core.h>

// The special folders the system keeps its files in. Each asks the framework, which makes the
// Windows shell calls on Windows (without creating the folder) and maps them on Linux: documents and
// desktop to the XDG user folders, the user's application data to ~/.config, the temporary folder to
// $TMPDIR or /tmp, and the common application data to /opt. An empty File stands for a folder the
// platform does not give. Any thread.
juce::File getDocumentsFolder();
juce::File getCommonApplicationDataFolder();
juce::File getUserApplicationDataFolder();
juce::File getDesktopFolder();
juce::File getTempFolder();

// For tests only: puts every special folder below root, so that a test never touches a real user's
// files or the machine-wide /opt. The folders become root/Documents, root/CommonAppData,
// root/.config, root/Desktop and root/tmp, which is where the framework's own lookups land when HOME
// and TMPDIR name the same root. An empty File goes back to the platform's folders. Call it before
// anything asks for a folder.
void redirectSpecialFoldersForTesting (const juce::File& root);
