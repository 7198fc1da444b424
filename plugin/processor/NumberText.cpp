#include "NumberText.h"

double readNumber (const juce::String& text)
{
    // Past the mantissa as the framework reads it (white space, one sign,
    // digits with at most one point) to the exponent, if there is one.
    auto p = text.getCharPointer();
    p.incrementToEndOfWhitespace();

    if (*p == '-' || *p == '+')
        ++p;

    for (bool point = false; p.isDigit() || (*p == '.' && ! point); ++p)
        point = point || *p == '.';

    if (*p != 'e' && *p != 'E')
        return text.getDoubleValue();

    ++p;

    if (*p == '-' || *p == '+')
        ++p;

    while (*p == '0')
        ++p;

    const auto digitsStart = p;
    int digits = 0;

    for (; p.isDigit(); ++p)
        ++digits;

    if (digits < 10)
        return text.getDoubleValue();

    return (juce::String (text.getCharPointer(), digitsStart) + "999999999" + juce::String (p)).getDoubleValue();
}
