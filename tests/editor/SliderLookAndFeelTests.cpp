// The rotary knob's drawing: what it asks the graphics context to fill, in which
// order and where, and the pixels that come out at the window's 46 x 46 size.
#include "SliderLookAndFeel.h"
#include "Theme.h"

#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>

namespace
{
    // A graphics context that keeps every fill it is asked for, with the fill
    // type in force, and draws nothing. Strokes arrive as filled outlines.
    class RecordingContext : public juce::LowLevelGraphicsContext
    {
    public:
        struct Fill
        {
            juce::FillType fill;
            juce::Path path;
        };

        std::vector<Fill> fills;

        bool isVectorDevice() const override { return false; }
        void setOrigin (juce::Point<int> o) override { addTransform (juce::AffineTransform::translation (o)); }
        void addTransform (const juce::AffineTransform& t) override { state.transform = t.followedBy (state.transform); }
        float getPhysicalPixelScaleFactor() override { return 1.0f; }
        bool clipToRectangle (const juce::Rectangle<int>&) override { return true; }
        bool clipToRectangleList (const juce::RectangleList<int>&) override { return true; }
        void excludeClipRectangle (const juce::Rectangle<int>&) override {}
        void clipToPath (const juce::Path&, const juce::AffineTransform&) override {}
        void clipToImageAlpha (const juce::Image&, const juce::AffineTransform&) override {}
        bool clipRegionIntersects (const juce::Rectangle<int>&) override { return true; }
        juce::Rectangle<int> getClipBounds() const override { return { -10000, -10000, 20000, 20000 }; }
        bool isClipEmpty() const override { return false; }
        void saveState() override { saved.push_back (state); }
        void restoreState() override { state = saved.back(), saved.pop_back(); }
        void beginTransparencyLayer (float) override {}
        void endTransparencyLayer() override {}
        void setFill (const juce::FillType& f) override { state.fill = f; }
        void setOpacity (float o) override { state.fill.setOpacity (o); }
        void setInterpolationQuality (juce::Graphics::ResamplingQuality) override {}
        void fillRect (const juce::Rectangle<int>& r, bool) override { fillRect (r.toFloat()); }
        void fillRect (const juce::Rectangle<float>& r) override
        {
            juce::Path p;
            p.addRectangle (r);
            fillPath (p, {});
        }
        void fillRectList (const juce::RectangleList<float>& list) override
        {
            for (auto& r : list)
                fillRect (r);
        }
        void fillPath (const juce::Path& p, const juce::AffineTransform& t) override
        {
            fills.push_back ({ state.fill, p });
            fills.back().path.applyTransform (t.followedBy (state.transform));
        }
        void drawImage (const juce::Image&, const juce::AffineTransform&) override {}
        void drawLine (const juce::Line<float>& l) override
        {
            juce::Path p;
            p.addLineSegment (l, 1.0f);
            fillPath (p, {});
        }
        void setFont (const juce::Font& f) override { font = f; }
        const juce::Font& getFont() override { return font; }
        void drawGlyph (int, const juce::AffineTransform&) override {}

    private:
        struct State
        {
            juce::AffineTransform transform;
            juce::FillType fill;
        };

        State state;
        std::vector<State> saved;
        juce::Font font;
    };

    std::vector<RecordingContext::Fill> record (juce::Rectangle<int> area, float sliderPos)
    {
        SliderLookAndFeel lookAndFeel;
        juce::Slider slider;
        RecordingContext context;
        juce::Graphics g (context);
        lookAndFeel.drawRotarySlider (g, area.getX(), area.getY(), area.getWidth(), area.getHeight(), sliderPos,
                                      slider.getRotaryParameters().startAngleRadians,
                                      slider.getRotaryParameters().endAngleRadians, slider);
        return context.fills;
    }

    // One knob drawn straight into a transparent image.
    juce::Image render (float sliderPos, float startAngle, float endAngle, juce::Slider& slider, int size = 46)
    {
        SliderLookAndFeel lookAndFeel;
        juce::Image image (juce::Image::ARGB, size, size, true);
        juce::Graphics g (image);
        lookAndFeel.drawRotarySlider (g, 0, 0, size, size, sliderPos, startAngle, endAngle, slider);
        return image;
    }

    juce::Image render (float sliderPos)
    {
        juce::Slider slider;
        const auto rotary = slider.getRotaryParameters();
        return render (sliderPos, rotary.startAngleRadians, rotary.endAngleRadians, slider);
    }

