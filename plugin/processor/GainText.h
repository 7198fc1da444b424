// Value texts shared by the host-facing parameter text and the editor's read-outs.
#pragma once

#include <juce_core/juce_core.h>

// The value in fixed notation with exactly one digit after the point, as the
// standard stream formatting writes it ("-0.0" keeps its sign).
juce::String formatOneDecimal (double value);

// Below this level a gain's text is "-INF": the host's parameter text here and
// the window's gain read-outs both use it.
inline constexpr float minusInfDecibels = -99.0f;

// A linear gain as decibel text for the host: one decimal, no unit, and "-INF"
// below minusInfDecibels. The maximum length the host asks for is ignored.
juce::String gainToDecibelText (float value, int maximumStringLength);
