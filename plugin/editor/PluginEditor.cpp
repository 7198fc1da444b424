#include "PluginEditor.h"

#include "BinaryData.h"
#include "GainText.h"
#include "ShaperCore.h"
#include "Theme.h"

#include <cmath>
#include <limits>

namespace
{
    using Control = QuorvelAudioProcessorEditor::Control;

    // The fixed layout. Knobs are 46 x 46; the caption and the value label are
    // derived from the knob's bounds (widened by 100 px each side, then moved down
    // 36 px, or right by the value shift); the value box is drawn centred in the
    // value label.
    struct ControlLayout
    {
        Control control;
        int x, y;
        double minimum, maximum;
        double skewMidPoint;       // 0 = linear
        bool returnsToZeroDb;      // double-click or alt-click returns a gain knob to 0 dB
        const char* caption;
        int valueShift;
        float boxWidth;
    };

    constexpr ControlLayout layouts[] = {
        { Control::intensity, 442, 312,    1.0,  50.0,   6.0, false, "INTENSITY", 60, 60.0f },
        { Control::mix,       588, 312,    0.0,   1.0,   0.0, false, "MIX",       60, 60.0f },
        { Control::modRate,   439, 422,    0.1, 300.0,  30.0, false, "MOD RATE",  68, 75.0f },
        { Control::modDepth,  588, 422,    0.0,  20.0,   0.0, false, "MOD DEPTH", 60, 60.0f },
        { Control::inGain,    742, 312, -100.0,   6.0, -12.0, true,  "IN GAIN",   68, 75.0f },
        { Control::outGain,   742, 422, -100.0,   6.0, -12.0, true,  "OUT GAIN",  68, 75.0f },
    };

    constexpr int knobSize = 46;
    constexpr float boxHeight = 23.0f;

    bool isGain (Control c) { return c == Control::inGain || c == Control::outGain; }

    // The lowest value of a control's knob.
    double lowestValue (Control c)
    {
        for (const auto& layout : layouts)
            if (layout.control == c)
                return layout.minimum;
        return 0.0;
    }

    // The knob's target for a parameter value: the gains are shown in decibels
    // (single precision, -100 dB floor), the others as they are.
    double knobTarget (Control c, float parameterValue)
    {
        return isGain (c) ? (double) juce::Decibels::gainToDecibels (parameterValue) : (double) parameterValue;
    }

    // The parameter value for a knob value: decibels back to a linear gain in
    // double (0 at -100 dB and below), everything rounded to float at the end.
    float parameterValue (Control c, double knobValue)
    {
        return isGain (c) ? (float) juce::Decibels::decibelsToGain (knobValue) : (float) knobValue;
    }
}

juce::String QuorvelAudioProcessorEditor::readoutText (Control control, double v)
{
    // A knob never holds a value that is not finite, but the text is defined
    // for every double: such a value shows as the control's lowest text.
    if (! std::isfinite (v))
        v = lowestValue (control);

    switch (control)
    {
        case Control::mix:
        {
            // Truncated, not rounded; a percentage beyond what an int holds
            // stops at its limit rather than overflowing the conversion.
            const double percent = juce::jlimit ((double) std::numeric_limits<int>::min(),
                                                 (double) std::numeric_limits<int>::max(), v * 100.0);
            return juce::String ((int) percent) + "%";
        }
        case Control::modRate:
            return formatOneDecimal (v) + "Hz";
        case Control::inGain:
        case Control::outGain:
            return v < (double) minusInfDecibels ? juce::String ("-INF dB") : formatOneDecimal (v) + "dB";
        case Control::intensity:
        case Control::modDepth:
            break;
    }
    return formatOneDecimal (v);
}

