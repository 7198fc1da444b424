// The parameters as a host sees them through the loaded bundle: the list, the
// names, labels and numbers it stores automation under, the value texts, and
// what typed text turns into.
#include "HostSupport.h"
#include "../support/TypedText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace
{
    // The VST3 number the framework's client gives a parameter: the 31-based
    // string hash of its identifier, top bit cleared (written out here rather
    // than taken from the framework).
    std::uint32_t vst3Number (const char* identifier)
    {
        std::uint32_t h = 0;
        for (const char* c = identifier; *c != 0; ++c)
            h = 31u * h + (std::uint32_t) (unsigned char) *c;
        return h & 0x7fffffffu;
    }

    // +6 dB as a linear factor, in double, rounded once to float.
    const float topGain = (float) std::pow (10.0, 6.0 * 0.05);

    struct Expected
    {
        const char* identifier;
        const char* name;
        const char* label;
        const char* defaultText;
        float start, end, defaultValue;
    };

    const Expected parameters[] = {
        { "intensity", "Intensity", "", "5.0000000", 1.0f, 50.0f, 5.0f },
        { "mix", "Mix", "%", "1.0000000", 0.0f, 1.0f, 1.0f },
        { "modRate", "Mod Rate", "Hz", "3.0000000", 0.1f, 300.0f, 3.0f },
        { "modDepth", "Mod Depth", "", "0.0000000", 0.0f, 20.0f, 0.0f },
        { "inGain", "In Gain", "dB", "0.0", 0.0f, topGain, 1.0f },
        { "outGain", "Out Gain", "dB", "0.0", 0.0f, topGain, 1.0f },
    };

    class HostParameters : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            plugin = host::load();
            ASSERT_NE (plugin, nullptr);
        }

        juce::AudioProcessorParameter& at (int index) { return *plugin->getParameters()[index]; }

        std::unique_ptr<juce::AudioPluginInstance> plugin;
    };
}

TEST_F (HostParameters, SixParametersThenTheClientsBypassInThatOrder)
{
    const auto& list = plugin->getParameters();
    ASSERT_EQ (list.size(), 7);

    for (int i = 0; i < 6; ++i)
    {
        const auto& e = parameters[i];
        auto& p = at (i);
        SCOPED_TRACE (e.identifier);

        EXPECT_EQ (p.getName (128), e.name);
        EXPECT_EQ (p.getLabel(), e.label);
        EXPECT_EQ (p.getCurrentValueAsText(), e.defaultText);
        EXPECT_TRUE (p.isAutomatable());  // a generic parameter, not a read-only meter
        EXPECT_FALSE (p.isDiscrete());
        EXPECT_FALSE (p.isBoolean());

        // Defaults arrive as normalised positions of a linear range.
        EXPECT_EQ (p.getDefaultValue(), (e.defaultValue - e.start) / (e.end - e.start));
        EXPECT_EQ (p.getValue(), p.getDefaultValue());

        auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (&p);
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->getParameterID(), juce::String (vst3Number (e.identifier)));
    }

    auto& bypass = at (6);
    EXPECT_EQ (bypass.getName (128), "Bypass");
    EXPECT_EQ (plugin->getBypassParameter(), &bypass);
    auto* bypassWithId = dynamic_cast<juce::HostedAudioProcessorParameter*> (&bypass);
    ASSERT_NE (bypassWithId, nullptr);
    EXPECT_EQ (bypassWithId->getParameterID(), juce::String (0x62797073u));  // 'byps'
}

TEST_F (HostParameters, TextsAtTheEndsOfEachRange)
{
    // Position 0 and 1 land exactly on start and end, so these texts are exact.
    const char* const atZero[] = { "1.0000000", "0.0000000", "0.1000000", "0.0000000", "-INF", "-INF" };
    const char* const atOne[] = { "50.0000000", "1.0000000", "300.0000000", "20.0000000", "6.0", "6.0" };

    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE (parameters[i].identifier);
        EXPECT_EQ (at (i).getText (0.0f, 1024), atZero[i]);
        EXPECT_EQ (at (i).getText (1.0f, 1024), atOne[i]);
    }
}

