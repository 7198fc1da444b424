// The window's colours and fonts.
#include "Theme.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

TEST (Theme, ColoursAreTheFourOpaqueArgbValues)
{
    struct Case
    {
        const char* name;
        const juce::Colour& colour;
        juce::uint32 argb;
    };

    const Case cases[] = {
        { "backgroundColour", backgroundColour, 0xFF191919u },
        { "accentColour", accentColour, 0xFFFF401Eu },
        { "knobDarkColour", knobDarkColour, 0xFF462823u },
        { "knobLightColour", knobLightColour, 0xFF5F362Fu },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.colour.getARGB(), c.argb) << c.name;

    // The value boxes use the accent at half opacity: alpha byte 0x80.
    EXPECT_EQ (accentColour.withAlpha (0.5f).getARGB(), 0x80FF401Eu);
}

TEST (Theme, FontsAreTheEmbeddedLatoBlackFacesAtTheDefaultHeight)
{
    struct Case
    {
        const char* name;
        const juce::Font& font;
        const char* style;
        bool italic;
    };

    const Case cases[] = {
        { "valueFont", valueFont(), "Black", false },
        { "captionFont", captionFont(), "Black Italic", true },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (c.font.getTypefaceName(), "Lato") << c.name;
        EXPECT_EQ (c.font.getTypefaceStyle(), c.style) << c.name;
        EXPECT_EQ (c.font.isItalic(), c.italic) << c.name;
        EXPECT_EQ (c.font.getHeight(), 14.0f) << c.name;
        EXPECT_EQ (c.font.getHorizontalScale(), 1.0f) << c.name;
        EXPECT_EQ (c.font.getExtraKerningFactor(), 0.0f) << c.name;
        EXPECT_FALSE (c.font.isUnderlined()) << c.name;

        // Made from the data in memory: the typeface has the face's own metrics
        // (Lato: ascent 1610 of 2000 units), not a fallback's.
        ASSERT_NE (c.font.getTypefacePtr(), nullptr) << c.name;
        EXPECT_FLOAT_EQ (c.font.getTypefacePtr()->getAscent(), 1610.0f / 2000.0f) << c.name;
    }
}

TEST (Theme, EachFontIsMadeOnceAndItsCopiesShareTheTypeface)
{
    // Every call gives the same typeface, so opening the window again makes no
    // new one: the labels' fonts are copies of these.
    EXPECT_EQ (valueFont().getTypefacePtr(), valueFont().getTypefacePtr());
    EXPECT_EQ (captionFont().getTypefacePtr(), captionFont().getTypefacePtr());
    EXPECT_NE (valueFont().getTypefacePtr(), captionFont().getTypefacePtr());

    const auto caption = captionFont().withPointHeight (14.0f);
    const auto value = valueFont().withPointHeight (15.0f);
    EXPECT_EQ (caption.getTypefacePtr(), captionFont().getTypefacePtr());
    EXPECT_EQ (value.getTypefacePtr(), valueFont().getTypefacePtr());

    // A point height is the height times the typeface's height-to-points factor,
    // here its ascent.
    EXPECT_FLOAT_EQ (caption.getHeight(), 14.0f / (1610.0f / 2000.0f));
    EXPECT_FLOAT_EQ (value.getHeight(), 15.0f / (1610.0f / 2000.0f));
    EXPECT_FLOAT_EQ (caption.getHeightInPoints(), 14.0f);
    EXPECT_FLOAT_EQ (value.getHeightInPoints(), 15.0f);

    // The globals themselves stay at 14.
    EXPECT_EQ (valueFont().getHeight(), 14.0f);
    EXPECT_EQ (captionFont().getHeight(), 14.0f);
}

TEST (Theme, EachFontHasTheOutlinesOfItsOwnFontFile)
{
    // The same text laid out in each global font and in fonts made afresh from
    // the two files in resources/: each global has its own file's outlines,
    // not the other face's.
    auto outline = [] (const juce::Font& font)
    {
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font.withHeight (100.0f), "Quorvel MIX 5.0dB", 0.0f, 0.0f);
        juce::Path path;
        glyphs.createPath (path);
        return path.toString();
    };
    auto fromFile = [] (const char* name)
    {
        juce::MemoryBlock data;
        EXPECT_TRUE (juce::File (QUORVEL_RESOURCES).getChildFile (name).loadFileAsData (data)) << name;
        return juce::Font (juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize()));
    };

    const auto black = outline (fromFile ("Lato-Black.ttf"));
    const auto blackItalic = outline (fromFile ("Lato-BlackItalic.ttf"));
    ASSERT_TRUE (black.isNotEmpty());
    ASSERT_NE (black, blackItalic);

    EXPECT_EQ (outline (valueFont()), black);
    EXPECT_EQ (outline (captionFont()), blackItalic);
}

TEST (Theme, TheTwoFontsDrawDifferentGlyphs)
{
    // The same text in the two faces: the italic leans, so the pictures differ,
    // and both put ink down.
    auto draw = [] (const juce::Font& font)
    {
        juce::Image image (juce::Image::ARGB, 120, 30, true);
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        g.setFont (font);
        g.drawText ("MIX", 0, 0, 120, 30, juce::Justification::centred);
        return image;
    };

    const auto regular = draw (valueFont().withPointHeight (15.0f));
    const auto italic = draw (captionFont().withPointHeight (15.0f));

    int inkRegular = 0, inkItalic = 0, differing = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 120; ++x)
        {
            const auto a = regular.getPixelAt (x, y).getAlpha(), b = italic.getPixelAt (x, y).getAlpha();
            inkRegular += a > 0 ? 1 : 0;
            inkItalic += b > 0 ? 1 : 0;
            differing += a != b ? 1 : 0;
        }

    EXPECT_GT (inkRegular, 100);
    EXPECT_GT (inkItalic, 100);
    EXPECT_GT (differing, 50);
}
