// The window's fixed look: four colours and two fonts made from the Lato faces
// embedded in the module.
#pragma once

#include <juce_graphics/juce_graphics.h>

// All fully opaque.
extern const juce::Colour backgroundColour; // 0xFF191919, the window behind everything
extern const juce::Colour accentColour;     // 0xFFFF401E, texts, value boxes, curve, value arc, pointer dot
extern const juce::Colour knobDarkColour;   // 0xFF462823, the knob's track and the foot of its disc
extern const juce::Colour knobLightColour;  // 0xFF5F362F, the top of the knob's disc

// The two fonts, each made once per loaded module from the embedded font data
// on first use and released when the module is unloaded; every call returns
// the same object. Both are at height 14, the framework's default for a font
// made from a typeface: take copies at the size you need (withPointHeight).
//
// They are functions, not global objects, because a typeface cannot safely be
// made during the module's static initialisation: JUCE's own statics that it
// relies on (its XML parser's, reading the font configuration) may not have
// been constructed yet, and the module crashes on load.
const juce::Font& valueFont();   // Lato Black, for the value read-outs
const juce::Font& captionFont(); // Lato Black Italic, for the captions
