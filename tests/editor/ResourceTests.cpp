// The five embedded files: the same bytes as resources/, pictures that decode
// to what the window expects, and a generator that still draws them exactly.
#include <BinaryData.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <set>

namespace
{
    struct Resource
    {
        const char* file;
        const char* data;
        int size;
    };

    const Resource resources[] = {
        { "label.png", BinaryData::label_png, BinaryData::label_pngSize },
        { "graph_bg.png", BinaryData::graph_bg_png, BinaryData::graph_bg_pngSize },
        { "plastic_wrap.png", BinaryData::plastic_wrap_png, BinaryData::plastic_wrap_pngSize },
        { "Lato-Black.ttf", BinaryData::LatoBlack_ttf, BinaryData::LatoBlack_ttfSize },
        { "Lato-BlackItalic.ttf", BinaryData::LatoBlackItalic_ttf, BinaryData::LatoBlackItalic_ttfSize },
    };

    juce::File resourceFolder() { return juce::File (QUORVEL_RESOURCES); }

    juce::uint32 bigEndian (const char* p)
    {
        return juce::ByteOrder::bigEndianInt (p);
    }

    juce::Image decode (const char* data, int size)
    {
        return juce::ImageCache::getFromMemory (data, size);
    }

    // Straight (not premultiplied) colour of a pixel; exact where it is opaque.
    juce::Colour pixel (const juce::Image::BitmapData& bits, int x, int y)
    {
        return bits.getPixelColour (x, y);
    }
}

TEST (Resources, EmbeddedBytesAreTheCommittedFiles)
{
    for (const auto& r : resources)
    {
        juce::MemoryBlock file;
        ASSERT_TRUE (resourceFolder().getChildFile (r.file).loadFileAsData (file)) << r.file;
        EXPECT_EQ ((int) file.getSize(), r.size) << r.file;
        EXPECT_EQ (file, juce::MemoryBlock (r.data, (size_t) r.size)) << r.file;
    }
}

TEST (Resources, PicturesAreEightBitRgbaPngsOfTheirSize)
{
    struct Case
    {
        const Resource& resource;
        int width, height;
    };

    const Case cases[] = {
        { resources[0], 698, 942 },
        { resources[1], 914, 484 },
        { resources[2], 1832, 1064 },
    };

    for (const auto& c : cases)
    {
        const char* p = c.resource.data;
        const juce::String name (c.resource.file);

        // The signature, then IHDR: width, height, bit depth 8, colour type 6
        // (RGBA), compression 0, filter 0, interlace 0.
        ASSERT_EQ (std::memcmp (p, "\x89PNG\r\n\x1a\n", 8), 0) << name;
        ASSERT_EQ (std::memcmp (p + 12, "IHDR", 4), 0) << name;
        EXPECT_EQ (bigEndian (p + 16), (juce::uint32) c.width) << name;
        EXPECT_EQ (bigEndian (p + 20), (juce::uint32) c.height) << name;
        EXPECT_EQ ((int) (juce::uint8) p[24], 8) << name;
        EXPECT_EQ ((int) (juce::uint8) p[25], 6) << name;
        EXPECT_EQ ((int) (juce::uint8) p[26], 0) << name;
        EXPECT_EQ ((int) (juce::uint8) p[27], 0) << name;
        EXPECT_EQ ((int) (juce::uint8) p[28], 0) << name;

        const auto image = decode (c.resource.data, c.resource.size);
        ASSERT_TRUE (image.isValid()) << name;
        EXPECT_EQ (image.getWidth(), c.width) << name;
        EXPECT_EQ (image.getHeight(), c.height) << name;
        EXPECT_EQ (image.getFormat(), juce::Image::ARGB) << name;
    }

    // The image cache hands out the same picture for the same data.
    EXPECT_EQ (decode (BinaryData::label_png, BinaryData::label_pngSize),
               decode (BinaryData::label_png, BinaryData::label_pngSize));
}

