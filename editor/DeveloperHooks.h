#pragma once

#include <juce_core/juce_core.h>

class BoomwrightEditor;

// The developer hooks that the process environment asks for, run by the window's timer once per
// window, on its second tick. A trigger variable that is not set or is empty asks for nothing. They show
// nothing on screen: a failed import, an unknown preset or a report that cannot be written is
// ignored. Message thread only; a self-test blocks the window until it has finished.
namespace developerHooks
{
// In this order: THUDMILL_STATETEST (the state self-test on a kick file, its report to
// THUDMILL_STATETEST_OUT or the default file), THUDMILL_REEMBED (re-embedding a preset folder's
// clicks, its report to THUDMILL_REEMBED_OUT or the default file), THUDMILL_IMPORT (a kick file),
// THUDMILL_TAB (a curve tab by name), THUDMILL_PRESET (a preset by name) and THUDMILL_PITCH (the
// pitch offset in semitones; a value that is not a finite number is ignored).
void runStartupHooks (BoomwrightEditor& editor);

// A hook's trigger from the process environment; unset and empty both read as "".
juce::String hookValue (const char* variable);
} // namespace developerHooks
