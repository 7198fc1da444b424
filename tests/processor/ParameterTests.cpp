// The six parameter objects as the processor registers them, and the decibel
// text of the two gains.
#include "GainText.h"
#include "ProcessorRig.h"
#include "TypedText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using reference::toBits;

namespace
{
    // The gain of a decibel value, in double, rounded once to float.
    float gainOf (double decibels) { return (float) std::pow (10.0, decibels / 20.0); }

    // What the framework and the host call: the parameter through its base class.
    juce::AudioProcessorParameter& hosted (juce::AudioParameterFloat* p) { return *p; }
}

TEST (Parameters, RegisteredInOrderWithTheirRangesDefaultsAndCategory)
{
    QuorvelAudioProcessor p;

    struct Expected
    {
        juce::AudioParameterFloat* parameter;
        const char* id;
        const char* name;
        const char* label;
        std::uint32_t startBits, endBits;
        float defaultValue;
    };

    const Expected expected[] = {
        { p.intensityParam, "intensity", "Intensity", "", 0x3f800000u, 0x42480000u, 5.0f },
        { p.mixParam, "mix", "Mix", "%", 0x00000000u, 0x3f800000u, 1.0f },
        { p.modRateParam, "modRate", "Mod Rate", "Hz", 0x3dcccccdu, 0x43960000u, 3.0f },
        { p.modDepthParam, "modDepth", "Mod Depth", "", 0x00000000u, 0x41a00000u, 0.0f },
        { p.inGainParam, "inGain", "In Gain", "dB", 0x00000000u, toBits (reference::topGain), 1.0f },
        { p.outGainParam, "outGain", "Out Gain", "dB", 0x00000000u, toBits (reference::topGain), 1.0f },
    };

    // The top of the gain range is just under 2: 10^0.3 rounded to float.
    EXPECT_EQ (toBits (reference::topGain), 0x3fff64c1u);

    const auto& registered = p.getParameters();
    ASSERT_EQ (registered.size(), 6);

    for (int i = 0; i < 6; ++i)
    {
        const auto& e = expected[i];
        SCOPED_TRACE (e.id);
        ASSERT_EQ (registered[i], e.parameter);

        EXPECT_EQ (e.parameter->getParameterID(), e.id);
        EXPECT_EQ (e.parameter->getName (100), e.name);
        EXPECT_EQ (e.parameter->getLabel(), e.label);
        EXPECT_EQ (e.parameter->getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_TRUE (e.parameter->isAutomatable());

        const auto& range = e.parameter->range;
        EXPECT_EQ (toBits (range.start), e.startBits);
        EXPECT_EQ (toBits (range.end), e.endBits);
        EXPECT_EQ (range.interval, 0.0f);
        EXPECT_EQ (range.skew, 1.0f);
        EXPECT_FALSE (range.symmetricSkew);

        EXPECT_EQ (e.parameter->get(), e.defaultValue);
        EXPECT_EQ (e.parameter->convertFrom0to1 (hosted (e.parameter).getDefaultValue()), e.defaultValue);
    }
}

TEST (Parameters, AssignedValuesAreClampedAndTypedTextIsAPlainNumber)
{
    QuorvelAudioProcessor p;

    *p.intensityParam = 0.0f;
    EXPECT_EQ (p.intensityParam->get(), 1.0f);
    *p.modRateParam = 400.0f;
    EXPECT_EQ (p.modRateParam->get(), 300.0f);
    *p.modDepthParam = -3.0f;
    EXPECT_EQ (p.modDepthParam->get(), 0.0f);

    struct Case
    {
        juce::AudioParameterFloat* parameter;
        const char* typed;
        float stored;
    };

    const Case cases[] = {
        { p.inGainParam, "1", 1.0f },
        { p.inGainParam, "-6", 0.0f },  // a linear factor, clamped; not decibels
        { p.inGainParam, "2", reference::topGain },
        { p.outGainParam, "0.5", 0.5f },
        { p.mixParam, "50", 1.0f },     // a fraction despite its "%" label
        { p.intensityParam, "twelve", 1.0f },
        // what the framework's number reader takes for not-a-number reads as 0 too
        { p.intensityParam, "nan", 1.0f },
        { p.mixParam, "NaN", 0.0f },
        { p.modRateParam, "-nan", 0.1f },
        { p.modDepthParam, " nan", 0.0f },
        { p.inGainParam, "+NAN", 0.0f },
        { p.outGainParam, "  -NaN", 0.0f },
        // infinities still clamp to the ends
        { p.modRateParam, "inf", 300.0f },
        { p.mixParam, "-inf", 0.0f },
        // an exponent too long for an int is huge or tiny, whatever its length;
        // leading zeros do not make an exponent long
        { p.intensityParam, "1e4294967296", 50.0f },
        { p.intensityParam, "40e-4294967296", 1.0f },
        { p.intensityParam, "1e+0000000000001", 10.0f },
        { p.mixParam, "1E+3000000000", 1.0f },
        { p.mixParam, "0.5e-4294967296", 0.0f },
        { p.mixParam, "5e-0000000000001", 0.5f },
        { p.modRateParam, "2e4294967296", 300.0f },
        { p.modRateParam, "2e-4294967296", 0.1f },
        { p.modRateParam, "3e0000000000000", 3.0f },
        { p.modDepthParam, "3e4294967296", 20.0f },
        { p.modDepthParam, "1e-4294967296", 0.0f },
        { p.modDepthParam, "1e0000000000001", 10.0f },
        { p.inGainParam, "0.5e4294967296", reference::topGain },
        { p.inGainParam, "1e-4294967296", 0.0f },
        { p.inGainParam, "0.5e0000000000000", 0.5f },
        { p.outGainParam, "1.5E+04294967296", reference::topGain },
        { p.outGainParam, "0.5E-04294967296", 0.0f },
        { p.outGainParam, "1E+00000000000000", 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.parameter->getParameterID()) + " <- " + c.typed);
        const float position = hosted (c.parameter).getValueForText (c.typed);
        EXPECT_FALSE (std::isnan (position));
        if (typed::readsAsNotANumber (c.typed))
        {
            EXPECT_EQ (toBits (position), toBits (hosted (c.parameter).getValueForText ("0")));
        }
        c.parameter->setValueNotifyingHost (position);
        EXPECT_EQ (toBits (c.parameter->get()), toBits (c.stored));
    }
}

