// The saved state as a host keeps it: JUCE's VST3 host wraps the component's
// state (our blob followed by the framework's trailer) in its own XML. A state
// saved from one instance must bring back another with all six values and the
// bypass, and restoring must be safe while the audio thread runs.
#include "HostSupport.h"
#include "../processor/StateCases.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

using host::componentState;

namespace
{
    std::string bytes (const juce::MemoryBlock& block)
    {
        return std::string ((const char*) block.getData(), block.getSize());
    }

    // A host state, as JUCE's VST3 host lays it out, around the given component state.
    juce::MemoryBlock hostState (const std::string& component)
    {
        // The component bytes go base64-encoded into an IComponent child of a VST3PluginState
        // element, and copyXmlToBinary wraps that in JUCE's binary XML form, the form
        // setStateInformation takes back.
        juce::XmlElement xml ("VST3PluginState");
        xml.createNewChildElement ("IComponent")
            ->addTextElement (juce::MemoryBlock (component.data(), component.size()).toBase64Encoding());
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (xml, block);
        return block;
    }

    // The sine is written again before each block because processBlock replaces the buffer's
    // contents with the output.
    void process (juce::AudioPluginInstance& plugin, int blocks = 1)
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        for (int b = 0; b < blocks; ++b)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (ch, i, 0.5f * std::sin (0.05f * (float) i));
            plugin.processBlock (buffer, midi);
        }
    }

    // The six values the plug-in holds, read back from its saved element.
    statecases::Values heldValues (juce::AudioPluginInstance& plugin)
    {
        // Every entry starts as NaN, so a state that does not parse, or an attribute that is
        // missing, shows up as NaN and fails both the range check and an equality check.
        const auto component = componentState (plugin);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (component.data(), (int) component.size());
        statecases::Values v;
        v.fill (std::numeric_limits<float>::quiet_NaN());
        if (xml == nullptr)
            return v;

        // Same order as the host's parameter list and as ranges below.
        const char* names[6] = { "intensity", "mix", "modRate", "modDepth", "inGain", "outGain" };
        for (size_t i = 0; i < v.size(); ++i)
            v[i] = (float) xml->getDoubleAttribute (names[i], std::numeric_limits<double>::quiet_NaN());
        return v;
    }

    struct Range
    {
        float start, end;
    };

    // Plain-value bounds for each parameter, in the same order as names, that every held value
    // must stay within after a restore.
    const Range ranges[6] = { { 1.0f, 50.0f }, { 0.0f, 1.0f }, { statecases::modRateMin, 300.0f },
                              { 0.0f, 20.0f }, { 0.0f, statecases::maxGain }, { 0.0f, statecases::maxGain } };
}

TEST (HostState, ComponentStateIsOurBlobFollowedByTheFrameworksTrailer)
{
    auto plugin = host::load();
    ASSERT_NE (plugin, nullptr);

    const auto component = componentState (*plugin);
    const auto ours = statecases::wrap (statecases::document (statecases::defaultElement));
    // 140 bytes is the length of the wrapped default document; everything after it in the
    // component state is the trailer.
    ASSERT_EQ (ours.size(), 140u);
    ASSERT_GT (component.size(), ours.size());
    EXPECT_EQ (component.substr (0, ours.size()), ours);

    // After our blob: eight zero bytes, the private data, its size, "JUCEPrivateData".
    const auto trailer = component.substr (ours.size());
    // The shortest trailer, with empty private data: 8 zero bytes, an 8-byte size and the 15-byte
    // marker, 31 bytes.
    ASSERT_GE (trailer.size(), 8u + 8u + 15u);
    EXPECT_EQ (trailer.substr (0, 8), std::string (8, '\0'));
    EXPECT_EQ (trailer.substr (trailer.size() - 15), "JUCEPrivateData");

    std::uint64_t privateSize = 0;
    // The size field sits just before the marker and is read least significant byte first: bytes
    // 05 00 00 00 00 00 00 00 give 5, and the trailer must then be 8 + 5 + 8 + 15 = 36 bytes.
    for (int i = 7; i >= 0; --i)
        privateSize = (privateSize << 8) | (std::uint8_t) trailer[trailer.size() - 15 - 8 + (size_t) i];
    EXPECT_EQ (trailer.size(), 8 + privateSize + 8 + 15);

    // The trailer that the state fuzzer's seeds and the processor tests use is this one.
    EXPECT_EQ (trailer, statecases::frameworkTrailer (false));
}

TEST (HostState, AnotherInstanceComesBackWithAllSixValuesAndTheBypass)
{
    auto a = host::load();
    auto b = host::load();
    ASSERT_NE (a, nullptr);
    ASSERT_NE (b, nullptr);
    a->prepareToPlay (44100.0, 256);
    b->prepareToPlay (44100.0, 256);

    // Positions on the host's 0 to 1 scale, and the values and texts they stand for.
    const float positions[6] = { 0.5f, 0.25f, 0.5f, 0.125f, 0.75f, 0.375f };
    // Plain values for those positions: intensity 1 + 49 × 0.5 = 25.5, mix 0.25, modDepth 20 ×
    // 0.125 = 2.5, modRate 0.1 + 299.9 × 0.5 as a float, printed as a double, and the gains at
    // 0.75 and 0.375 of the top gain, so outGain is half of inGain.
    const std::string element = "<Quorvel intensity=\"25.5\" mix=\"0.25\" modRate=\"150.0500030517578\" modDepth=\"2.5\" "
                                "inGain=\"1.49644672870636\" outGain=\"0.7482233643531799\"/>";

    const auto& params = a->getParameters();
    ASSERT_EQ (params.size(), 7);
    for (int i = 0; i < 6; ++i)
        params[i]->setValueNotifyingHost (positions[i]);
    ASSERT_NE (a->getBypassParameter(), nullptr);
    a->getBypassParameter()->setValueNotifyingHost (1.0f);
    process (*a);

    // The trailer is the one with the bypass on, since the bypass was set to 1 above.
    const auto expectedComponent = statecases::wrap (statecases::document (element)) + statecases::frameworkTrailer (true);
    EXPECT_EQ (componentState (*a), expectedComponent);

    juce::MemoryBlock saved;
    a->getStateInformation (saved);
    // The host-level state from a, the XML around the component state, restores b; b must then
    // give back the same component bytes and show the same positions and bypass.
    b->setStateInformation (saved.getData(), (int) saved.getSize());

    EXPECT_EQ (componentState (*b), expectedComponent);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (b->getParameters()[i]->getValue(), positions[i]) << b->getParameters()[i]->getName (32);
    ASSERT_NE (b->getBypassParameter(), nullptr);
    EXPECT_EQ (b->getBypassParameter()->getValue(), 1.0f);

    a->releaseResources();
    b->releaseResources();
}

