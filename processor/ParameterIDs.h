#pragma once

// The IDs of the 27 automatable parameters: the names in the state tree, in presets and in the
// editor's attachments. Use these constants, never the strings, so that a typo fails to compile.
namespace ParameterIDs
{
inline constexpr const char* length = "length";
inline constexpr const char* pitchOffset = "pitchOffset";
inline constexpr const char* keytrack = "keytrack";
inline constexpr const char* velocity = "velocity";
inline constexpr const char* oscOn = "oscOn";
inline constexpr const char* oscHarm = "oscHarm";
inline constexpr const char* oscH2 = "oscH2";
inline constexpr const char* oscH3 = "oscH3";
inline constexpr const char* oscH4 = "oscH4";
inline constexpr const char* oscDrive = "oscDrive";
inline constexpr const char* oscGain = "oscGain";
inline constexpr const char* oscPhase = "oscPhase";
inline constexpr const char* clickOn = "clickOn";
inline constexpr const char* clickGain = "clickGain";
inline constexpr const char* clickPitch = "clickPitch";
inline constexpr const char* clickStart = "clickStart";
inline constexpr const char* clickLength = "clickLength";
inline constexpr const char* clickHP = "clickHP";
inline constexpr const char* clickLP = "clickLP";
inline constexpr const char* distType = "distType";
inline constexpr const char* distAmt = "distAmt";
inline constexpr const char* distMix = "distMix";
inline constexpr const char* distGain = "distGain";
inline constexpr const char* distHP = "distHP";
inline constexpr const char* distLP = "distLP";
inline constexpr const char* outGain = "outGain";
inline constexpr const char* eqShape = "eqShape";
} // namespace ParameterIDs