    bool sameColour (juce::Colour a, juce::Colour b) { return a.getARGB() == b.getARGB(); }

    bool samePixels (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return false;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    }

    // Where the pointer dot's centre should be, from 12 o'clock clockwise by
    // (2 * pos - 1) * 0.78 pi radians, 9.5 px from the knob centre; worked out
    // in double, apart from the code under test.
    juce::Point<double> dotCentre (double cx, double cy, double pos)
    {
        const double angle = (2.0 * pos - 1.0) * 0.78 * juce::MathConstants<double>::pi;
        return { cx + 9.5 * std::sin (angle), cy - 9.5 * std::cos (angle) };
    }

    // The bounds of the outline itself, not of its curves' control points.
    juce::Rectangle<float> outlineBounds (const juce::Path& path)
    {
        juce::PathFlatteningIterator i (path, {}, 0.0005f);
        float left = 1.0e9f, top = 1.0e9f, right = -1.0e9f, bottom = -1.0e9f;
        while (i.next())
            for (auto [x, y] : { std::pair { i.x1, i.y1 }, { i.x2, i.y2 } })
            {
                left = std::min (left, x), right = std::max (right, x);
                top = std::min (top, y), bottom = std::max (bottom, y);
            }
        return left > right ? juce::Rectangle<float>() : juce::Rectangle<float>::leftTopRightBottom (left, top, right, bottom);
    }

    void expectRectangle (juce::Rectangle<float> actual, juce::Rectangle<float> expected, float tolerance, const std::string& what)
    {
        EXPECT_NEAR (actual.getX(), expected.getX(), tolerance) << what;
        EXPECT_NEAR (actual.getY(), expected.getY(), tolerance) << what;
        EXPECT_NEAR (actual.getWidth(), expected.getWidth(), tolerance) << what;
        EXPECT_NEAR (actual.getHeight(), expected.getHeight(), tolerance) << what;
    }
}

TEST (SliderLookAndFeel, IsALookAndFeelV4WithFiveFloatSettings)
{
    static_assert (std::is_base_of_v<juce::LookAndFeel_V4, SliderLookAndFeel>);
    static_assert (std::is_convertible_v<SliderLookAndFeel*, juce::LookAndFeel_V4*>, "public base");

    const SliderLookAndFeel lookAndFeel;
    EXPECT_EQ (lookAndFeel.knobRadius, 16.0f);
    EXPECT_EQ (lookAndFeel.dotRadius, 2.5f);
    EXPECT_EQ (lookAndFeel.dotInset, 6.5f);
    EXPECT_EQ (lookAndFeel.arcThickness, 3.0f);
    EXPECT_EQ (lookAndFeel.arcFraction, 0.78f);

    // Declared in this order, one after the other.
    const float* members[] = { &lookAndFeel.knobRadius, &lookAndFeel.dotRadius, &lookAndFeel.dotInset,
                               &lookAndFeel.arcThickness, &lookAndFeel.arcFraction };
    for (size_t i = 1; i < std::size (members); ++i)
        EXPECT_EQ (members[i] - members[i - 1], 1) << i;
}