TEST (HostState, ComponentStatesWithAndWithoutTheTrailer)
{
    // The other values are written exactly as the plug-in writes them.
    const auto other = statecases::wrap (statecases::document ("<Quorvel" + statecases::otherAttributes + "/>"));
    const auto defaults = statecases::wrap (statecases::document (statecases::defaultElement));
    // Cut after 100 of its bytes, the blob cannot be read, so the processor keeps its defaults.
    const auto damaged = other.substr (0, 100);

    struct Case
    {
        const char* what;
        std::string component;
        std::string blobAfter;  // our blob in the state saved afterwards
        bool bypassAfter;
    };

    const Case cases[] = {
        { "our blob alone, as states without the trailer hold it", other, other, false },
        { "our blob and the trailer", other + statecases::frameworkTrailer (true), other, true },
        { "only the trailer: nothing reaches the processor", statecases::frameworkTrailer (true), defaults, true },
        { "a damaged blob and the trailer", damaged + statecases::frameworkTrailer (true), defaults, true },
    };

    for (const auto& c : cases)
    {
        // A fresh instance for each case, so defaults in blobAfter mean the restore left the
        // processor untouched, while the bypass still follows the trailer.
        auto plugin = host::load();
        ASSERT_NE (plugin, nullptr);

        const auto state = hostState (c.component);
        plugin->setStateInformation (state.getData(), (int) state.getSize());

        EXPECT_EQ (componentState (*plugin), c.blobAfter + statecases::frameworkTrailer (c.bypassAfter)) << c.what;
    }
}

TEST (HostState, RestoringWhileAudioRunsIsSafe)
{
    auto plugin = host::load (44100.0, 256);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (44100.0, 256);

    // Every small blob of the table, with the bypass on and off in turn.
    std::vector<juce::MemoryBlock> states;
    bool bypass = false;
    for (const auto& c : statecases::cases())
        if (c.blob.size() <= 4096)
            states.push_back (hostState (c.blob + statecases::frameworkTrailer (bypass = ! bypass)));

    // Shared by both threads: the main thread sets stop, and the audio thread counts blocks and
    // records any output sample that is not finite.
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::atomic<bool> nonFiniteOutput { false };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        while (! stop)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (ch, i, 0.5f * std::sin (0.05f * (float) i));
            plugin->processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    if (! std::isfinite (buffer.getSample (ch, i)))
                        nonFiniteOutput = true;
            ++blocks;
        }
    });

    // Restores start only after the audio thread has finished a block, so they overlap running
    // audio.
    while (blocks.load() == 0)
        std::this_thread::yield();

    const int blocksBefore = blocks.load();
    int restores = 0;
    std::string firstProblem;

    // The problem check is made between rounds, so after a round that found a problem no further
    // round starts.
    for (int round = 0; round < 20 && firstProblem.empty(); ++round)
    {
        for (const auto& state : states)
        {
            plugin->setStateInformation (state.getData(), (int) state.getSize());
            ++restores;

            const auto held = heldValues (*plugin);
            // A NaN from heldValues fails isfinite, so a value that is missing or unreadable
            // counts as a problem as well as one outside its range.
            for (size_t i = 0; i < held.size(); ++i)
                if (! std::isfinite (held[i]) || held[i] < ranges[i].start || held[i] > ranges[i].end)
                    firstProblem = "parameter " + std::to_string (i) + " holds " + std::to_string (held[i])
                                 + " after restore " + std::to_string (restores);

            for (auto* p : plugin->getParameters())
                if (! (p->getValue() >= 0.0f && p->getValue() <= 1.0f))
                    firstProblem = "the host sees " + p->getName (32).toStdString() + " at " + std::to_string (p->getValue());
        }
    }

    // Read before stop is set, so it counts only the blocks that ran while states were being
    // restored.
    const int blocksDuring = blocks.load() - blocksBefore;
    stop = true;
    audio.join();
    plugin->releaseResources();

    EXPECT_EQ (firstProblem, "");
    EXPECT_FALSE (nonFiniteOutput.load());
    // With no blocks during the restores, the test would not have exercised restoring alongside
    // audio.
    EXPECT_GT (blocksDuring, 0) << "the audio thread did not run while " << restores << " states were restored";

    // And the last state restored is the one the plug-in holds.
    const auto last = hostState (statecases::wrap (statecases::document ("<Quorvel" + statecases::otherAttributes + "/>")));
    // After the concurrent restores, a plain restore of the other values must leave exactly those
    // values held.
    plugin->setStateInformation (last.getData(), (int) last.getSize());
    EXPECT_EQ (heldValues (*plugin), statecases::other);
}
