// The window's own drawing, rendered into images without a display: the value
// boxes under the children and the transfer curve over them.
#include "PluginEditor.h"
#include "PlainWindowRender.h"
#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
    const juce::Colour background (0xFF191919u);
    const juce::Colour accent (0xFFFF401Eu);

    struct Segment
    {
        juce::Point<float> start, end;
    };

    // A software renderer that also notes every filled path as the line segment
    // it was made from: Graphics::drawLine fills the quad that
    // Path::addLineSegment builds, two corners about each end.
    struct RecordingContext : juce::LowLevelGraphicsSoftwareRenderer
    {
        using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;
        std::vector<Segment> segments;
        int otherFills = 0;

        void fillPath (const juce::Path& path, const juce::AffineTransform& t) override
        {
            std::vector<juce::Point<float>> corners;
            for (juce::Path::Iterator it (path); it.next();)
                if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
                    corners.push_back ({ it.x1, it.y1 });

            if (corners.size() == 4 && t.isIdentity())
                segments.push_back ({ (corners[0] + corners[1]) / 2.0f, (corners[2] + corners[3]) / 2.0f });
            else
                ++otherFills;

            juce::LowLevelGraphicsSoftwareRenderer::fillPath (path, t);
        }
    };

    // The curve as the window should draw it, computed here from its definition.
    std::vector<Segment> expectedCurve (juce::Rectangle<int> area, float baseDrive, float depth, float phase, float blend)
    {
        const int X = area.getX(), Y = area.getY(), W = area.getWidth(), H = area.getHeight();
        const float lfo = sinf ((float) ((double) phase * 6.283185307179586));
        const float drive = lfo * depth + baseDrive;

        const auto y = [&] (float i)
        {
            const float a = (1.0f - (2.0f * i) / (float) W) * drive;
            const float v = (sinf (a) * blend + tanhf (a) * (1.0f - blend)) * (float) H;
            return (float) ((double) v * 0.25 + (double) Y + (double) (H / 2));
        };

        std::vector<Segment> result;
        for (float i = 2.0f; i < (float) (W - 2); i += 1.0f)
        {
            const float y1 = y (i);
            if (y1 >= (float) (Y + 2) && y1 <= (float) (Y + H - 2))
                result.push_back ({ { (float) X + i, y1 }, { (float) X + (i + 1.0f), y (i + 1.0f) } });
        }
        return result;
    }

    struct WindowDrawing : ::testing::Test
    {
        std::unique_ptr<QuorvelAudioProcessor> processor = std::make_unique<QuorvelAudioProcessor>();
        std::unique_ptr<QuorvelAudioProcessorEditor> editor {
            dynamic_cast<QuorvelAudioProcessorEditor*> (processor->createEditor()) };

        void setRecord (float baseDrive, float depth, float phase, float blend)
        {
            processor->shaper->baseDrive = baseDrive;
            processor->shaper->lfoDepth = depth;
            processor->shaper->lfoPhase = phase;
            processor->shaper->blend = blend;
        }

        // paintOverChildren alone, on a transparent picture of the window.
        std::vector<Segment> drawCurve (juce::Image* picture = nullptr, int* otherFills = nullptr)
        {
            juce::Image image (juce::Image::ARGB, 916, 532, true, juce::SoftwareImageType());
            RecordingContext context (image);
            {
                juce::Graphics g (context);
                editor->paintOverChildren (g);
            }
            if (picture != nullptr)
                *picture = image;
            if (otherFills != nullptr)
                *otherFills = context.otherFills;
            return context.segments;
        }

        void expectSameCurve (const std::vector<Segment>& drawn, const std::vector<Segment>& expected)
        {
            ASSERT_EQ (drawn.size(), expected.size());
            for (size_t k = 0; k < drawn.size(); ++k)
            {
                // The ends are recovered from the stroke's corners, so allow a whisker of rounding.
                EXPECT_NEAR (drawn[k].start.x, expected[k].start.x, 1.0e-3f) << k;
                EXPECT_NEAR (drawn[k].start.y, expected[k].start.y, 1.0e-3f) << k;
                EXPECT_NEAR (drawn[k].end.x, expected[k].end.x, 1.0e-3f) << k;
                EXPECT_NEAR (drawn[k].end.y, expected[k].end.y, 1.0e-3f) << k;
            }
        }
    };

    bool near (juce::Colour a, juce::Colour b, int tolerance)
    {
        return std::abs ((int) a.getRed() - (int) b.getRed()) <= tolerance
            && std::abs ((int) a.getGreen() - (int) b.getGreen()) <= tolerance
            && std::abs ((int) a.getBlue() - (int) b.getBlue()) <= tolerance
            && std::abs ((int) a.getAlpha() - (int) b.getAlpha()) <= tolerance;
    }
}

