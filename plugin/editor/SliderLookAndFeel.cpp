#include "SliderLookAndFeel.h"

#include "Theme.h"

#include <cmath>

SliderLookAndFeel::SliderLookAndFeel()
    : knobRadius (16.0f),
      dotRadius (2.5f),
      dotInset (6.5f),
      arcThickness (3.0f),
      arcFraction (0.78f)
{
}

SliderLookAndFeel::~SliderLookAndFeel() = default;

// Single precision unless a line says otherwise; where double is used, pi and
// pi/2 are the doubles nearest to them. The order of every sum is deliberate.
void SliderLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                          float /*rotaryStartAngle*/, float /*rotaryEndAngle*/, juce::Slider& /*slider*/)
{
    constexpr double pi = juce::MathConstants<double>::pi;
    constexpr double halfPi = juce::MathConstants<double>::halfPi;

    // Centre and arc radii: the arcs' outer edge touches the knob area.
    const float h = arcThickness * 0.5f;
    const float rx = ((float) width - (h + h)) * 0.5f;
    const float ry = ((float) height - (h + h)) * 0.5f;
    const float cx = ((float) x + h) + rx;
    const float cy = ((float) y + h) + ry;

    // Half the sweep, in radians clockwise from 12 o'clock.
    const auto halfSweep = (float) ((double) arcFraction * pi);
    const juce::PathStrokeType stroke (arcThickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    // Track: no arc at all if the area is too small for the stroke (rx or ry <= 0).
    juce::Path track;
    track.addCentredArc (cx, cy, rx, ry, 0.0f, -halfSweep, halfSweep, true);
    g.setColour (knobDarkColour);
    g.strokePath (track, stroke);

    // Value arc, from the track's start to the value.
    const auto end = (float) ((((double) sliderPos + (double) sliderPos) * pi) * (double) arcFraction - (double) halfSweep);
    juce::Path value;
    value.addCentredArc (cx, cy, rx, ry, 0.0f, -halfSweep, end, true);
    g.setColour (accentColour);
    g.strokePath (value, stroke);

    // Disc: the gradient runs down from the top of the knob area, not of the disc.
    g.setGradientFill (juce::ColourGradient (knobLightColour, (float) x, (float) y,
                                             knobDarkColour, (float) x, (float) y + 2.0f * knobRadius,
                                             false));
    g.fillEllipse (cx - knobRadius, cy - knobRadius, 2.0f * knobRadius, 2.0f * knobRadius);

    // Pointer dot, where the value arc ends; screen y grows downward.
    g.setColour (accentColour);
    const auto startAngle = (float) (-(double) arcFraction * pi - halfPi);
    const auto endAngle = (float) ((double) arcFraction * pi - halfPi);
    const float angle = (endAngle - startAngle) * sliderPos + startAngle;
    const float distance = knobRadius - dotInset;
    g.fillEllipse (std::cos (angle) * distance + cx - dotRadius,
                   std::sin (angle) * distance + cy - dotRadius,
                   2.0f * dotRadius,
                   2.0f * dotRadius);
}
