// The saved state called directly on the processor: the exact blob it writes,
// the texts of its values, and what restoring each kind of blob does to the six
// parameters and to whoever listens to them. The host's view is in
// tests/host/StateTests.cpp; the cases are in StateCases.h.
#include "PluginProcessor.h"
#include "ProcessorRig.h"
#include "StateCases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

using statecases::Values;

namespace
{
    using rig::makeProcessor;

    std::array<juce::AudioParameterFloat*, 6> parameters (QuorvelAudioProcessor& p)
    {
        return { p.intensityParam, p.mixParam, p.modRateParam, p.modDepthParam, p.inGainParam, p.outGainParam };
    }

    Values values (QuorvelAudioProcessor& p)
    {
        Values v {};
        const auto params = parameters (p);
        for (size_t i = 0; i < v.size(); ++i)
            v[i] = params[i]->get();
        return v;
    }

    void assign (QuorvelAudioProcessor& p, const Values& v)
    {
        const auto params = parameters (p);
        for (size_t i = 0; i < v.size(); ++i)
            *params[i] = v[i];
    }

    std::string print (const Values& v)
    {
        std::string s;
        for (float f : v)
            s += juce::String (f, 9).toStdString() + " ";
        return s;
    }

    std::string saved (QuorvelAudioProcessor& p)
    {
        juce::MemoryBlock block;
        p.getStateInformation (block);
        return std::string ((const char*) block.getData(), block.getSize());
    }

    void restore (QuorvelAudioProcessor& p, const std::string& blob)
    {
        p.setStateInformation (blob.data(), (int) blob.size());
    }

    // Records every notification with the six values as they stood at that moment.
    struct Notifications : juce::AudioProcessorListener
    {
        explicit Notifications (QuorvelAudioProcessor& p) : processor (p) { processor.addListener (this); }
        ~Notifications() override { processor.removeListener (this); }

        struct Entry
        {
            int index;
            float normalised;
            Values valuesThen;
        };

        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            entries.push_back ({ index, value, values (processor) });
        }

        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override { ++otherChanges; }

        QuorvelAudioProcessor& processor;
        std::vector<Entry> entries;
        int otherChanges = 0;
    };

    struct Range
    {
        float start, end;
    };

    const Range ranges[6] = { { 1.0f, 50.0f }, { 0.0f, 1.0f }, { statecases::modRateMin, 300.0f },
                              { 0.0f, 20.0f }, { 0.0f, statecases::maxGain }, { 0.0f, statecases::maxGain } };

    ::testing::AssertionResult finiteAndInRange (const Values& v)
    {
        for (size_t i = 0; i < v.size(); ++i)
            if (! std::isfinite (v[i]) || v[i] < ranges[i].start || v[i] > ranges[i].end)
                return ::testing::AssertionFailure() << "parameter " << i << " holds " << v[i];
        return ::testing::AssertionSuccess();
    }
}

TEST (SavedState, NewProcessorSavesTheDefaultsIn140Bytes)
{
    const std::string expected = std::string ("VC2!\x83\x00\x00\x00", 8)
                               + "<?xml version=\"1.0\" encoding=\"UTF-8\"?> "
                                 "<Quorvel intensity=\"5.0\" mix=\"1.0\" modRate=\"3.0\" modDepth=\"0.0\" inGain=\"1.0\" outGain=\"1.0\"/>"
                               + std::string (1, '\0');
    ASSERT_EQ (expected.size(), 140u);

    auto p = makeProcessor();

    // The block's old contents are replaced, not added to.
    juce::MemoryBlock block ("leftovers from before", 21);
    p->getStateInformation (block);

    EXPECT_EQ (std::string ((const char*) block.getData(), block.getSize()), expected);
    EXPECT_EQ (std::string ((const char*) block.getData(), block.getSize()), statecases::cases().front().blob);
}

TEST (SavedState, ValuesAreWrittenWithTheDigitsOfTheirDoubles)
{
    // Whole numbers with one decimal; otherwise sixteen significant digits in fixed
    // notation, trailing zeros dropped; scientific at 1e-5 and below. Texts worked
    // out by hand from each float's exact value.
    struct Row
    {
        Values set;
        const char* texts[6];
    };

    const Row rows[] = {
        { { 19.99f, 1.0e-6f, statecases::modRateMin, 1.0e-5f, 1.0f / 3.0f, statecases::maxGain },
          { "19.98999977111816", "9.999999974752427e-7", "0.1000000014901161", "9.999999747378752e-6",
            "0.3333333432674408", "1.995262265205383" } },
        { { 12.5f, 0.003f, 123.456f, 1.0e-4f, 0.05f, 0.0f },
          { "12.5", "0.003000000026077032", "123.4560012817383", "0.00009999999747378752",
            "0.05000000074505806", "0.0" } },
        { { 50.0f, 0.0f, 300.0f, 20.0f, 0.0f, 0.25f },
          { "50.0", "0.0", "300.0", "20.0", "0.0", "0.25" } },
    };

    const char* names[6] = { "intensity", "mix", "modRate", "modDepth", "inGain", "outGain" };

    for (const auto& row : rows)
    {
        auto p = makeProcessor();
        assign (*p, row.set);
        ASSERT_EQ (values (*p), row.set) << "a value did not survive the assignment: " << print (values (*p));

        std::string element = "<Quorvel";
        for (int i = 0; i < 6; ++i)
            element += std::string (" ") + names[i] + "=\"" + row.texts[i] + "\"";
        element += "/>";

        EXPECT_EQ (saved (*p), statecases::wrap (statecases::document (element)));
    }
}

