// A processor and the reference model side by side: parameters are set on both,
// blocks run through both, and every output sample and the record's parameter
// copies are compared bit for bit.
#pragma once

#include "PluginProcessor.h"
#include "ReferenceProcessor.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace rig
{
    // A processor made the way the framework makes one, through createPluginFilter.
    inline std::unique_ptr<QuorvelAudioProcessor> makeProcessor()
    {
        std::unique_ptr<juce::AudioProcessor> created (createPluginFilter());
        auto* processor = dynamic_cast<QuorvelAudioProcessor*> (created.get());
        EXPECT_NE (processor, nullptr);
        created.release();
        return std::unique_ptr<QuorvelAudioProcessor> (processor);
    }

    using reference::Param;
    using reference::toBits;

    inline juce::AudioParameterFloat* parameterOf (QuorvelAudioProcessor& p, Param which)
    {
        juce::AudioParameterFloat* const all[] = { p.intensityParam, p.mixParam, p.modRateParam,
                                                   p.modDepthParam, p.inGainParam, p.outGainParam };
        return all[which];
    }

    // The record's six per-sample copies, in parameter order.
    inline std::array<float, reference::numParams> copiesOf (const ShaperState& s)
    {
        return { s.baseDrive.load(), s.wetMix, s.lfoRate, s.lfoDepth.load(), s.inputGain, s.outputGain };
    }

    inline const char* nameOf (Param p)
    {
        static const char* const names[] = { "intensity", "mix", "modRate", "modDepth", "inGain", "outGain" };
        return names[p];
    }

    // A reproducible test signal: a mixture of sines and noise.
    inline float signal (std::uint32_t n, int channel)
    {
        std::uint32_t h = n * 2654435761u + (std::uint32_t) channel * 40503u + 12345u;
        h ^= h >> 15;
        h *= 2246822519u;
        h ^= h >> 13;
        const float noise = (float) (h >> 8) / 16777216.0f * 2.0f - 1.0f;
        return 0.6f * std::sin (0.031f * (float) n + (float) channel) + 0.3f * noise;
    }

    struct Rig
    {
        std::unique_ptr<QuorvelAudioProcessor> processor = std::make_unique<QuorvelAudioProcessor>();
        reference::Processor model;
        bool mono = false;
        std::uint32_t position = 0;  // samples run so far

        void useMono()
        {
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (juce::AudioChannelSet::mono());
            layout.outputBuses.add (juce::AudioChannelSet::mono());
            ASSERT_TRUE (processor->setBusesLayout (layout));
            mono = true;
        }

        void set (Param which, float value)
        {
            *parameterOf (*processor, which) = value;
            model.set (which, value);
            ASSERT_EQ (parameterOf (*processor, which)->get(), value) << nameOf (which);
        }

        // Runs one block of the test signal through both and compares every
        // sample and, at the end, the record's copies with the smoothers.
        void block (int numSamples)
        {
            const int channels = mono ? 1 : 2;
            juce::AudioBuffer<float> buffer (channels, numSamples);
            std::vector<float> left ((size_t) numSamples), right ((size_t) numSamples);

            for (int i = 0; i < numSamples; ++i)
            {
                left[(size_t) i] = signal (position + (std::uint32_t) i, 0);
                right[(size_t) i] = signal (position + (std::uint32_t) i, 1);
                buffer.setSample (0, i, left[(size_t) i]);
                if (! mono)
                    buffer.setSample (1, i, right[(size_t) i]);
            }

            juce::MidiBuffer midi;
            processor->processBlock (buffer, midi);
            model.processBlock (left.data(), mono ? nullptr : right.data(), numSamples);

            for (int i = 0; i < numSamples; ++i)
            {
                ASSERT_EQ (toBits (buffer.getSample (0, i)), toBits (left[(size_t) i]))
                    << "left, sample " << (position + (std::uint32_t) i);
                if (! mono)
                {
                    ASSERT_EQ (toBits (buffer.getSample (1, i)), toBits (right[(size_t) i]))
                        << "right, sample " << (position + (std::uint32_t) i);
                }
            }

            position += (std::uint32_t) numSamples;
            if (numSamples > 0)
                expectCopiesMatchTheSmoothers();
        }

        void expectCopiesMatchTheSmoothers()
        {
            const auto copies = copiesOf (*processor->shaper);
            for (int k = 0; k < reference::numParams; ++k)
                ASSERT_EQ (toBits (copies[(size_t) k]), toBits (model.smoothers[k].current))
                    << nameOf ((Param) k) << " after sample " << position;
        }

        float copy (Param which) const { return copiesOf (*processor->shaper)[(size_t) which]; }
    };
}
