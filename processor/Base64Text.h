#pragma once

#include <juce_core/juce_core.h>

// Standard Base64 (the RFC 4648 alphabet with "+" and "/", "=" padding, no line breaks) for the
// click audio of the state tree, which runs to a megabyte of text. The results are exactly those of
// juce::Base64::toBase64 and convertFromBase64; these write straight into the result, sized once,
// where the framework goes through a stream a few bytes per call and then copies. Any thread.

// The text of size bytes.
juce::String toBase64Text (const void* data, size_t size);

// Decodes text into bytes by the framework's rules: groups of four characters, "=" allowed from the
// third character of a group on (ending the group's bytes there), nothing outside the alphabet, no
// white space. False, with bytes in no particular state, for text that breaks them.
bool fromBase64Text (const juce::String& text, juce::MemoryBlock& bytes);
