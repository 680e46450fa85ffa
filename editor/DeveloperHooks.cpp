#include "DeveloperHooks.h"
#include "BoomwrightEditor.h"
#include "ImportAnalysisOptions.h"
#include "ParameterIDs.h"
#include "SelfTests.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

namespace developerHooks
{
juce::String hookValue (const char* variable)
{
    return juce::SystemStats::getEnvironmentVariable (variable, {});
}
} // namespace developerHooks

namespace
{
using developerHooks::hookValue;

// The number the text starts with ("12 st" is 12), 0 when it starts with none, and nothing when that
// number is not finite or beyond the double range. Read without the framework's number reader, whose
// signed exponent overflows on long exponents.
std::optional<double> leadingNumber (const juce::String& text)
{
    auto digits = text.trimStart().toStdString();
    if (! digits.empty() && digits.front() == '+')
        digits.erase (0, 1);

    double value = 0.0;
    const auto result = std::from_chars (digits.data(), digits.data() + digits.size(), value);
    if (result.ec == std::errc::invalid_argument)
        return 0.0;
    if (result.ec != std::errc() || ! std::isfinite (value))
        return std::nullopt;
    return value;
}

// Where a report goes: the file the variable names when it is set, else the default file.
juce::File reportTarget (const char* variable, const juce::File& defaultFile)
{
    return juce::File (juce::SystemStats::getEnvironmentVariable (variable, defaultFile.getFullPathName()));
}

void refreshKnobLabels (BoomwrightEditor& editor)
{
    for (auto* knob : editor.knobs)
        knob->refreshValueLabel();
}

void runStateTestHook()
{
    const auto kickPath = hookValue ("THUDMILL_STATETEST");
    if (kickPath.isEmpty())
        return;
    const auto report = runStateSelfTest (juce::File (kickPath));
    writeDeveloperReport (reportTarget ("THUDMILL_STATETEST_OUT", getDefaultStateTestReportFile()), report);
}

void runReembedHook()
{
    const auto folderPath = hookValue ("THUDMILL_REEMBED");
    if (folderPath.isEmpty())
        return;
    const auto target = reportTarget ("THUDMILL_REEMBED_OUT", getDefaultReembedReportFile());
    writeDeveloperReport (target, reembedPresetClicks (juce::File (folderPath)));
}

void runImportHook (BoomwrightEditor& editor)
{
    const auto samplePath = hookValue ("THUDMILL_IMPORT");
    if (samplePath.isEmpty())
        return;
    // The error text is dropped: a hook shows nothing. The timer brings the new curves and click into
    // the window on its next tick.
    editor.processorRef.importKick (juce::File (samplePath), importAnalysisOptions);
}

void runTabHook (BoomwrightEditor& editor)
{
    const auto tab = hookValue ("THUDMILL_TAB").toLowerCase();
    const juce::StringArray tabNames { "amp", "click", "dist", "harm" };
    if (tab.isNotEmpty() && tabNames.contains (tab))
        editor.selectTab (tabNames.indexOf (tab) + 1);
}

void runPresetHook (BoomwrightEditor& editor)
{
    const auto name = hookValue ("THUDMILL_PRESET");
    if (name.isEmpty())
        return;
    // An unknown name changes nothing, and refreshing then does no harm.
    editor.processorRef.loadPreset (name);
    editor.envelopeEditor.refreshFromProcessor();
    refreshKnobLabels (editor);
}

void runPitchHook (BoomwrightEditor& editor)
{
    const auto text = hookValue ("THUDMILL_PITCH");
    if (text.isEmpty())
        return;

    // "nan" and "inf" read as numbers; neither is a pitch.
    const auto number = leadingNumber (text);
    if (! number.has_value())
        return;
    const double semitones = *number;

    auto& processor = editor.processorRef;
    auto* parameter = processor.parameterTree.getParameter (ParameterIDs::pitchOffset);
    if (parameter == nullptr)
        return;

    // Clamped while still a double: a value beyond the float range would not survive the conversion.
    const auto& range = parameter->getNormalisableRange();
    const double clamped = juce::jlimit ((double) range.start, (double) range.end, semitones);
    processor.setParameterPlain (ParameterIDs::pitchOffset, (float) clamped);
    refreshKnobLabels (editor);
}
} // namespace

namespace developerHooks
{
void runStartupHooks (BoomwrightEditor& editor)
{
    runStateTestHook();
    runReembedHook();
    runImportHook (editor);
    runTabHook (editor);
    runPresetHook (editor);
    runPitchHook (editor);
}
} // namespace developerHooks