TEST_F (WindowDrawing, ValueBoxesAreHalfTransparentAccentOutlinesCentredInTheirLabels)
{
    juce::Image image (juce::Image::ARGB, 916, 532, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        editor->paintBackground (g);
    }

    EXPECT_EQ (accent.withAlpha (0.5f).getAlpha(), 0x80);
    const auto outline = background.overlaidWith (accent.withAlpha ((juce::uint8) 0x80));

    struct Box
    {
        const char* what;
        int leftColumn;  // a pixel column fully inside the left edge's 2 px stroke
        int middleRow;
        int topRow;      // a pixel row fully inside the top edge's stroke
        int insideColumn;
    };
    // Boxes 60 wide start 93 px into their 246 px label (x .5 stroke centred on a
    // whole pixel: columns x-1 and x); 75 wide start 85.5 px in (column x-1 .. x+1, x fully).
    const Box boxes[] = {
        { "intensity", 495, 335, 323, 525 },
        { "mix",       641, 335, 323, 671 },
        { "modRate",   492, 445, 433, 530 },
        { "modDepth",  641, 445, 433, 671 },
        { "inGain",    795, 335, 323, 833 },
        { "outGain",   795, 445, 433, 833 },
    };

    for (const auto& b : boxes)
    {
        SCOPED_TRACE (b.what);
        EXPECT_TRUE (near (image.getPixelAt (b.leftColumn, b.middleRow), outline, 1))
            << image.getPixelAt (b.leftColumn, b.middleRow).toString() << " vs " << outline.toString();
        EXPECT_TRUE (near (image.getPixelAt (b.insideColumn, b.topRow), outline, 1));
        EXPECT_EQ (image.getPixelAt (b.insideColumn, b.middleRow), background);
        EXPECT_EQ (image.getPixelAt (b.leftColumn - 4, b.middleRow), background);
    }

    // Everywhere else the background.
    EXPECT_EQ (image.getPixelAt (0, 0), background);
    EXPECT_EQ (image.getPixelAt (915, 531), background);
    EXPECT_EQ (image.getPixelAt (600, 150), background);
}

TEST_F (WindowDrawing, FirstCurveIsDriveFiveWithAnEvenBlendThroughTheCentre)
{
    // The record before any audio: base drive 5, depth 4 at phase 0, blend 0.5.
    const auto area = editor->graphImage.getBounds();
    juce::Image picture;
    int otherFills = -1;
    const auto drawn = drawCurve (&picture, &otherFills);

    EXPECT_EQ (otherFills, 0);
    expectSameCurve (drawn, expectedCurve (area, 5.0f, 4.0f, 0.0f, 0.5f));
    ASSERT_EQ (drawn.size(), 453u);  // every segment of a curve this size stays in the band
    EXPECT_EQ (drawn.front().start.x, 422.0f);
    EXPECT_EQ (drawn.back().end.x, 875.0f);

    // Input zero lies half-way across the area, at its centre line, 120 px below its top.
    const float middle = (float) area.getX() + (float) area.getWidth() / 2.0f;
    for (const auto& s : drawn)
    {
        if (s.start.x <= middle && middle <= s.end.x)
        {
            EXPECT_NEAR ((s.start.y + s.end.y) / 2.0f, (float) (area.getY() + 120), 0.5f);
        }
    }

    // ...which is where the grid picture's central lines fall.
    juce::Image grid (juce::Image::ARGB, 916, 532, true, juce::SoftwareImageType());
    {
        juce::Graphics g (grid);
        g.setOrigin (area.getPosition());
        editor->graphImage.paintEntireComponent (g, false);
    }
    const auto alphaAt = [&] (int x, int y) { return grid.getPixelAt (x, y).getAlpha(); };
    // The central vertical line: the most opaque column near the middle, on a row
    // between two horizontal lines (and clear of the paint splash).
    int bestColumn = 0, bestAlpha = -1;
    for (int x = 640; x <= 656; ++x)
        if (alphaAt (x, area.getY() + 195) > bestAlpha)
            bestAlpha = alphaAt (x, area.getY() + 195), bestColumn = x;
    EXPECT_NEAR ((float) bestColumn, middle, 1.5f);
    int bestRow = 0;
    bestAlpha = -1;
    for (int y = 140; y <= 156; ++y)
        if (alphaAt (area.getX() + 330, y) > bestAlpha)
            bestAlpha = alphaAt (area.getX() + 330, y), bestRow = y;
    EXPECT_NEAR ((float) bestRow, (float) (area.getY() + 120), 1.5f);

    // And it is drawn there in the accent colour (anti-aliased on this steep stretch).
    const auto centre = picture.getPixelAt ((int) middle, area.getY() + 120);
    EXPECT_GE (centre.getAlpha(), 0xC0);
    EXPECT_TRUE (near (centre.withAlpha ((juce::uint8) 0xFF), accent, 2)) << centre.toString();
}

