#pragma once

// Keys of the state tree besides the parameters. Use these constants, never the strings.
namespace StateKeys
{
// Where the current click came from: a user file's full path or "factory:" and a factory name;
// absent for the built-in click and an imported top.
inline constexpr const char* clickSamplePath = "clickSamplePath";
// The audio of a user click or imported top: Base64 of a 24-bit mono FLAC stream.
inline constexpr const char* clickData = "clickData";
// What the embedded audio was divided by (1 or more), so that clicks louder than full scale survive.
inline constexpr const char* clickScale = "clickScale";
// The display name of the embedded click.
inline constexpr const char* clickName = "clickName";
// The full path of the kick sample whose top is the current click.
inline constexpr const char* importedTop = "importedTop";
// The split frequency in Hz and the click mode of that import, so that a restore can analyse it again.
inline constexpr const char* importLP = "importLP";
inline constexpr const char* importMode = "importMode";

// The name of the preset the state was loaded from or saved as.
inline constexpr const char* presetName = "presetName";
// The editor's interface scale; preset files leave it out.
inline constexpr const char* guiScale = "guiScale";

// The child that holds the five curves, one child each under these names.
inline constexpr const char* envelopes = "envelopes";
inline constexpr const char* pitchCurve = "pitch";
inline constexpr const char* ampCurve = "amp";
inline constexpr const char* clickAmpCurve = "clickAmp";
inline constexpr const char* distCurve = "dist";
inline constexpr const char* harmCurve = "harm";

// The path prefix that marks a factory click.
inline constexpr const char* factoryPrefix = "factory:";
} // namespace StateKeys
