#pragma once

#include "ClickSample.h"

// The audio of a user click or an imported top as the state tree stores it ("clickData"): standard
// Base64 of a complete FLAC stream, one channel, 24 bits, at the click's rate. Message thread.

// A click is never embedded longer than this; the decoder refuses a stream that claims more.
inline constexpr double maxEmbeddedClickSeconds = 4.0;

// The click's first channel as "clickData" text. scale receives max(peak, 1): a click louder than
// full scale is stored divided by it. Empty text when no FLAC writer can be made or writing fails.
juce::String encodeEmbeddedClick (const ClickSample& click, double& scale);

// A new click from "clickData" text, multiplied back by scale when that is greater than 1. An empty
// pointer for text that is not Base64, bytes that are not a FLAC stream, a stream with no samples,
// one whose header is implausible or longer than maxEmbeddedClickSeconds, or a scale outside
// (0, 1000], the loudest sample a click file may hold (NaN included).
std::shared_ptr<ClickSample> decodeEmbeddedClick (const juce::String& text, double scale, const juce::String& name);