QuorvelAudioProcessorEditor::QuorvelAudioProcessorEditor (QuorvelAudioProcessor& p)
    : juce::AudioProcessorEditor (p), audioProcessor (p)
{
    setSize (916, 532);

    labelImage.setBounds (25, 34, 349, 471);
    labelImage.setImage (juce::ImageCache::getFromMemory (BinaryData::label_png, BinaryData::label_pngSize));
    addAndMakeVisible (labelImage);

    graphImage.setBounds (420, 28, 457, 241);
    graphImage.setImage (juce::ImageCache::getFromMemory (BinaryData::graph_bg_png, BinaryData::graph_bg_pngSize));
    addAndMakeVisible (graphImage);

    plasticWrapImage.setBounds (getBounds());
    plasticWrapImage.setImage (juce::ImageCache::getFromMemory (BinaryData::plastic_wrap_png, BinaryData::plastic_wrap_pngSize));
    addAndMakeVisible (plasticWrapImage);

    const auto captionLook = captionFont().withPointHeight (14.0f);
    const auto valueLook = valueFont().withPointHeight (15.0f);

    for (const auto& layout : layouts)
    {
        auto [knob, caption, valueLabel, parameter] = parts (layout.control);
        juce::ignoreUnused (parameter);

        knob.setLookAndFeel (&sliderLookAndFeel);
        knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        knob.setRange (layout.minimum, layout.maximum, 0.0);
        if (layout.returnsToZeroDb)
            knob.setDoubleClickReturnValue (true, 0.0, juce::ModifierKeys::altModifier);
        if (layout.skewMidPoint != 0.0)
            knob.setSkewFactorFromMidPoint (layout.skewMidPoint);
        knob.setBounds (layout.x, layout.y, knobSize, knobSize);

        knob.onValueChange = handlerFor (layout.control);

        const auto widened = knob.getBounds().expanded (100, 0);

        addAndMakeVisible (caption);
        caption.setText (layout.caption, juce::dontSendNotification);
        caption.setFont (captionLook);
        caption.setColour (juce::Label::textColourId, accentColour);
        caption.setJustificationType (juce::Justification::centred);
        caption.setBounds (widened.translated (0, 36));

        addAndMakeVisible (valueLabel);
        valueLabel.setText ({}, juce::dontSendNotification);
        valueLabel.setFont (valueLook);
        valueLabel.setColour (juce::Label::textColourId, accentColour);
        valueLabel.setJustificationType (juce::Justification::centred);
        valueLabel.setBounds (widened.translated (layout.valueShift, 0));

        addAndMakeVisible (knob);
    }

    refreshAll = true;
    timerCallback();
    startTimer (16);
}

// Members go in reverse order: the knobs before the look and feel they use.
QuorvelAudioProcessorEditor::~QuorvelAudioProcessorEditor() = default;

QuorvelAudioProcessorEditor::ControlParts QuorvelAudioProcessorEditor::parts (Control control)
{
    auto& p = audioProcessor;
    switch (control)
    {
        case Control::intensity: return { intensitySlider, intensityLabel, intensityValueLabel, *p.intensityParam };
        case Control::mix:       return { mixSlider, mixLabel, mixValueLabel, *p.mixParam };
        case Control::modRate:   return { modRateSlider, modRateLabel, modRateValueLabel, *p.modRateParam };
        case Control::modDepth:  return { modDepthSlider, modDepthLabel, modDepthValueLabel, *p.modDepthParam };
        case Control::inGain:    return { inGainSlider, inGainLabel, inGainValueLabel, *p.inGainParam };
        case Control::outGain:   break;
    }
    return { outGainSlider, outGainLabel, outGainValueLabel, *p.outGainParam };
}

// Each handler holds nothing but the editor's address; its control is fixed in its code.
std::function<void()> QuorvelAudioProcessorEditor::handlerFor (Control control)
{
    switch (control)
    {
        case Control::intensity: return [this] { knobChanged (Control::intensity); };
        case Control::mix:       return [this] { knobChanged (Control::mix); };
        case Control::modRate:   return [this] { knobChanged (Control::modRate); };
        case Control::modDepth:  return [this] { knobChanged (Control::modDepth); };
        case Control::inGain:    return [this] { knobChanged (Control::inGain); };
        case Control::outGain:   break;
    }
    return [this] { knobChanged (Control::outGain); };
}

void QuorvelAudioProcessorEditor::resized() {}

void QuorvelAudioProcessorEditor::timerCallback()
{
    repaint();

    for (const auto& layout : layouts)
    {
        auto [knob, caption, valueLabel, parameter] = parts (layout.control);
        juce::ignoreUnused (caption);

        const double target = knobTarget (layout.control, parameter.get());

        // Exact comparison on purpose: any difference, NaN included, counts.
        if (knob.getValue() != target || refreshAll)
        {
            knob.setValue (target, juce::dontSendNotification);
            valueLabel.setText (readoutText (layout.control, knob.getValue()), juce::dontSendNotification);
        }
    }

    refreshAll = false;
}

void QuorvelAudioProcessorEditor::knobChanged (Control control)
{
    auto [knob, caption, valueLabel, parameter] = parts (control);
    juce::ignoreUnused (caption);

    // Assignment clamps, ignores an unchanged value and otherwise notifies the host.
    parameter = parameterValue (control, knob.getValue());
    valueLabel.setText (readoutText (control, knob.getValue()), juce::dontSendNotification);
}

