// Saved state: one XML element with the six parameter values as attributes,
// in the framework's binary XML wrapper.
#include "NumberText.h"
#include "PluginProcessor.h"

#include <cmath>
#include <cstring>

namespace
{
    const juce::Identifier stateTag { "Quorvel" };

    struct StoredParameter
    {
        FiniteParameter* QuorvelAudioProcessor::* member;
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

    // The text inside the framework's wrapper ("VC2!", a 32-bit little-endian
    // length, the text, a zero byte), taken as AudioProcessor::getXmlFromBinary
    // takes it: the length, read as signed, must be positive, and is cut to the
    // bytes that are there. Empty when there is no such wrapper, and when the
    // text is not UTF-8: the framework's string code steps over a character's
    // continuation bytes without looking, so a lead byte at the end would take
    // it past the end of the text.
    juce::String wrappedText (const void* data, int sizeInBytes)
    {
        if (data == nullptr || sizeInBytes <= 8 || std::memcmp (data, "VC2!", 4) != 0)
            return {};

        const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

        if (length <= 0)
            return {};

        const auto* text = static_cast<const char*> (data) + 8;
        const auto textSize = juce::jmin (sizeInBytes - 8, length);

        if (! juce::CharPointer_UTF8::isValidString (text, textSize))
            return {};

        return juce::String::fromUTF8 (text, textSize);
    }

    bool isNameChar (juce::juce_wchar c)
    {
        return juce::CharacterFunctions::isLetterOrDigit (c) || c == '_' || c == '-' || c == ':' || c == '.';
    }

    // Skips "<!--" or "<?" up to its end marker; false when the marker is missing.
    bool skipPast (juce::String::CharPointerType& p, const char* endMarker)
    {
        const auto end = p.indexOf (juce::CharPointer_ASCII (endMarker));

        if (end < 0)
            return false;

        p += end + (int) std::strlen (endMarker);
        return true;
    }

    // The framework's XML reader is lenient where a saved state must not be, and
    // has faults that a damaged or hostile state can reach:
    //  - a text that stops inside the start tag, or an attribute value without
    //    quotes, still gives an element with the attributes read up to there; the
    //    missing ones would take their fallbacks and a damaged state would be
    //    half applied;
    //  - the entities of a document type declaration are expanded recursively
    //    without limit: one that refers to itself overflows the stack;
    //  - a character reference that the text ends in ("&#x1") takes it past the
    //    end of the text;
    //  - in an element's content, a processing instruction followed by text makes
    //    it loop forever, and nested elements make it recurse once per level.
    // So before the element there may be only white space, comments and
    // processing instructions (the XML declaration is one); the element's start
    // tag must be complete, each attribute written name="value" or name='value'
    // with every '&' in a value starting a reference closed by ';'; and only that
    // start tag is read (see setStateInformation): all six values are in it and
    // the element's content is ignored anyway.
    bool hasCompleteStartTag (const juce::String& text)
    {
        auto p = text.getCharPointer();

        for (;;)
        {
            p.incrementToEndOfWhitespace();

            if (p.compareUpTo (juce::CharPointer_ASCII ("<!--"), 4) == 0)
            {
                p += 4;
                if (! skipPast (p, "-->"))
                    return false;
            }
            else if (p.compareUpTo (juce::CharPointer_ASCII ("<?"), 2) == 0)
            {
                p += 2;
                if (! skipPast (p, "?>"))
                    return false;
            }
            else
            {
                break;
            }
        }

        if (*p != '<')
            return false;

        ++p;
        p.incrementToEndOfWhitespace();

        if (! isNameChar (*p))
            return false;

        while (isNameChar (*p))
            ++p;

        for (;;)
        {
            p.incrementToEndOfWhitespace();

            if (*p == '>' || (*p == '/' && p[1] == '>'))
                return true;

            if (! isNameChar (*p))
                return false;

            while (isNameChar (*p))
                ++p;

            p.incrementToEndOfWhitespace();

            if (*p != '=')
                return false;

            ++p;
            p.incrementToEndOfWhitespace();
            const auto quote = *p;

            if (quote != '"' && quote != '\'')
                return false;

            ++p;

            for (;;)
            {
                const auto c = *p;

                if (c == 0)
                    return false;

                ++p;

                if (c == quote)
                    break;

                if (c == '&')
                {
                    while (isNameChar (*p) || *p == '#')
                        ++p;

                    if (*p != ';')
                        return false;

                    ++p;
                }
            }
        }
    }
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
    // What getXmlFromBinary would parse; only the element's start tag is read
    // (see hasCompleteStartTag).
    const auto text = wrappedText (data, sizeInBytes);

    if (! hasCompleteStartTag (text))
        return;

    const auto xml = juce::XmlDocument (text).getDocumentElement (true);

    if (xml == nullptr || ! xml->hasTagName (stateTag.toString()))
        return;

    for (const auto& stored : storedParameters)
    {
        auto& parameter = *(this->*stored.member);
        double value = stored.fallback;

        if (xml->hasAttribute (parameter.paramID))
            value = readNumber (xml->getStringAttribute (parameter.paramID));

        // "nan" would pass the parameter's clamping untouched; a value that is
        // not a number is treated like a missing attribute. Infinities clamp.
        if (std::isnan (value))
            value = stored.fallback;

        parameter = (float) value;
    }
}
