// The host's sample rate plays no part in the sound: the shaper runs at a fixed
// 44.1 kHz and its ramps last 2205 samples whatever rate the host prepares the
// plug-in with, and preparing again at another rate mid-session changes
// nothing. Through the loaded bundle, compared bit for bit with the 44.1 kHz
// reference model.
#include "HostSupport.h"
#include "../support/ReferenceProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using reference::toBits;

namespace
{
    constexpr int blockSize = 480;  // not a divisor of the 2205-sample ramp
    constexpr int numBlocks = 48;   // 23040 samples, about half a second at 44.1 kHz

    struct Move
    {
        int beforeBlock;
        reference::Param parameter;
        float position;
    };

    // The oscillator set going at once (about 15 Hz, depth 12 over a drive of
    // about 15.7), then drive, input gain and mix moved while it runs, and the
    // output gain moved while those ramps are still under way.
    const Move moves[] = {
        { 0, reference::modRate, 0.05f },
        { 0, reference::modDepth, 0.6f },
        { 0, reference::intensity, 0.3f },
        { 9, reference::intensity, 0.9f },
        { 9, reference::inGain, 0.5f },
        { 9, reference::mix, 0.7f },
        { 12, reference::outGain, 0.3f },
        { 30, reference::modRate, 0.4f },
    };

    // The same two input channels at every rate: sample n of the test signal,
    // whatever time the host thinks that is.
    float input (int channel, int n)
    {
        const double t = (double) n / 44100.0;
        return channel == 0 ? (float) (0.7 * std::sin (2.0 * 3.141592653589793 * 310.0 * t))
                            : (float) (0.4 * std::sin (2.0 * 3.141592653589793 * 83.0 * t) + 0.2 * std::cos (0.013 * n));
    }

    struct Output
    {
        std::vector<float> left, right;
    };

    Output referenceOutput()
    {
        reference::Processor model;
        Output out;
        for (int b = 0; b < numBlocks; ++b)
        {
            for (const auto& m : moves)
                if (m.beforeBlock == b)
                    model.set (m.parameter, reference::fromNormalised (m.parameter, m.position));

            std::vector<float> l (blockSize), r (blockSize);
            for (int i = 0; i < blockSize; ++i)
            {
                l[(size_t) i] = input (0, b * blockSize + i);
                r[(size_t) i] = input (1, b * blockSize + i);
            }
            model.processBlock (l.data(), r.data(), blockSize);
            out.left.insert (out.left.end(), l.begin(), l.end());
            out.right.insert (out.right.end(), r.begin(), r.end());
        }
        return out;
    }

    struct RateCase
    {
        double rate;
        double laterRate;  // 0: no second preparation
    };

    // A host session: prepared at one rate, and for some cases released and
    // prepared again at another after block 20, as when the user changes the
    // audio device's rate while the plug-in is loaded.
    Output hostedOutput (const RateCase& c)
    {
        Output out;
        auto plugin = host::load (c.rate, blockSize);
        if (plugin == nullptr)
            return out;
        plugin->prepareToPlay (c.rate, blockSize);

        for (int b = 0; b < numBlocks; ++b)
        {
            if (b == 20 && c.laterRate != 0.0)
            {
                plugin->releaseResources();
                plugin->prepareToPlay (c.laterRate, blockSize);
            }

            for (const auto& m : moves)
                if (m.beforeBlock == b)
                    plugin->getParameters()[m.parameter]->setValueNotifyingHost (m.position);

            juce::AudioBuffer<float> buffer (2, blockSize);
            for (int i = 0; i < blockSize; ++i)
            {
                buffer.setSample (0, i, input (0, b * blockSize + i));
                buffer.setSample (1, i, input (1, b * blockSize + i));
            }
            juce::MidiBuffer midi;
            plugin->processBlock (buffer, midi);
            out.left.insert (out.left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
            out.right.insert (out.right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + blockSize);
        }
        plugin->releaseResources();
        return out;
    }
}

TEST (HostSampleRate, EveryHostRateGivesTheFixedRateOutputBitForBit)
{
    const auto expected = referenceOutput();

    const RateCase cases[] = {
        { 44100.0, 0.0 },
        { 48000.0, 0.0 },
        { 96000.0, 0.0 },
        { 22050.0, 0.0 },
        { 192000.0, 0.0 },
        { 44100.0, 96000.0 },
        { 48000.0, 44100.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + " Hz" + (c.laterRate != 0.0 ? ", then " + juce::String (c.laterRate) + " Hz" : juce::String()));
        const auto got = hostedOutput (c);
        ASSERT_EQ (got.left.size(), expected.left.size());

        for (size_t n = 0; n < got.left.size(); ++n)
        {
            ASSERT_EQ (toBits (got.left[n]), toBits (expected.left[n])) << "left, sample " << n;
            ASSERT_EQ (toBits (got.right[n]), toBits (expected.right[n])) << "right, sample " << n;
        }
    }
}
