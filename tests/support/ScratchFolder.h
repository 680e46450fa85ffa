#pragma once

#include <juce_core/juce_core.h>

namespace testSupport
{
// The scratch folder of this test process, made by the shared test main before any test runs and
// removed after the last: HOME, the XDG folders, TMPDIR and the platform's special folders all lie
// inside it, so tests never touch a real user's files, and tests running in parallel (one process
// each) never meet.
juce::File getScratchFolder();
} // namespace testSupport