TEST (Resources, LabelIsACutOutTitleInThreeColours)
{
    const auto image = decode (BinaryData::label_png, BinaryData::label_pngSize);
    ASSERT_TRUE (image.isValid());
    const juce::Image::BitmapData bits (image, juce::Image::BitmapData::readOnly);
    const int w = image.getWidth(), h = image.getHeight();

    const auto name = juce::Colour (0xFFEA4628), features = juce::Colour (0xFFD6D04B), mark = juce::Colours::white;
    int transparent = 0, opaque = 0, nameInk = 0, featureInk = 0, markInk = 0;

    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const auto c = pixel (bits, x, y);
            if (c.getAlpha() == 0)
            {
                ++transparent;
                continue;
            }
            if (c.getAlpha() != 255)
                continue;

            ++opaque;
            if (c == name)
            {
                ++nameInk;
                // The name fills the top two thirds; below that only the small
                // line at the bottom left is in its colour.
                EXPECT_TRUE (y < h * 2 / 3 || (y > h - 80 && x < w * 2 / 3)) << "name colour at " << x << ", " << y;
            }
            else if (c == features)
            {
                ++featureInk;
                EXPECT_TRUE (y > h * 2 / 3 && y < h - 80) << "yellow at " << x << ", " << y;
            }
            else if (c == mark)
            {
                ++markInk;
                EXPECT_TRUE (y > h - 120 && x > w - 120) << "white at " << x << ", " << y;
            }
            else
            {
                ADD_FAILURE() << "opaque " << c.toDisplayString (false) << " at " << x << ", " << y;
                return;
            }
        }

    const double total = (double) w * h;
    EXPECT_NEAR (transparent / total, 0.55, 0.05);
    EXPECT_NEAR (opaque / total, 0.40, 0.05);
    EXPECT_GT (nameInk, opaque * 8 / 10);
    EXPECT_GT (featureInk, 10000);
    EXPECT_GT (markInk, 2000);
}

TEST (Resources, GraphBackdropHasTheGridBorderWashAndSplash)
{
    const auto image = decode (BinaryData::graph_bg_png, BinaryData::graph_bg_pngSize);
    ASSERT_TRUE (image.isValid());
    const juce::Image::BitmapData bits (image, juce::Image::BitmapData::readOnly);
    const int w = image.getWidth(), h = image.getHeight();

    // Grid lines are the only pixels inside the border brighter than this.
    constexpr int lineAlpha = 140;
    std::set<int> columns, rows;
    for (int x = 36; x <= 876; x += 60)
        columns.insert ({ x, x + 1 });
    for (int y = 60; y <= 420; y += 60)
        rows.insert ({ y, y + 1 });

    // Along every row between the horizontal lines, exactly the grid's columns
    // stand out; likewise down every column between the vertical lines.
    for (int y = 6 + 32; y < h - 6 - 32; ++y)
    {
        if (rows.count (y) != 0)
            continue;
        for (int x = 6; x < w - 6; ++x)
            ASSERT_EQ (pixel (bits, x, y).getAlpha() > lineAlpha, columns.count (x) != 0) << x << ", " << y;
    }
    for (int x = 6 + 32; x < w - 6 - 32; ++x)
    {
        if (columns.count (x) != 0)
            continue;
        for (int y = 6; y < h - 6; ++y)
            ASSERT_EQ (pixel (bits, x, y).getAlpha() > lineAlpha, rows.count (y) != 0) << x << ", " << y;
    }

    // The central lines, x 456-457 and y 240-241, are the densest; the wash
    // too is densest at the centre.
    for (int x : { 456, 457 })
        EXPECT_NEAR (pixel (bits, x, 250).getAlpha(), 222, 5) << x;
    for (int y : { 240, 241 })
        EXPECT_NEAR (pixel (bits, 440, y).getAlpha(), 222, 5) << y;
    EXPECT_NEAR (pixel (bits, 36, 241).getAlpha(), 163, 8);
    EXPECT_NEAR (pixel (bits, 430, 270).getAlpha(), 44, 3);
    EXPECT_NEAR (pixel (bits, 20, 270).getAlpha(), 18, 4);

    // The border: opaque FF5535, 6 pixels wide, corners rounded off.
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ (pixel (bits, i, h / 2), juce::Colour (0xFFFF5535)) << i;
        EXPECT_EQ (pixel (bits, w - 1 - i, h / 2), juce::Colour (0xFFFF5535)) << i;
        EXPECT_EQ (pixel (bits, w / 2, i), juce::Colour (0xFFFF5535)) << i;
        EXPECT_EQ (pixel (bits, w / 2, h - 1 - i), juce::Colour (0xFFFF5535)) << i;
    }
    EXPECT_LT (pixel (bits, 6, h / 2).getAlpha(), 255);
    for (auto [x, y] : { std::pair { 0, 0 }, { 5, 5 }, { w - 1, 0 }, { w - 6, h - 6 }, { 0, h - 1 } })
        EXPECT_EQ (pixel (bits, x, y).getAlpha(), 0) << x << ", " << y;

    // The splash: darker, half-transparent paint in the upper-left quarter only.
    int splashInQuarter = 0, splashElsewhere = 0;
    for (int y = 6; y < h - 6; ++y)
        for (int x = 6; x < w - 6; ++x)
        {
            const auto c = pixel (bits, x, y);
            const bool paint = c.getAlpha() > 60 && c.getAlpha() < 110 && c.getRed() < 230;
            if (paint)
                ++((x < w / 2 && y < h / 2) ? splashInQuarter : splashElsewhere);
        }
    EXPECT_GT (splashInQuarter, (w / 2) * (h / 2) / 5);
    EXPECT_EQ (splashElsewhere, 0);
}

