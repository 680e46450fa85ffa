#pragma once

// The item ids of the preset and click boxes. Preset i of the editor's presetNames is firstPreset + i;
// the scheme leaves room for 8999 presets, 900 factory clicks and 8000 user clicks.
namespace menuItemIds
{
inline constexpr int firstPreset = 1;
inline constexpr int builtInClick = 1;
inline constexpr int firstFactoryClick = 100;
inline constexpr int firstUserClick = 1000;
inline constexpr int showFolder = 9000; // in both boxes
inline constexpr int loadClickFile = 9001;
} // namespace menuItemIds
