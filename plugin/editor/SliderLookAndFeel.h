// The look of the window's rotary knobs: a dark arc track, an orange value arc
// over it, a shaded disc and an orange pointer dot. Everything else a knob
// takes from its look and feel is LookAndFeel_V4's.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class SliderLookAndFeel : public juce::LookAndFeel_V4
{
public:
    SliderLookAndFeel();
    ~SliderLookAndFeel() override;

    // Draws the knob into the area (x, y, width, height) for sliderPos, the
    // knob's value as a proportion of its travel (0 to 1). The sweep is fixed
    // by arcFraction: the knob's own rotary angles and colours are not used.
    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

    // In pixels, except arcFraction. Set by the constructor, never changed.
    float knobRadius;   // the disc is twice this across; so is its gradient
    float dotRadius;    // the pointer dot's radius
    float dotInset;     // how far inside the disc's edge the dot's centre runs
    float arcThickness; // stroke width of the track and the value arc
    float arcFraction;  // half the sweep, as a fraction of pi, about 12 o'clock
};