TEST (Resources, PlasticWrapIsAFaintGreyTexture)
{
    const auto image = decode (BinaryData::plastic_wrap_png, BinaryData::plastic_wrap_pngSize);
    ASSERT_TRUE (image.isValid());
    const juce::Image::BitmapData bits (image, juce::Image::BitmapData::readOnly);

    // Every pixel at alpha 25, grey; mostly dark, from black to white. The
    // decoded picture is premultiplied, so greys come back in steps of ~10.
    int darkest = 255, brightest = 0;
    double sum = 0.0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = pixel (bits, x, y);
            ASSERT_EQ (c.getAlpha(), 25) << x << ", " << y;
            ASSERT_TRUE (c.getRed() == c.getGreen() && c.getGreen() == c.getBlue()) << x << ", " << y;
            darkest = std::min (darkest, (int) c.getRed());
            brightest = std::max (brightest, (int) c.getRed());
            sum += c.getRed();
        }

    EXPECT_LT (darkest, 20);
    EXPECT_GT (brightest, 230);
    EXPECT_LT (sum / (image.getWidth() * image.getHeight()), 80.0);
}

TEST (Resources, GeneratorDrawsTheCommittedPicturesByteForByte)
{
    // The committed pictures are FreeType 2.12.1's coverage and zlib 1.2.13's
    // deflate output (Debian 12). With other library versions the generator
    // may legitimately give other bytes: say so and skip.
    {
        juce::ChildProcess versions;
        ASSERT_TRUE (versions.start (juce::StringArray { QUORVEL_PICTURE_GENERATOR, "--versions" }));
        const auto reported = versions.readAllProcessOutput().trim();
        ASSERT_TRUE (versions.waitForProcessToFinish (10000));
        ASSERT_EQ (versions.getExitCode(), 0u) << reported;

        const auto lines = juce::StringArray::fromLines (reported);
        ASSERT_TRUE (lines.size() == 2 && lines[0].startsWith ("freetype ") && lines[1].startsWith ("zlib "))
            << "not a version report: " << reported;

        const juce::String expected ("freetype 2.12.1\nzlib 1.2.13");
        if (reported != expected)
            GTEST_SKIP() << "the committed pictures were drawn with\n" << expected << "\nbut the generator runs with\n"
                         << reported << "\nso its bytes are not compared";
    }

    juce::TemporaryFile folder;
    ASSERT_TRUE (folder.getFile().createDirectory());
    const auto out = folder.getFile();

    juce::ChildProcess generator;
    ASSERT_TRUE (generator.start (juce::StringArray { QUORVEL_PICTURE_GENERATOR, resourceFolder().getFullPathName(),
                                                      out.getFullPathName() }));
    const auto output = generator.readAllProcessOutput();
    ASSERT_TRUE (generator.waitForProcessToFinish (60000));
    ASSERT_EQ (generator.getExitCode(), 0u) << output;

    for (auto* name : { "label.png", "graph_bg.png", "plastic_wrap.png" })
    {
        const auto drawn = out.getChildFile (name);
        ASSERT_TRUE (drawn.existsAsFile()) << name;
        EXPECT_TRUE (drawn.hasIdenticalContentTo (resourceFolder().getChildFile (name))) << name << " differs";
    }

    out.deleteRecursively();
}