TEST (SliderLookAndFeel, DrawsTrackValueArcDiscAndDotInThatOrder)
{
    struct Case
    {
        float pos;
        juce::Rectangle<float> dot; // exact where the values come out exact
        float dotTolerance;
        float valueArcRight;        // right edge of the value arc's stroke
    };

    const auto dotAt = [] (double pos)
    {
        const auto c = dotCentre (23.0, 23.0, pos);
        return juce::Rectangle<float> ((float) (c.x - 2.5), (float) (c.y - 2.5), 5.0f, 5.0f);
    };

    // The track, from -0.78 pi to +0.78 pi with round caps, spans the whole
    // width; its ends lie 21.5 * cos (0.22 pi) below the centre, plus the cap.
    const float trackBottom = (float) (23.0 + 21.5 * std::cos (0.22 * juce::MathConstants<double>::pi) + 1.5);

    const Case cases[] = {
        { 0.0f, dotAt (0.0), 1.0e-4f, 0.0f },
        { 0.5f, { 20.5f, 11.0f, 5.0f, 5.0f }, 0.0f, 24.5f },
        { 1.0f, dotAt (1.0), 1.0e-4f, 46.0f },
    };

    for (const auto& c : cases)
    {
        const auto what = "sliderPos " + std::to_string (c.pos);
        const auto fills = record ({ 0, 0, 46, 46 }, c.pos);
        ASSERT_EQ (fills.size(), 4u) << what;
        const auto& track = fills[0];
        const auto& value = fills[1];
        const auto& disc = fills[2];
        const auto& dot = fills[3];

        ASSERT_TRUE (track.fill.isColour()) << what;
        EXPECT_TRUE (sameColour (track.fill.colour, knobDarkColour)) << what;
        expectRectangle (outlineBounds (track.path), { 0.0f, 0.0f, 46.0f, trackBottom }, 0.02f, what + ", track");

        ASSERT_TRUE (value.fill.isColour()) << what;
        EXPECT_TRUE (sameColour (value.fill.colour, accentColour)) << what;
        if (c.pos > 0.0f)
        {
            // From the track's start (bottom left, touching the left edge)
            // clockwise to the value: 12 o'clock at half travel, the whole
            // track at full travel.
            const auto b = outlineBounds (value.path);
            EXPECT_NEAR (b.getX(), 0.0f, 0.02f) << what;
            EXPECT_NEAR (b.getY(), 0.0f, 0.02f) << what;
            EXPECT_NEAR (b.getRight(), c.valueArcRight, 0.02f) << what;
            EXPECT_NEAR (b.getBottom(), trackBottom, 0.02f) << what;
        }
        else
        {
            // No length: at most the round cap at the track's start, 21.5 px
            // from the centre in the dot's direction.
            const juce::Point<double> centre (23.0, 23.0);
            const auto start = centre + (dotCentre (23.0, 23.0, 0.0) - centre) * (21.5 / 9.5);
            const juce::Rectangle<double> cap (start.x - 1.5, start.y - 1.5, 3.0, 3.0);
            const auto b = outlineBounds (value.path).toDouble();
            EXPECT_TRUE (b.isEmpty() || cap.expanded (0.01).contains (b)) << what << ": " << b.toString();
        }

        // The disc: a linear gradient from knobLightColour at the top of the
        // knob area (not of the disc) to knobDarkColour 32 px further down.
        ASSERT_TRUE (disc.fill.isGradient()) << what;
        const auto& gradient = *disc.fill.gradient;
        EXPECT_FALSE (gradient.isRadial) << what;
        EXPECT_EQ (gradient.point1, juce::Point<float> (0.0f, 0.0f)) << what;
        EXPECT_EQ (gradient.point2, juce::Point<float> (0.0f, 32.0f)) << what;
        ASSERT_EQ (gradient.getNumColours(), 2) << what;
        EXPECT_EQ (gradient.getColourPosition (0), 0.0) << what;
        EXPECT_EQ (gradient.getColourPosition (1), 1.0) << what;
        EXPECT_TRUE (sameColour (gradient.getColour (0), knobLightColour)) << what;
        EXPECT_TRUE (sameColour (gradient.getColour (1), knobDarkColour)) << what;
        EXPECT_EQ (disc.path.getBounds(), juce::Rectangle<float> (7.0f, 7.0f, 32.0f, 32.0f)) << what;

        ASSERT_TRUE (dot.fill.isColour()) << what;
        EXPECT_TRUE (sameColour (dot.fill.colour, accentColour)) << what;
        if (c.dotTolerance == 0.0f)
            EXPECT_EQ (dot.path.getBounds(), c.dot) << what << ": " << dot.path.getBounds().toString();
        else
            expectRectangle (dot.path.getBounds(), c.dot, c.dotTolerance, what + ", dot");
    }
}

TEST (SliderLookAndFeel, FollowsTheAreaItIsGiven)
{
    // An area that is neither at the origin nor square: elliptical arcs that
    // fill it, a centre at its middle, the round disc and dot about that
    // centre, and the gradient from the area's top.
    const juce::Rectangle<int> area (10, 20, 60, 40);
    const auto fills = record (area, 0.5f);
    ASSERT_EQ (fills.size(), 4u);

    const float trackBottom = (float) (40.0 + 18.5 * std::cos (0.22 * juce::MathConstants<double>::pi) + 1.5);
    expectRectangle (outlineBounds (fills[0].path), { 10.0f, 20.0f, 60.0f, trackBottom - 20.0f }, 0.02f, "track");
    EXPECT_NEAR (outlineBounds (fills[1].path).getRight(), 41.5f, 0.02f);

    const auto& gradient = *fills[2].fill.gradient;
    EXPECT_EQ (gradient.point1, juce::Point<float> (10.0f, 20.0f));
    EXPECT_EQ (gradient.point2, juce::Point<float> (10.0f, 52.0f));
    EXPECT_EQ (fills[2].path.getBounds(), juce::Rectangle<float> (24.0f, 24.0f, 32.0f, 32.0f));
    EXPECT_EQ (fills[3].path.getBounds(), juce::Rectangle<float> (37.5f, 28.0f, 5.0f, 5.0f));
}

