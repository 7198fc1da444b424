#include "FiniteParameter.h"

#include "NumberText.h"

#include <atomic>
#include <cmath>

namespace
{
    // juce::AudioParameterFloat keeps its value and its setValue private, so an
    // override cannot hand a value on to the framework's setValue. It stores it
    // the way that function does, into the same member, which it reaches through
    // a pointer to member named in an explicit instantiation (the one place
    // where the language does not check access). Should the framework rename or
    // retype the member, this stops compiling rather than going wrong.
    using HeldValue = std::atomic<float> juce::AudioParameterFloat::*;

    HeldValue heldValueMember() noexcept;

    template <HeldValue member>
    struct HeldValueAccess
    {
        friend HeldValue heldValueMember() noexcept { return member; }
    };

    template struct HeldValueAccess<&juce::AudioParameterFloat::value>;

    // The framework's value text when a float parameter is given none, for a
    // continuous range: seven decimals, cut to the host's maximum length.
    juce::String defaultValueText (float value, int maximumStringLength)
    {
        juce::String text (value, 7);
        return maximumStringLength > 0 ? text.substring (0, maximumStringLength) : text;
    }
}

FiniteParameter::FiniteParameter (const juce::ParameterID& parameterID,
                                  const juce::String& parameterName,
                                  juce::NormalisableRange<float> normalisableRange,
                                  float defaultValue,
                                  const juce::AudioParameterFloatAttributes& attributes)
    : juce::AudioParameterFloat (parameterID, parameterName, normalisableRange, defaultValue,
                                 withNumberTextReading (withHeldValueText (this, attributes)))
{
    // The default text above is the framework's for continuous ranges only.
    jassert (attributes.getStringFromValueFunction() != nullptr || normalisableRange.interval == 0.0f);
}

juce::AudioParameterFloatAttributes FiniteParameter::withHeldValueText (const FiniteParameter* self,
                                                                       const juce::AudioParameterFloatAttributes& attributes)
{
    auto text = attributes.getStringFromValueFunction();
    if (text == nullptr)
        text = defaultValueText;

    // The framework converts a position to a value before the text function
    // sees it; only a position that is not a number arrives as NaN (infinities
    // are clamped to the ends of the range).
    return attributes.withStringFromValueFunction ([self, text] (float value, int maximumStringLength)
    {
        return text (std::isnan (value) ? self->get() : value, maximumStringLength);
    });
}

juce::AudioParameterFloatAttributes FiniteParameter::withNumberTextReading (const juce::AudioParameterFloatAttributes& attributes)
{
    auto read = attributes.getValueFromStringFunction();
    if (read == nullptr)
        read = [] (const juce::String& text) { return (float) readNumber (text); };

    // Infinities are left alone: the range clamps them to its ends.
    return attributes.withValueFromStringFunction ([read] (const juce::String& text)
    {
        const float value = read (text);
        return std::isnan (value) ? 0.0f : value;
    });
}

void FiniteParameter::setValue (float newNormalisedValue)
{
    if (! std::isfinite (newNormalisedValue))
        return;

    // What juce::AudioParameterFloat::setValue does.
    this->*heldValueMember() = convertFrom0to1 (newNormalisedValue);
    valueChanged (get());
}

void FiniteParameter::setValueNotifyingHost (float newNormalisedValue)
{
    if (std::isfinite (newNormalisedValue))
        juce::AudioProcessorParameter::setValueNotifyingHost (newNormalisedValue);
}

FiniteParameter& FiniteParameter::operator= (float newValue)
{
    if (! std::isnan (newValue))
        juce::AudioParameterFloat::operator= (newValue);

    return *this;
}
