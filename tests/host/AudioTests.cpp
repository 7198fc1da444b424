// Audio through the loaded bundle, compared sample for sample and bit for bit
// with the reference model: test signals in mono and stereo with the host moving
// parameters between blocks of every size, the host's bypass, a bad sample, and
// a host sending NaN as a parameter value.
#include "HostSupport.h"
#include "../support/ReferenceProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <thread>
#include <vector>

using reference::toBits;

namespace
{
    // Seeded test signals, switching kind every 8192 samples: sines of random
    // pitch and level, white noise, silence, a full-scale sine and a full-scale
    // square, and noise far above full scale.
    class TestSignal
    {
    public:
        TestSignal (std::uint32_t seed, int channel) : rng (seed * 7919u + (std::uint32_t) channel) {}

        float next()
        {
            if (n % 8192 == 0)
            {
                kind = (int) (rng() % 6);
                frequency = 20.0 + 8000.0 * unit (rng);
                level = unit (rng);
            }
            const double t = (double) n++ / 44100.0;
            const double sine = std::sin (2.0 * 3.141592653589793 * frequency * t);

            switch (kind)
            {
                case 0:  return (float) (level * sine);
                case 1:  return level * (2.0f * unit (rng) - 1.0f);
                case 2:  return 0.0f;
                case 3:  return (float) sine;
                case 4:  return sine >= 0.0 ? 1.0f : -1.0f;
                default: return 8.0f * (2.0f * unit (rng) - 1.0f);
            }
        }

    private:
        std::mt19937 rng;
        std::uniform_real_distribution<float> unit { 0.0f, 1.0f };
        std::uint32_t n = 0;
        int kind = 0;
        double frequency = 440.0;
        float level = 0.5f;
    };

    constexpr int maxBlock = 512;

    // The hosted plug-in and the reference model, fed the same blocks.
    struct Session
    {
        std::unique_ptr<juce::AudioPluginInstance> plugin;
        reference::Processor model;
        int channels = 2;
        std::uint32_t position = 0;

        explicit Session (bool mono)
        {
            plugin = host::load (44100.0, maxBlock);
            if (plugin == nullptr)
                return;

            if (mono)
            {
                juce::AudioProcessor::BusesLayout layout;
                layout.inputBuses.add (juce::AudioChannelSet::mono());
                layout.outputBuses.add (juce::AudioChannelSet::mono());
                EXPECT_TRUE (plugin->setBusesLayout (layout));
                channels = 1;
            }
            plugin->prepareToPlay (44100.0, maxBlock);
        }

        ~Session()
        {
            if (plugin != nullptr)
                plugin->releaseResources();
        }

        // The host moves a parameter to a normalised position; the plug-in will
        // hold start + (end - start) * position.
        void move (reference::Param which, float position)
        {
            plugin->getParameters()[which]->setValueNotifyingHost (position);
            model.set (which, reference::fromNormalised (which, position));
        }

        void setBypass (bool on)
        {
            auto* bypass = plugin->getBypassParameter();
            ASSERT_NE (bypass, nullptr);
            bypass->setValueNotifyingHost (on ? 1.0f : 0.0f);
        }

        // One block through the plug-in; the model runs it too unless the
        // plug-in is bypassed, in which case the block must come back as it went.
        void block (std::vector<float> left, std::vector<float> right, bool bypassed = false,
                    juce::AudioBuffer<float>* output = nullptr)
        {
            const int n = (int) left.size();
            juce::AudioBuffer<float> buffer (channels, n);
            buffer.copyFrom (0, 0, left.data(), n);
            if (channels == 2)
                buffer.copyFrom (1, 0, right.data(), n);

            juce::MidiBuffer midi;
            plugin->processBlock (buffer, midi);

            if (! bypassed)
                model.processBlock (left.data(), channels == 2 ? right.data() : nullptr, n);

            for (int i = 0; i < n; ++i)
            {
                ASSERT_EQ (toBits (buffer.getSample (0, i)), toBits (left[(size_t) i]))
                    << "channel 0, sample " << position + (std::uint32_t) i << ", block of " << n;
                if (channels == 2)
                {
                    ASSERT_EQ (toBits (buffer.getSample (1, i)), toBits (right[(size_t) i]))
                        << "channel 1, sample " << position + (std::uint32_t) i << ", block of " << n;
                }
            }
            position += (std::uint32_t) n;
            if (output != nullptr)
                output->makeCopyOf (buffer);
        }
    };

    struct Source
    {
        TestSignal left, right;
        Source (std::uint32_t seed) : left (seed, 0), right (seed, 1) {}

        std::pair<std::vector<float>, std::vector<float>> take (int n)
        {
            std::vector<float> l ((size_t) n), r ((size_t) n);
            for (int i = 0; i < n; ++i)
            {
                l[(size_t) i] = left.next();
                r[(size_t) i] = right.next();
            }
            return { std::move (l), std::move (r) };
        }
    };

