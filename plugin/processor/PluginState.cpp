// Saved state: one XML element with the six parameter values as attributes,
// in the framework's binary XML wrapper.
#include "PluginProcessor.h"

#include <cmath>

namespace
{
    const juce::Identifier stateTag { "Quorvel" };

    struct StoredParameter
    {
        juce::AudioParameterFloat* QuorvelAudioProcessor::* member;
        double fallback;  // used when the attribute is missing
    };

    // Attribute order is the parameters' order. A missing attribute takes its
    // fallback, which the parameter's range then clamps (intensity 1, modRate 0.1).
    const StoredParameter storedParameters[] = {
        { &QuorvelAudioProcessor::intensityParam, 0.0 },
        { &QuorvelAudioProcessor::mixParam,       0.0 },
        { &QuorvelAudioProcessor::modRateParam,   0.0 },
        { &QuorvelAudioProcessor::modDepthParam,  0.0 },
        { &QuorvelAudioProcessor::inGainParam,    1.0 },
        { &QuorvelAudioProcessor::outGainParam,   1.0 },
    };
}

void QuorvelAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::XmlElement xml (stateTag);

    for (const auto& stored : storedParameters)
    {
        const auto* parameter = this->*stored.member;
        xml.setAttribute (juce::Identifier (parameter->paramID), (double) parameter->get());
    }

    copyXmlToBinary (xml, destData);
}

void QuorvelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const std::unique_ptr<juce::XmlElement> xml (getXmlFromBinary (data, sizeInBytes));

    if (xml == nullptr || ! xml->hasTagName (stateTag.toString()))
        return;

    for (const auto& stored : storedParameters)
    {
        auto& parameter = *(this->*stored.member);
        double value = xml->getDoubleAttribute (parameter.paramID, stored.fallback);

        // "nan" would pass the parameter's clamping untouched; a value that is
        // not a number is treated like a missing attribute. Infinities clamp.
        if (std::isnan (value))
            value = stored.fallback;

        parameter = (float) value;
    }
}