TEST (SliderLookAndFeel, AreaTooSmallForTheStrokeDrawsNoArcButStillTheDiscAndDot)
{
    struct Case
    {
        juce::Rectangle<int> area;
        float cx, cy;
    };

    // rx or ry = (size - 3) / 2 <= 0: the arcs add nothing.
    const Case cases[] = {
        { { 0, 0, 3, 46 }, 1.5f, 23.0f },
        { { 0, 0, 46, 3 }, 23.0f, 1.5f },
        { { 0, 0, 2, 2 }, 1.0f, 1.0f },
        { { 5, 5, 0, 0 }, 5.0f, 5.0f },
    };

    for (const auto& c : cases)
    {
        const auto what = c.area.toString().toStdString();
        const auto fills = record (c.area, 0.5f);
        ASSERT_EQ (fills.size(), 2u) << what;
        EXPECT_TRUE (fills[0].fill.isGradient()) << what;
        EXPECT_EQ (fills[0].path.getBounds(), juce::Rectangle<float> (c.cx - 16.0f, c.cy - 16.0f, 32.0f, 32.0f)) << what;
        EXPECT_TRUE (sameColour (fills[1].fill.colour, accentColour)) << what;
        expectRectangle (fills[1].path.getBounds(), { c.cx - 2.5f, c.cy - 12.0f, 5.0f, 5.0f }, 1.0e-5f, what);
    }

    // And in pixels: the disc and the dot, no orange outside the dot.
    juce::Slider slider;
    SliderLookAndFeel lookAndFeel;
    juce::Image image (juce::Image::ARGB, 46, 46, true);
    {
        juce::Graphics g (image);
        lookAndFeel.drawRotarySlider (g, 21, 0, 3, 46, 0.5f, 0.0f, 1.0f, slider);
    }
    EXPECT_EQ (image.getPixelAt (22, 35), knobDarkColour);
    EXPECT_EQ (image.getPixelAt (22, 13), accentColour);
    EXPECT_EQ (image.getPixelAt (22, 1).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (1, 23).getAlpha(), 0);
}

TEST (SliderLookAndFeel, PixelsOfTheWindowsKnob)
{
    struct Case
    {
        float pos;
        juce::Colour trackRight;    // at 3 o'clock, on the track's middle
        juce::Colour trackLeft;     // at 9 o'clock
        juce::Colour left12;        // just left of 12 o'clock
        juce::Colour right12;       // just right of it
    };

    const Case cases[] = {
        { 0.0f, knobDarkColour, knobDarkColour, knobDarkColour, knobDarkColour },
        { 0.5f, knobDarkColour, accentColour, accentColour, knobDarkColour },
        { 1.0f, accentColour, accentColour, accentColour, accentColour },
    };

    for (const auto& c : cases)
    {
        const auto what = "sliderPos " + std::to_string (c.pos);
        const auto image = render (c.pos);

        EXPECT_EQ (image.getPixelAt (44, 23), c.trackRight) << what;
        EXPECT_EQ (image.getPixelAt (1, 23), c.trackLeft) << what;
        EXPECT_EQ (image.getPixelAt (21, 1), c.left12) << what;
        EXPECT_EQ (image.getPixelAt (25, 1), c.right12) << what;

        // Outside the track's stroke and between its ends: nothing.
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << what;
        EXPECT_EQ (image.getPixelAt (23, 45).getAlpha(), 0) << what;
        EXPECT_EQ (image.getPixelAt (4, 23).getAlpha(), 0) << what;

        // The disc: lighter at the top, its lowest rows plain knobDarkColour.
        const auto top = image.getPixelAt (23, 8), lower = image.getPixelAt (23, 26);
        EXPECT_EQ (top.getAlpha(), 255) << what;
        EXPECT_GT (top.getRed(), lower.getRed()) << what;
        EXPECT_GT (top.getGreen(), lower.getGreen()) << what;
        const auto expectedTop = knobLightColour.interpolatedWith (knobDarkColour, 8.5f / 32.0f);
        EXPECT_NEAR (top.getRed(), expectedTop.getRed(), 2) << what;
        EXPECT_NEAR (top.getGreen(), expectedTop.getGreen(), 2) << what;
        EXPECT_NEAR (top.getBlue(), expectedTop.getBlue(), 2) << what;
        for (int y = 33; y < 38; ++y)
            EXPECT_EQ (image.getPixelAt (23, y), knobDarkColour) << what << ", row " << y;

        // The dot: solid accent at the pixel holding its centre, the disc's
        // gradient on the far side of the knob.
        const auto centre = dotCentre (23.0, 23.0, c.pos);
        EXPECT_EQ (image.getPixelAt ((int) centre.x, (int) centre.y), accentColour) << what;
        const auto opposite = dotCentre (23.0, 23.0, 1.0 - c.pos);
        if (c.pos != 0.5f)
        {
            EXPECT_NE (image.getPixelAt ((int) opposite.x, (int) opposite.y), accentColour) << what;
        }
    }
}

