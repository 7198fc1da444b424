/*
 * Formats numbers with one decimal, and turns linear gains into the decibel text hosts show, with
 * "-INF" for the quietest levels.
 */
#include "GainText.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <iomanip>
#include <sstream>

juce::String formatOneDecimal (double value)
{
    std::ostringstream text;
    // The classic locale keeps the decimal point a "." whatever the user's locale.
    text.imbue (std::locale::classic());
    text << std::fixed << std::setprecision (1) << value;
    return juce::String (text.str());
}

juce::String gainToDecibelText (float value, int /*maximumStringLength*/)
{
    const float decibels = juce::Decibels::gainToDecibels (value);

    if (decibels < minusInfDecibels)
        return "-INF";

    return formatOneDecimal ((double) decibels);
}