    // Random blocks (sometimes empty or one sample long) with the host moving
    // one or more parameters before about a third of them.
    void render (Session& s, Source& source, std::mt19937& rng, std::uint32_t samples, bool bypassed = false)
    {
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        const auto end = s.position + samples;

        while (s.position < end)
        {
            while (unit (rng) < 0.35f)
                s.move ((reference::Param) (rng() % reference::numParams), unit (rng));

            const float pick = unit (rng);
            int n = pick < 0.05f ? 0 : (pick < 0.1f ? 1 : 1 + (int) (rng() % maxBlock));
            n = std::min (n, (int) (end - s.position));
            if (n == 0 && s.position == end)
                break;

            auto [l, r] = source.take (n);
            s.block (std::move (l), std::move (r), bypassed);
            if (::testing::Test::HasFatalFailure())
                return;
        }
    }

    struct Layout
    {
        const char* what;
        bool mono;
    };

    const Layout layouts[] = { { "stereo", false }, { "mono", true } };
}

TEST (HostAudio, EverySampleMatchesTheReferenceWithTheHostMovingParameters)
{
    for (const auto& layout : layouts)
    {
        for (std::uint32_t seed : { 1u, 4242u })
        {
            SCOPED_TRACE (juce::String (layout.what) + ", seed " + juce::String (seed));
            Session s (layout.mono);
            ASSERT_NE (s.plugin, nullptr);
            Source source (seed);
            std::mt19937 rng (seed);

            render (s, source, rng, 5 * 44100);
            if (HasFatalFailure())
                return;
        }
    }
}

TEST (HostAudio, TheEndsOfEveryRangeMatchTheReference)
{
    // Every parameter at its bottom, then at its top, then a mixture.
    Session s (false);
    ASSERT_NE (s.plugin, nullptr);
    Source source (99u);

    const float settings[][reference::numParams] = {
        { 0, 0, 0, 0, 0, 0 },
        { 1, 1, 1, 1, 1, 1 },
        { 1, 0.5f, 1, 1, 1, 0.25f },  // the drive swings from 30 to 70 at 300 Hz with hot input
        { 0, 1, 0, 1, 1, 1 },         // depth above the base drive: the drive turns negative
    };

    for (const auto& setting : settings)
    {
        for (int k = 0; k < reference::numParams; ++k)
            s.move ((reference::Param) k, setting[k]);

        for (int b = 0; b < 40; ++b)
        {
            auto [l, r] = source.take (maxBlock);
            s.block (std::move (l), std::move (r));
            ASSERT_FALSE (HasFatalFailure());
        }
    }
}

TEST (HostAudio, BypassHoldsTheShaperStillAndProcessingResumesWhereItStopped)
{
    for (const auto& layout : layouts)
    {
        SCOPED_TRACE (layout.what);
        Session s (layout.mono);
        ASSERT_NE (s.plugin, nullptr);
        Source source (77u);
        std::mt19937 rng (77u);

        // Some audio with parameters moving, and a ramp running at the moment
        // the bypass goes on.
        render (s, source, rng, 20000);
        s.move (reference::intensity, 0.9f);
        s.move (reference::modRate, 0.5f);
        {
            auto [l, r] = source.take (300);
            s.block (std::move (l), std::move (r));
        }
        ASSERT_FALSE (HasFatalFailure());

        // Bypassed: the input comes back untouched, whatever the host moves, and
        // the model (standing for the plug-in's state) does not run.
        s.setBypass (true);
        render (s, source, rng, 30000, true);
        ASSERT_FALSE (HasFatalFailure());

        // Back on: oscillator, follower and ramps continue from where they stood,
        // towards the values the host moved to meanwhile.
        s.setBypass (false);
        render (s, source, rng, 30000);
        ASSERT_FALSE (HasFatalFailure());
    }
}

TEST (HostAudio, ABadSampleDoesNotSilenceWhatFollows)
{
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() };

    for (const auto& layout : layouts)
    {
        for (float badSample : bad)
        {
            SCOPED_TRACE (juce::String (layout.what) + ", " + juce::String (badSample));
            Session s (layout.mono);
            ASSERT_NE (s.plugin, nullptr);
            Source source (5u);

            auto [l, r] = source.take (maxBlock);
            l[137] = badSample;
            juce::AudioBuffer<float> out;
            s.block (l, r, false, &out);
            ASSERT_FALSE (HasFatalFailure());

            const auto allFinite = [&] (int from)
            {
                for (int ch = 0; ch < out.getNumChannels(); ++ch)
                    for (int i = from; i < out.getNumSamples(); ++i)
                        if (! std::isfinite (out.getSample (ch, i)))
                            return false;
                return true;
            };
            EXPECT_TRUE (allFinite (138));

            // Then a second of ordinary audio: every sample finite, and equal to
            // the model's, whose follower also starts afresh after a non-finite
            // mean square.
            for (int b = 0; b < 44100 / maxBlock + 1; ++b)
            {
                auto [bl, br] = source.take (maxBlock);
                s.block (bl, br, false, &out);
                ASSERT_FALSE (HasFatalFailure());
                ASSERT_TRUE (allFinite (0)) << "block " << b;
            }
        }
    }
}