TEST (SavedState, RestoringEachKindOfBlob)
{
    for (const auto& c : statecases::cases())
    {
        SCOPED_TRACE (c.name);
        auto p = makeProcessor();
        assign (*p, statecases::start);
        ASSERT_EQ (values (*p), statecases::start);

        Notifications heard (*p);
        restore (*p, c.blob);

        const Values expected = c.accepted ? c.expected : statecases::start;
        EXPECT_EQ (values (*p), expected) << "holds " << print (values (*p));
        EXPECT_EQ (heard.otherChanges, 0);

        // One notification per value that changed, in attribute order, each sent
        // before the next attribute is applied.
        std::vector<int> changed;
        for (int i = 0; i < 6; ++i)
            if (expected[(size_t) i] != statecases::start[(size_t) i])
                changed.push_back (i);

        std::vector<int> notified;
        for (const auto& e : heard.entries)
            notified.push_back (e.index);
        EXPECT_EQ (notified, changed);
        if (notified != changed)
            continue;

        for (const auto& e : heard.entries)
        {
            Values then = statecases::start;
            for (int i = 0; i <= e.index; ++i)
                then[(size_t) i] = expected[(size_t) i];
            EXPECT_EQ (e.valuesThen, then) << "when parameter " << e.index << " was announced";
            EXPECT_EQ (e.normalised, p->getParameters()[e.index]->getValue());
        }
    }
}

TEST (SavedState, RestoringWhatWasJustSavedChangesNothingAndTellsNoOne)
{
    const Values sets[] = { statecases::defaults, statecases::start, statecases::fallbacks,
                            { 33.25f, 0.375f, 42.5f, 7.25f, 1.75f, 0.625f },
                            { 50.0f, 1.0f, 300.0f, 20.0f, statecases::maxGain, statecases::maxGain } };

    for (const auto& set : sets)
    {
        auto p = makeProcessor();
        assign (*p, set);
        const auto blob = saved (*p);

        Notifications heard (*p);
        restore (*p, blob);
        EXPECT_EQ (values (*p), set);
        EXPECT_TRUE (heard.entries.empty()) << print (set);

        // A new processor given the blob holds the same values and saves the same bytes.
        auto q = makeProcessor();
        restore (*q, blob);
        EXPECT_EQ (values (*q), set);
        EXPECT_EQ (saved (*q), blob);
    }
}

TEST (SavedState, RestoringLeavesTheSmoothingToTheNextBlocks)
{
    // The restored value is reached by the usual ramp: one sample later the drive
    // has moved one 2205th of the way from where it stood.
    auto p = makeProcessor();
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    buffer.clear();
    p->processBlock (buffer, midi);
    ASSERT_EQ (p->shaper->baseDrive.load(), 5.0f);

    restore (*p, statecases::wrap (statecases::document ("<Quorvel intensity=\"50\"/>")));
    EXPECT_EQ (p->intensityParam->get(), 50.0f);
    EXPECT_EQ (p->shaper->baseDrive.load(), 5.0f);

    juce::AudioBuffer<float> one (2, 1);
    one.clear();
    p->processBlock (one, midi);
    EXPECT_EQ (p->shaper->baseDrive.load(), 5.0f + 45.0f / 2205.0f);
}

TEST (SavedState, DamagedBlobsLeaveEveryValueFiniteAndInRange)
{
    // A quick, repeatable cousin of the state fuzzer that runs in every build: the
    // table's small blobs with random bytes changed, cut or repeated.
    std::mt19937 random (20261214);
    auto p = makeProcessor();

    for (const auto& c : statecases::cases())
    {
        if (c.blob.size() > 4096)
            continue;

        for (int round = 0; round < 300; ++round)
        {
            std::string blob = c.blob;
            const int edits = 1 + (int) (random() % 4);
            for (int e = 0; e < edits && ! blob.empty(); ++e)
            {
                const size_t at = random() % blob.size();
                switch (random() % 4)
                {
                    case 0: blob[at] = (char) random(); break;
                    case 1: blob.resize (at); break;
                    case 2: blob.insert (at, blob.substr (at, random() % 16)); break;
                    default: blob.erase (at, 1 + random() % 8); break;
                }
            }

            restore (*p, blob);
            ASSERT_TRUE (finiteAndInRange (values (*p))) << c.name << " round " << round;
        }
    }
}
