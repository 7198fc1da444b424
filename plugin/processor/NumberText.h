// Reading a plain number from text: the saved state's values and the text a
// host hands the parameters both go through this one reader.
#pragma once

#include <juce_core/juce_core.h>

// The framework's number reader (String::getDoubleValue), except for an
// exponent of ten digits or more (leading zeros aside): the framework gathers
// it in an int, which overflows and leaves some unrelated exponent. Any such
// exponent makes the number infinite or zero, as 999999999 does, so it is read
// as that. Everything else, "nan" and "inf" among it, reads as the framework
// reads it.
double readNumber (const juce::String& text);