// A host sends NaN as a parameter's normalised value for a few blocks, then
// valid values again. The NaN is ignored, whether it comes as a parameter
// change in process or through the edit controller's setParamNormalized: every
// sample equals the model that never saw it, the plug-in keeps the value it
// had, the text the host shows is that value's, and the saved state holds
// numbers only.
namespace
{
    // Our element in the state the host saves.
    std::unique_ptr<juce::XmlElement> savedElement (juce::AudioPluginInstance& plugin)
    {
        const auto component = host::componentState (plugin);
        auto xml = juce::AudioProcessor::getXmlFromBinary (component.data(), (int) component.size());
        EXPECT_NE (xml, nullptr);
        return xml;
    }

    // The value the plug-in holds for a parameter and the text of the saved
    // element, as the plug-in saves them.
    void expectHolds (juce::AudioPluginInstance& plugin, reference::Param which, float value)
    {
        static const char* const ids[] = { "intensity", "mix", "modRate", "modDepth", "inGain", "outGain" };
        const auto xml = savedElement (plugin);
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ ((float) xml->getDoubleAttribute (ids[which], -1.0), value);
        EXPECT_FALSE (xml->toString().containsIgnoreCase ("nan")) << xml->toString();
        EXPECT_FALSE (xml->toString().containsIgnoreCase ("inf")) << xml->toString();
    }
}

TEST (HostAudio, ANaNFromTheHostIsIgnoredByEveryParameter)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();

    enum class Route { inProcess, controller };
    const struct
    {
        Route route;
        const char* what;
    } routes[] = {
        // Off the message thread, JUCE's host queues the value for the next
        // process call only (its copy for the edit controller waits for the
        // message thread).
        { Route::inProcess, "a parameter change in process" },
        // On the message thread it also goes at once to the edit controller's
        // setParamNormalized, which hands it on to the plug-in before any audio.
        { Route::controller, "the controller's setParamNormalized" },
    };

    for (const auto& layout : layouts)
        for (const auto& route : routes)
            for (int k = 0; k < reference::numParams; ++k)
            {
                const auto which = (reference::Param) k;
                SCOPED_TRACE (juce::String (layout.what) + ", " + route.what + ", parameter " + juce::String (k));
                Session s (layout.mono);
                ASSERT_NE (s.plugin, nullptr);
                auto* parameter = s.plugin->getParameters()[k];
                Source source (31u + (std::uint32_t) k);

                // A ramp towards a value away from the default is still running
                // when the NaN arrives.
                const float before = 0.4f;
                s.move (which, before);
                for (int b = 0; b < 3; ++b)
                {
                    auto [l, r] = source.take (maxBlock);
                    s.block (std::move (l), std::move (r));
                    ASSERT_FALSE (HasFatalFailure());
                }
                const auto textBefore = parameter->getText (before, 1024);
                ASSERT_FALSE (textBefore.containsIgnoreCase ("nan"));

                for (int b = 0; b < 4; ++b)
                {
                    if (route.route == Route::inProcess)
                        std::thread ([&] { parameter->setValue (nan); }).join();
                    else
                        parameter->setValue (nan);

                    if (b == 0 && route.route == Route::controller)
                    {
                        expectHolds (*s.plugin, which, reference::fromNormalised (which, before));
                        ASSERT_FALSE (HasFatalFailure());
                    }

                    auto [l, r] = source.take (300);
                    s.block (std::move (l), std::move (r));
                    ASSERT_FALSE (HasFatalFailure());
                }

                expectHolds (*s.plugin, which, reference::fromNormalised (which, before));
                EXPECT_EQ (parameter->getCurrentValueAsText(), textBefore);

                // Valid values again: the parameter moves on from where it stood.
                const float after = 0.8f;
                s.move (which, after);
                for (int b = 0; b < 6; ++b)
                {
                    auto [l, r] = source.take (maxBlock);
                    s.block (std::move (l), std::move (r));
                    ASSERT_FALSE (HasFatalFailure());
                }
                expectHolds (*s.plugin, which, reference::fromNormalised (which, after));
                EXPECT_EQ (parameter->getValue(), after);
                EXPECT_EQ (parameter->getCurrentValueAsText(), parameter->getText (after, 1024));
            }
}
