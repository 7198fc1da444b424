// The processor's parameter type: the framework's float parameter, except that
// it never takes a value that is not finite, nor answers one for typed text.
//
// The framework hands on whatever a host sends. JUCE's VST3 client gives the
// normalised value of a parameter change in process, and the value given to
// its edit controller's setParamNormalized, to setValueNotifyingHost, and so to
// setValue; its clamping into 0..1 and into the range lets NaN through. A
// parameter holding NaN would make its smoother, the DSP record and the saved
// state NaN, and the editor would format it.
//
// Every way into the stored value ends in setValue, so that is where a
// normalised value that is not finite is dropped: the parameter keeps the value
// it had, nothing is stored and valueChanged is not called. For finite values
// everything is the framework's: the ranges, the clamping, the texts, get(),
// the assignment and its notification. Asked for the text of a position that
// is not a number (a host showing the NaN it sent), the parameter gives the
// text of the value it holds, which is where such a position leaves it.
//
// The framework's setValueNotifyingHost is not virtual and notifies the
// listeners with its argument after calling setValue. This class hides it, and
// the assignment (which calls it), with versions that drop such a value before
// anything happens, so a caller holding this type notifies nobody. A caller
// holding only the base class still stores nothing but does send its listeners
// the argument; the VST3 client, whose host routes go that way, marks those
// notifications as its own and passes them nowhere. (JUCE's edit controller
// does keep a NaN given to setParamNormalized as its own copy of the value, and
// reports it until the host sends another; the text it gives for it is then
// the text of the value held.)
//
// Text typed into the host is read as a plain number by readNumber
// (NumberText.h), the reader the saved state uses: the framework's own, except
// that an exponent too long for it reads as huge or tiny rather than as some
// unrelated number. Like the framework's, it takes "nan" (any case, signed or
// after spaces) for not-a-number, and the framework's clamping into the range
// would let that through as the normalised value the host is answered. Such
// text reads as 0 here, as any other text that is not a number does, and is
// then clamped into the range like it.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class FiniteParameter : public juce::AudioParameterFloat
{
public:
    // As juce::AudioParameterFloat's. The value text is the attributes' own
    // function, or the framework's default (seven decimals, cut to the length
    // asked for) when they have none; so is the text-to-value function (the
    // default reads a plain number with readNumber), except that not-a-number
    // reads as 0.
    FiniteParameter (const juce::ParameterID& parameterID,
                     const juce::String& parameterName,
                     juce::NormalisableRange<float> normalisableRange,
                     float defaultValue,
                     const juce::AudioParameterFloatAttributes& attributes = {});

    // The framework's assignment (clamped into the range, the value already
    // held ignored, otherwise stored and the host told), except that NaN is
    // ignored. Infinities still clamp to the ends of the range.
    FiniteParameter& operator= (float newValue);

    // The framework's, except that a normalised value that is not finite is
    // ignored: nothing is stored and nobody is notified.
    void setValueNotifyingHost (float newNormalisedValue);

private:
    // Stores a finite normalised value as the framework does; ignores any other.
    void setValue (float newNormalisedValue) override;

    static juce::AudioParameterFloatAttributes withHeldValueText (const FiniteParameter* self,
                                                                  const juce::AudioParameterFloatAttributes& attributes);
    static juce::AudioParameterFloatAttributes withNumberTextReading (const juce::AudioParameterFloatAttributes& attributes);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FiniteParameter)
};
