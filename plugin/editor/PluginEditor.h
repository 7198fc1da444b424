// The plug-in's window: a fixed 916 x 532 layout of three pictures and six
// rotary knobs with captions and read-outs, refreshed every 16 ms from the
// parameters, and the live transfer curve drawn over the grid picture.
//
// The editor only reads the processor: the parameters' values and four atomic
// fields of the DSP record. It writes a parameter only when the user turns a
// knob, through the parameter's assignment, which tells the host.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

#include "PluginProcessor.h"
#include "BackdropPicture.h"
#include "SliderLookAndFeel.h"

class QuorvelAudioProcessorEditor : public juce::AudioProcessorEditor,
                                    public juce::Timer
{
public:
    explicit QuorvelAudioProcessorEditor (QuorvelAudioProcessor& processor);
    ~QuorvelAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;

    // What paint puts beneath the children, drawn afresh: the background and the
    // value boxes (the three pictures are children and draw themselves).
    void paintBackground (juce::Graphics& g);
    void resized() override;

    void timerCallback() override;

    // The six controls, in parameter order.
    enum class Control { intensity, mix, modRate, modDepth, inGain, outGain };
    static constexpr int numControls = 6;

    // The read-out text of a control for a knob value (shared by the refresh and
    // the knob handlers, so both always write the same text). Defined for every
    // double: one that is not finite gives the control's lowest text, and a mix
    // percentage beyond the range of an int stops at its limit.
    static juce::String readoutText (Control control, double knobValue);

    QuorvelAudioProcessor& audioProcessor;
    bool refreshAll = false;

    SliderLookAndFeel sliderLookAndFeel;

    juce::Slider intensitySlider;
    juce::Label intensityLabel, intensityValueLabel;
    juce::Slider mixSlider;
    juce::Label mixLabel, mixValueLabel;
    juce::Slider modRateSlider;
    juce::Label modRateLabel, modRateValueLabel;
    juce::Slider modDepthSlider;
    juce::Label modDepthLabel, modDepthValueLabel;
    juce::Slider inGainSlider;
    juce::Label inGainLabel, inGainValueLabel;
    juce::Slider outGainSlider;
    juce::Label outGainLabel, outGainValueLabel;

    // The pictures beneath the labels and knobs (drawn through the kept backdrop).
    BackdropPicture labelImage;
    BackdropPicture plasticWrapImage;
    BackdropPicture graphImage;

private:
    // Everything beneath the labels and knobs that does not move: the background,
    // the value boxes and the three pictures, drawn once into one opaque image at
    // the device scale and drawn again from it while nothing it depends on changes.
    // The window repaints whole every 16 ms; blending the full-size sheen every
    // frame was its largest cost.
    // What the backdrop depends on besides the device scale: the window's, the six
    // value labels' and the three pictures' bounds, and the pictures themselves.
    // Fixed-size, so that checking it on every paint allocates nothing.
    struct BackdropKey
    {
        std::array<juce::Rectangle<int>, 1 + numControls + 3> bounds;
        std::array<juce::Image, 3> pictures;

        bool operator== (const BackdropKey& other) const { return bounds == other.bounds && pictures == other.pictures; }
        bool operator!= (const BackdropKey& other) const { return ! operator== (other); }
    };

    struct Backdrop
    {
        juce::Image image;
        float scale = 0.0f;
        BackdropKey key;
    };
    Backdrop backdrop;

    BackdropKey backdropKey();
    void drawBackdrop (juce::Graphics& g);
    BackdropPicture* pictureLayers[3] = { &labelImage, &graphImage, &plasticWrapImage };

    struct ControlParts
    {
        juce::Slider& knob;
        juce::Label& caption;
        juce::Label& valueLabel;
        juce::AudioParameterFloat& parameter;
    };

    ControlParts parts (Control control);
    std::function<void()> handlerFor (Control control);
    void knobChanged (Control control);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuorvelAudioProcessorEditor)
};