TEST_F (HostParameters, TypedTextIsAPlainNumberInTheParametersUnitsClampedIntoRange)
{
    struct Case
    {
        int index;
        const char* typed;
        float position;      // the normalised value the plug-in answers
        const char* shownAs; // the plug-in's text for that position
    };

    const Case cases[] = {
        // gains read typed text as a linear factor, not as decibels
        { 4, "1", (float) (1.0f / topGain), "0.0" },
        { 4, "-6", 0.0f, "-INF" },
        { 4, "2", 1.0f, "6.0" },
        { 5, "0.5", (float) (0.5f / topGain), "-6.0" },
        // clamped into the range
        { 0, "0", 0.0f, "1.0000000" },
        { 2, "400", 1.0f, "300.0000000" },
        { 1, "7", 1.0f, "1.0000000" },
        // not a number reads as 0, then clamps
        { 0, "loud", 0.0f, "1.0000000" },
        { 3, "deep", 0.0f, "0.0000000" },
        // and so does what the framework's number reader reads as not-a-number,
        // in any case, with a sign or leading spaces: never a NaN position
        { 0, "nan", 0.0f, "1.0000000" },
        { 1, "NaN", 0.0f, "0.0000000" },
        { 2, "-nan", 0.0f, "0.1000000" },
        { 3, " nan", 0.0f, "0.0000000" },
        { 4, "+NAN", 0.0f, "-INF" },
        { 5, "  -NaN", 0.0f, "-INF" },
        // infinities still clamp to the ends
        { 2, "inf", 1.0f, "300.0000000" },
        { 5, "Inf", 1.0f, "6.0" },
        { 1, "-inf", 0.0f, "0.0000000" },
        // an exponent too long for an int is huge or tiny, whatever its length;
        // leading zeros do not make an exponent long
        { 0, "1e4294967296", 1.0f, "50.0000000" },
        { 0, "40e-4294967296", 0.0f, "1.0000000" },
        { 0, "1e+0000000000001", 9.0f / 49.0f, "10.0000000" },
        { 1, "1E+3000000000", 1.0f, "1.0000000" },
        { 1, "0.5e-4294967296", 0.0f, "0.0000000" },
        { 1, "5e-0000000000001", 0.5f, "0.5000000" },
        { 2, "2e4294967296", 1.0f, "300.0000000" },
        { 2, "2e-4294967296", 0.0f, "0.1000000" },
        { 2, "3e0000000000000", (3.0f - 0.1f) / (300.0f - 0.1f), "3.0000000" },
        { 3, "3e4294967296", 1.0f, "20.0000000" },
        { 3, "1e-4294967296", 0.0f, "0.0000000" },
        { 3, "1e0000000000001", 0.5f, "10.0000000" },
        { 4, "0.5e4294967296", 1.0f, "6.0" },
        { 4, "1e-4294967296", 0.0f, "-INF" },
        { 4, "0.5e0000000000000", 0.5f / topGain, "-6.0" },
        { 5, "1.5E+04294967296", 1.0f, "6.0" },
        { 5, "0.5E-04294967296", 0.0f, "-INF" },
        { 5, "1E+00000000000000", 1.0f / topGain, "0.0" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (parameters[c.index].identifier) + " <- " + c.typed);
        const float position = at (c.index).getValueForText (c.typed);
        EXPECT_EQ (position, c.position);
        EXPECT_EQ (at (c.index).getText (position, 1024), c.shownAs);

        // Text the framework's reader takes for not-a-number answers as "0" does.
        if (typed::readsAsNotANumber (c.typed))
        {
            EXPECT_EQ (position, at (c.index).getValueForText ("0"));
        }
    }

    // The plug-in turns a position back into start + (end - start) * position in
    // float: typed "1" must land on unity gain exactly, "2" on the top of the range.
    const float unityPosition = at (4).getValueForText ("1");
    EXPECT_EQ (0.0f + (topGain - 0.0f) * unityPosition, 1.0f);
    EXPECT_EQ (0.0f + (topGain - 0.0f) * at (4).getValueForText ("2"), topGain);
}