void QuorvelAudioProcessorEditor::paintBackground (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
    g.setColour (accentColour.withAlpha (0.5f));

    for (const auto& layout : layouts)
    {
        const auto label = parts (layout.control).valueLabel.getBounds();
        const float x = (float) label.getX() + ((float) label.getWidth() - layout.boxWidth) * 0.5f;
        const float y = (float) label.getY() + ((float) label.getHeight() - boxHeight) * 0.5f;
        g.drawRoundedRectangle ({ x, y, layout.boxWidth, boxHeight }, 4.0f, 2.0f);
    }
}

QuorvelAudioProcessorEditor::BackdropKey QuorvelAudioProcessorEditor::backdropKey()
{
    BackdropKey key;
    size_t n = 0;
    key.bounds[n++] = getLocalBounds();

    for (const auto& layout : layouts)
        key.bounds[n++] = parts (layout.control).valueLabel.getBounds();

    for (size_t k = 0; k < 3; ++k)
    {
        const auto* picture = pictureLayers[k];
        key.bounds[n++] = picture->isVisible() ? picture->getBounds() : juce::Rectangle<int>();
        key.pictures[k] = picture->getImage();
    }

    return key;
}

void QuorvelAudioProcessorEditor::drawBackdrop (juce::Graphics& g)
{
    // The same drawing calls, in the same order, onto the same opaque start as a
    // plain paint pass makes: background and boxes, then each picture where its
    // component lies. The result is copied, so every pixel is as it would be.
    paintBackground (g);

    for (auto* picture : pictureLayers)
    {
        if (! picture->isVisible())
            continue;

        juce::Graphics::ScopedSaveState saved (g);
        g.setOrigin (picture->getPosition());
        if (g.reduceClipRegion (picture->getLocalBounds()))
            picture->juce::ImageComponent::paint (g);
    }
}

void QuorvelAudioProcessorEditor::paint (juce::Graphics& g)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto key = backdropKey();

    if (backdrop.image.isNull() || backdrop.scale != scale || backdrop.key != key)
    {
        // The platform's own kind of image: a plain software bitmap on Linux and
        // Windows; on macOS a CoreGraphics bitmap, which is drawn as it is rather
        // than copied afresh for every frame.
        backdrop.image = juce::Image (juce::Image::RGB,
                                      juce::jmax (1, juce::roundToInt ((float) getWidth() * scale)),
                                      juce::jmax (1, juce::roundToInt ((float) getHeight() * scale)),
                                      false, juce::NativeImageType());
        {
            juce::Graphics backdropGraphics (backdrop.image);
            backdropGraphics.addTransform (juce::AffineTransform::scale (scale));
            drawBackdrop (backdropGraphics);
        }
        backdrop.scale = scale;
        backdrop.key = key;
    }

    g.drawImageTransformed (backdrop.image, juce::AffineTransform::scale (1.0f / scale));

    // The pictures are in the backdrop: they sit out the rest of this pass.
    for (auto* picture : pictureLayers)
        picture->drawnByParent = true;
}

void QuorvelAudioProcessorEditor::paintOverChildren (juce::Graphics& g)
{
    for (auto* picture : pictureLayers)
        picture->drawnByParent = false;

    g.setColour (accentColour);

    const auto area = graphImage.getBounds();
    const int X = area.getX(), Y = area.getY(), W = area.getWidth(), H = area.getHeight();
    const float end = (float) (W - 2);

    if (! (end > 2.0f))
        return;

    const ShaperState& s = *audioProcessor.shaper;
    const float blend = s.blend.load (std::memory_order_relaxed);
    const float lfo = lfoValue (s.lfoPhase.load (std::memory_order_relaxed));

    const float top = (float) (Y + 2);
    const float bottom = (float) (Y + H - 2);
    const float width = (float) W;
    const float height = (float) H;
    const double centre = (double) (H / 2);

    // The curve value v at input x is drawn at Y + H / 2 + v * H / 4.
    const auto curveY = [&] (float x, float drive)
    {
        const float scaled = shapeBlend (drive, x, blend) * height;
        return (float) ((double) scaled * 0.25 + (double) Y + centre);
    };

    for (float i = 2.0f; i < end; i += 1.0f)
    {
        const float drive = lfoDrive (lfo, s.lfoDepth.load (std::memory_order_relaxed),
                                      s.baseDrive.load (std::memory_order_relaxed));

        const float y1 = curveY (1.0f - (2.0f * i) / width, drive);

        if (y1 >= top && y1 <= bottom)
        {
            const float y2 = curveY (1.0f - (2.0f * (i + 1.0f)) / width, drive);
            g.drawLine ((float) X + i, y1, (float) X + (i + 1.0f), y2, 3.0f);
        }
    }
}