TEST (GainText, DecibelsWithOneDecimalOrMinusInf)
{
    struct Case
    {
        const char* what;
        float gain;
        const char* text;
    };

    const Case cases[] = {
        { "unity", 1.0f, "0.0" },
        { "half", 0.5f, "-6.0" },
        { "top of the range", reference::topGain, "6.0" },
        { "one step below unity", std::nextafter (1.0f, 0.0f), "-0.0" },
        { "0.04 dB down", gainOf (-0.04), "-0.0" },
        { "0.06 dB down", gainOf (-0.06), "-0.1" },
        { "+3 dB", gainOf (3.0), "3.0" },
        { "-98.4 dB", gainOf (-98.4), "-98.4" },
        { "-98.96 dB, the lowest text", gainOf (-98.96), "-99.0" },
        { "-99.2 dB", gainOf (-99.2), "-INF" },
        { "-100 dB", gainOf (-100.0), "-INF" },
        { "-140 dB", gainOf (-140.0), "-INF" },
        { "smallest positive float", std::numeric_limits<float>::denorm_min(), "-INF" },
        { "zero", 0.0f, "-INF" },
        { "negative zero", -0.0f, "-INF" },
        { "negative", -0.5f, "-INF" },
        { "not a number", std::numeric_limits<float>::quiet_NaN(), "-INF" },
    };

    for (const auto& c : cases)
        for (int maximumLength : { 128, 1024, 0, 2 })
            EXPECT_EQ (gainToDecibelText (c.gain, maximumLength), c.text) << c.what << ", length " << maximumLength;
}

TEST (GainText, IsTheTextOfBothGainParametersAtEveryLength)
{
    QuorvelAudioProcessor p;

    for (auto* gain : { p.inGainParam, p.outGainParam })
    {
        SCOPED_TRACE (gain->getParameterID());
        // Asked for two characters, the gain parameter still gives the whole text.
        EXPECT_EQ (hosted (gain).getText (gain->convertTo0to1 (0.5f), 2), "-6.0");
        EXPECT_EQ (hosted (gain).getText (0.0f, 2), "-INF");
        EXPECT_EQ (hosted (gain).getText (1.0f, 128), "6.0");
        EXPECT_EQ (gain->getCurrentValueAsText(), "0.0");
    }

    // The other four keep the framework's seven decimals, cut to the length asked.
    EXPECT_EQ (hosted (p.modRateParam).getText (p.modRateParam->convertTo0to1 (3.0f), 128), "3.0000000");
    EXPECT_EQ (hosted (p.modRateParam).getText (p.modRateParam->convertTo0to1 (3.0f), 3), "3.0");
}

