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
// The split frequency (Hz, a double) and click mode (an int) that kick was imported with.
inline constexpr const char* importLP = "importLP";
inline constexpr const char* importMode = "importMode";
// The editor's interface scale (1.0 = 980 x 724), a number; the editor alone writes it.
inline constexpr const char* guiScale = "guiScale";

// The path prefix that marks a factory click.
inline constexpr const char* factoryPrefix = "factory:";
} // namespace StateKeys
