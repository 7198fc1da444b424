#include "Theme.h"

#include <BinaryData.h>

const juce::Colour backgroundColour { 0xff191919 };
const juce::Colour accentColour { 0xffff401e };
const juce::Colour knobDarkColour { 0xff462823 };
const juce::Colour knobLightColour { 0xff5f362f };

namespace
{
    // The font keeps the typeface alive; its copies share it.
    juce::Font makeFont (const char* data, int size)
    {
        return juce::Font (juce::Typeface::createSystemTypefaceFor (data, (size_t) size));
    }

    // Both fonts together: valueFont is made first and released last.
    struct Fonts
    {
        const juce::Font value = makeFont (BinaryData::LatoBlack_ttf, BinaryData::LatoBlack_ttfSize);
        const juce::Font caption = makeFont (BinaryData::LatoBlackItalic_ttf, BinaryData::LatoBlackItalic_ttfSize);
    };

    // A function-local static: made on the first call, after every static of
    // the module is in place, and destroyed with the module's other statics
    // when it is unloaded. By then JUCE's shutdown has usually deleted its
    // FreeType typeface list; that is safe, because each typeface holds its own
    // reference to the FreeType library it was made with.
    const Fonts& fonts()
    {
        static const Fonts instance;
        return instance;
    }
}

const juce::Font& valueFont() { return fonts().value; }
const juce::Font& captionFont() { return fonts().caption; }