TEST_F (WindowDrawing, PureSineAndPureTanhCurves)
{
    struct Case
    {
        float baseDrive, blend;
    };
    const Case cases[] = { { 3.0f, 1.0f }, { 12.0f, 1.0f }, { 3.0f, 0.0f }, { 40.0f, 0.0f } };
    const auto area = editor->graphImage.getBounds();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.baseDrive) + " / " + juce::String (c.blend));
        setRecord (c.baseDrive, 0.0f, 0.3f, c.blend);
        expectSameCurve (drawCurve(), expectedCurve (area, c.baseDrive, 0.0f, 0.3f, c.blend));
    }

    // Pure sine at drive 12: the curve crosses its centre line several times;
    // pure tanh at drive 40 is a step: flat on each side, one steep crossing.
    setRecord (40.0f, 0.0f, 0.0f, 0.0f);
    const auto step = drawCurve();
    const float centre = (float) (area.getY() + 120);
    int crossings = 0;
    for (const auto& s : step)
        if ((s.start.y - centre) * (s.end.y - centre) < 0.0f)
            ++crossings;
    EXPECT_EQ (crossings, 1);
}

TEST_F (WindowDrawing, NegativeDriveTurnsTheCurveUpsideDown)
{
    const auto area = editor->graphImage.getBounds();
    const float centre = (float) (area.getY() + 120);

    // Oscillator at its lowest (phase 3/4): drive 2 - 8 = -6.
    setRecord (2.0f, 8.0f, 0.75f, 0.3f);
    const auto negative = drawCurve();
    expectSameCurve (negative, expectedCurve (area, 2.0f, 8.0f, 0.75f, 0.3f));

    setRecord (6.0f, 0.0f, 0.0f, 0.3f);
    const auto positive = drawCurve();

    ASSERT_EQ (negative.size(), positive.size());
    for (size_t k = 0; k < negative.size(); ++k)
        EXPECT_NEAR (negative[k].start.y - centre, centre - positive[k].start.y, 2.0e-3f) << k;
}

TEST_F (WindowDrawing, SegmentsWhoseLeftEndLeavesTheBandAreNotDrawn)
{
    // Loud input: a negative blend weights the sine curve negatively and the tanh
    // curve beyond 1, so parts of the curve leave the area.
    const auto area = editor->graphImage.getBounds();
    setRecord (9.0f, 0.0f, 0.0f, -2.5f);

    const auto drawn = drawCurve();
    const auto expected = expectedCurve (area, 9.0f, 0.0f, 0.0f, -2.5f);
    expectSameCurve (drawn, expected);

    EXPECT_LT (drawn.size(), 453u);
    EXPECT_GT (drawn.size(), 0u);
    const float top = (float) (area.getY() + 2), bottom = (float) (area.getBottom() - 2);
    bool rightEndOutside = false;
    for (const auto& s : drawn)
    {
        EXPECT_GE (s.start.y, top);
        EXPECT_LE (s.start.y, bottom);
        rightEndOutside = rightEndOutside || s.end.y < top || s.end.y > bottom;
    }
    EXPECT_TRUE (rightEndOutside);  // only the left end is tested
}

TEST_F (WindowDrawing, NarrowAreasDrawOneSegmentOrNoneAtAll)
{
    editor->graphImage.setBounds (420, 28, 5, 241);
    const auto one = drawCurve();
    ASSERT_EQ (one.size(), 1u);
    EXPECT_EQ (one[0].start.x, 422.0f);
    EXPECT_EQ (one[0].end.x, 423.0f);

    // Four pixels or fewer: nothing drawn and the record not read at all.
    ShaperState* record = processor->shaper;
    processor->shaper = nullptr;
    for (int width : { 4, 3, 0 })
    {
        editor->graphImage.setBounds (420, 28, width, 241);
        EXPECT_TRUE (drawCurve().empty()) << width;
    }
    processor->shaper = record;
}

TEST_F (WindowDrawing, KeptDrawingsGiveExactlyThePixelsOfThePlainDrawing)
{
    // The window keeps its pictures and its backdrop drawn between repaints; at
    // any device scale every frame must equal the plain drawing of the same state.
    // A window's back buffer is RGB for an ordinary window and ARGB for a
    // see-through one.
    for (auto format : { juce::Image::RGB, juce::Image::ARGB })
        for (float scale : { 1.0f, 2.0f, 1.5f })
            for (int frame = 0; frame < 3; ++frame)
            {
                setRecord (5.0f + (float) frame, 3.0f, 0.1f * (float) frame, 0.8f - 0.3f * (float) frame);
                const auto expected = renderPlainWindow (*editor, scale, format);
                EXPECT_TRUE (samePixels (renderWindow (*editor, scale, format), expected))
                    << "format " << (int) format << ", scale " << scale << ", frame " << frame;
            }

    // A value label moved: its box moves with it on the next paint.
    editor->mixValueLabel.setTopLeftPosition (500, 200);
    EXPECT_TRUE (samePixels (renderWindow (*editor), renderPlainWindow (*editor)));
}