TEST (SliderLookAndFeel, IgnoresTheKnobsOwnAnglesAndColours)
{
    juce::Slider plain;
    juce::Slider dressed;
    dressed.setRotaryParameters (0.3f, 2.0f, false);
    dressed.setColour (juce::Slider::rotarySliderFillColourId, juce::Colours::green);
    dressed.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colours::blue);
    dressed.setColour (juce::Slider::thumbColourId, juce::Colours::yellow);

    for (float pos : { 0.0f, 0.25f, 0.5f, 1.0f })
    {
        const auto reference = render (pos);
        EXPECT_TRUE (samePixels (render (pos, 0.3f, 2.0f, dressed), reference)) << pos;
        EXPECT_TRUE (samePixels (render (pos, -5.0f, 7.0f, plain), reference)) << pos;
        EXPECT_TRUE (samePixels (render (pos, 0.0f, 0.0f, dressed), reference)) << pos;
    }
}

TEST (SliderLookAndFeel, ASliderOfTheWindowsKindDrawsExactlyThis)
{
    // The window's knob set-up: the whole 46 x 46 slider is the knob area.
    SliderLookAndFeel lookAndFeel;
    juce::Slider slider;
    slider.setLookAndFeel (&lookAndFeel);
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider.setRange (0.0, 1.0, 0.0);
    slider.setBounds (0, 0, 46, 46);

    for (double value : { 0.0, 0.5, 1.0 })
    {
        slider.setValue (value, juce::dontSendNotification);
        juce::Image image (juce::Image::ARGB, 46, 46, true);
        {
            juce::Graphics g (image);
            slider.paintEntireComponent (g, true);
        }
        EXPECT_TRUE (samePixels (image, render ((float) value))) << value;
    }
    slider.setLookAndFeel (nullptr);
}

TEST (SliderLookAndFeel, SavesThreeKnobsSideBySideForPeopleToLookAt)
{
    // <build>/artefacts/knobs.png: the knob at 0, 0.5 and 1, actual size on the
    // window's background, and the same four times larger below.
    const int size = 46, gap = 16, scale = 4;
    const int width = 3 * (size * scale) + 4 * gap;
    const int height = gap + size + gap + size * scale + gap;
    juce::Image image (juce::Image::RGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (backgroundColour);

    SliderLookAndFeel lookAndFeel;
    juce::Slider slider;
    const float positions[] = { 0.0f, 0.5f, 1.0f };
    for (int i = 0; i < 3; ++i)
    {
        const int column = gap + i * (size * scale + gap);
        lookAndFeel.drawRotarySlider (g, column + (size * scale - size) / 2, gap, size, size, positions[i], 0.0f, 0.0f, slider);

        juce::Graphics::ScopedSaveState state (g);
        g.addTransform (juce::AffineTransform::scale ((float) scale).translated ((float) column, (float) (2 * gap + size)));
        lookAndFeel.drawRotarySlider (g, 0, 0, size, size, positions[i], 0.0f, 0.0f, slider);
    }

    const auto file = juce::File (QUORVEL_ARTEFACTS).getChildFile ("knobs.png");
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
}
