// Stands in for the plug-in module in the font lifetime test: the same shared
// code, with one entry point that does what the window will do with the fonts.
#include "Theme.h"

#include <juce_events/juce_events.h>

// The entry point the font lifetime test looks up by name.
extern "C" __attribute__ ((visibility ("default"))) int quorvelDrawWithFonts();

// Draws a caption and a value read-out with copies of the two fonts, inside
// a JUCE start-up and shutdown of its own like the VST3 wrapper's around a
// plug-in instance; the shutdown deletes JUCE's FreeType typeface list and
// glyph cache while the fonts live on. Returns the number of pixels painted.
extern "C" __attribute__ ((visibility ("default"))) int quorvelDrawWithFonts()
{
    juce::ScopedJuceInitialiser_GUI juce;

    juce::Image image (juce::Image::ARGB, 246, 92, true);
    {
        juce::Graphics g (image);
        g.setColour (accentColour);
        g.setFont (captionFont().withPointHeight (14.0f));
        g.drawText ("MOD DEPTH", 0, 0, 246, 46, juce::Justification::centred);
        g.setFont (valueFont().withPointHeight (15.0f));
        g.drawText ("-12.0 dB", 0, 46, 246, 46, juce::Justification::centred);
    }

    int painted = 0;
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            painted += pixels.getPixelColour (x, y).getAlpha() != 0 ? 1 : 0;
    return painted;
}