// A value that is not finite, by every way in: through the base class as the
// VST3 client and hosts call (setValue, setValueNotifyingHost), and through
// the processor's own members (setValueNotifyingHost, the assignment). The
// parameter keeps its value bit for bit and, except where the framework's
// non-virtual setValueNotifyingHost is called through the base class, nobody
// is told anything.
TEST (Parameters, AValueThatIsNotFiniteIsIgnored)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();

    struct ProcessorListener : juce::AudioProcessorListener
    {
        int changes = 0;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    };
    struct ParameterListener : juce::AudioProcessorParameter::Listener
    {
        int changes = 0;
        void parameterValueChanged (int, float) override { ++changes; }
        void parameterGestureChanged (int, bool) override {}
    };

    enum class Route { hostSetValue, baseSetValueNotifyingHost, ownSetValueNotifyingHost, assignment };
    struct Case
    {
        const char* what;
        Route route;
        bool notifiesNobody;
    };
    const Case routes[] = {
        { "setValue through the base class", Route::hostSetValue, true },
        { "setValueNotifyingHost through the base class", Route::baseSetValueNotifyingHost, false },
        { "setValueNotifyingHost through the member", Route::ownSetValueNotifyingHost, true },
        { "assignment through the member", Route::assignment, true },
    };

    for (const auto& route : routes)
        for (float bad : { nan, -nan, inf, -inf })
            for (int k = 0; k < reference::numParams; ++k)
            {
                // Infinities assigned in the parameter's own units clamp, as before.
                if (route.route == Route::assignment && std::isinf (bad))
                    continue;

                auto p = rig::makeProcessor();
                FiniteParameter* const members[] = { p->intensityParam, p->mixParam, p->modRateParam,
                                                     p->modDepthParam, p->inGainParam, p->outGainParam };
                FiniteParameter& parameter = *members[k];
                SCOPED_TRACE (juce::String (route.what) + ", " + juce::String (bad) + ", " + parameter.getParameterID());

                // A value away from the default and from both ends of the range.
                hosted (&parameter).setValue (0.375f);
                const float held = parameter.get();
                const auto heldText = hosted (&parameter).getCurrentValueAsText();

                ProcessorListener processorListener;
                ParameterListener parameterListener;
                p->addListener (&processorListener);
                parameter.addListener (&parameterListener);

                switch (route.route)
                {
                    case Route::hostSetValue:              hosted (&parameter).setValue (bad); break;
                    case Route::baseSetValueNotifyingHost: hosted (&parameter).setValueNotifyingHost (bad); break;
                    case Route::ownSetValueNotifyingHost:  parameter.setValueNotifyingHost (bad); break;
                    case Route::assignment:                parameter = bad; break;
                }

                EXPECT_EQ (toBits (parameter.get()), toBits (held));
                EXPECT_EQ (toBits (hosted (&parameter).getValue()), toBits (parameter.convertTo0to1 (held)));
                EXPECT_EQ (hosted (&parameter).getCurrentValueAsText(), heldText);
                if (route.notifiesNobody)
                {
                    EXPECT_EQ (processorListener.changes, 0);
                    EXPECT_EQ (parameterListener.changes, 0);
                }

                // A host asking for the text of the position it sent gets the
                // text of the value held.
                EXPECT_EQ (hosted (&parameter).getText (bad, 1024), std::isnan (bad) ? heldText
                                                                                     : hosted (&parameter).getText (bad > 0 ? 1.0f : 0.0f, 1024));

                juce::MemoryBlock state;
                p->getStateInformation (state);
                EXPECT_FALSE (state.toString().containsIgnoreCase ("nan"));
                EXPECT_FALSE (state.toString().containsIgnoreCase ("inf"));

                parameter.removeListener (&parameterListener);
                p->removeListener (&processorListener);

                // And the parameter still takes a finite value afterwards.
                parameter.setValueNotifyingHost (0.75f);
                EXPECT_EQ (parameter.get(), parameter.convertFrom0to1 (0.75f));
            }
}
