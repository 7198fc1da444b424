// processBlock called directly: the choice of step by layout, long runs with
// parameters moving between blocks of every size against the reference model,
// empty blocks, MIDI, the floating-point mode, and channel handling outside the
// two layouts the plug-in accepts.
#include "ProcessorRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#if defined(__SSE__) || defined(__x86_64__)
 #include <xmmintrin.h>
#endif

using reference::Param;
using reference::toBits;

namespace
{
    // The real processBlock, with the layout check opened up so that layouts the
    // plug-in refuses to a host (and which a host can therefore never set) can be
    // used to exercise the channel rules of processBlock itself.
    struct AnyLayoutProcessor : QuorvelAudioProcessor
    {
        bool isBusesLayoutSupported (const BusesLayout&) const override { return true; }
    };

    juce::AudioProcessor::BusesLayout layoutOf (juce::AudioChannelSet in, juce::AudioChannelSet out)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (in);
        layout.outputBuses.add (out);
        return layout;
    }

    // Random parameter moves between random-sized blocks (including empty ones).
    void longRun (rig::Rig& r, std::uint32_t seed)
    {
        std::mt19937 rng (seed);
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        std::uniform_int_distribution<int> sizes (0, 600);

        while (r.position < 60000)
        {
            if (unit (rng) < 0.3f)
            {
                const auto which = (Param) (rng() % reference::numParams);
                r.set (which, reference::fromNormalised (which, unit (rng)));
            }
            const int size = unit (rng) < 0.1f ? (int) (rng() % 3) : sizes (rng);
            r.block (size);
            if (::testing::Test::HasFatalFailure())
                return;
        }
    }
}

TEST (BlockProcessing, StereoLayoutRunsTheStereoStepOverLongRuns)
{
    for (std::uint32_t seed : { 7u, 20240601u })
    {
        SCOPED_TRACE (seed);
        rig::Rig r;
        longRun (r, seed);
    }
}

TEST (BlockProcessing, MonoLayoutRunsTheMonoStepOverLongRuns)
{
    for (std::uint32_t seed : { 11u, 31337u })
    {
        SCOPED_TRACE (seed);
        rig::Rig r;
        r.useMono();
        longRun (r, seed);
    }
}

TEST (BlockProcessing, TheStepFollowsTheLayoutNotTheBuffer)
{
    // Mono layout, but a buffer with a second channel: only channel 0 is
    // processed, by the mono step; the second channel is not touched.
    QuorvelAudioProcessor p;
    ASSERT_TRUE (p.setBusesLayout (layoutOf (juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono())));

    reference::Processor model;
    juce::AudioBuffer<float> buffer (2, 256);
    std::vector<float> expected (256);
    for (int i = 0; i < 256; ++i)
    {
        expected[(size_t) i] = rig::signal ((std::uint32_t) i, 0);
        buffer.setSample (0, i, expected[(size_t) i]);
        buffer.setSample (1, i, rig::signal ((std::uint32_t) i, 1));
    }

    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
    model.processBlock (expected.data(), nullptr, 256);

    for (int i = 0; i < 256; ++i)
    {
        ASSERT_EQ (toBits (buffer.getSample (0, i)), toBits (expected[(size_t) i])) << i;
        ASSERT_EQ (toBits (buffer.getSample (1, i)), toBits (rig::signal ((std::uint32_t) i, 1))) << i;
    }
}

TEST (BlockProcessing, AnEmptyBlockSetsTheTargetsAndTouchesNothingElse)
{
    rig::Rig r;
    r.set (reference::intensity, 40.0f);
    r.block (1000);  // a ramp towards 40 is 1000 samples in

    const auto copiesBefore = rig::copiesOf (*r.processor->shaper);
    const auto& s = *r.processor->shaper;
    const float phase = s.lfoPhase.load(), blend = s.blend.load(), rms = s.rms, meanSquare = s.envelope->meanSquare;

    // A change that only an empty block sees ...
    r.set (reference::intensity, 20.0f);
    r.block (0);

    const auto copiesAfter = rig::copiesOf (s);
    for (int k = 0; k < reference::numParams; ++k)
        EXPECT_EQ (toBits (copiesAfter[(size_t) k]), toBits (copiesBefore[(size_t) k])) << rig::nameOf ((Param) k);
    EXPECT_EQ (toBits (s.lfoPhase.load()), toBits (phase));
    EXPECT_EQ (toBits (s.blend.load()), toBits (blend));
    EXPECT_EQ (toBits (s.rms), toBits (rms));
    EXPECT_EQ (toBits (s.envelope->meanSquare), toBits (meanSquare));

    // ... and is taken back before the next one: the empty block has restarted
    // the ramp, so the way back to 40 takes a full 2205 samples from here, where
    // the first ramp would have ended 1205 samples on.
    r.set (reference::intensity, 40.0f);
    const float reached = r.copy (reference::intensity);
    r.block (1);
    EXPECT_EQ (r.copy (reference::intensity), reached + (40.0f - reached) / 2205.0f);
    r.block (1204);
    EXPECT_NE (r.copy (reference::intensity), 40.0f);
    r.block (999);
    EXPECT_NE (r.copy (reference::intensity), 40.0f);
    r.block (1);
    EXPECT_EQ (r.copy (reference::intensity), 40.0f);
}

TEST (BlockProcessing, MidiIsLeftAsItCame)
{
    QuorvelAudioProcessor p;
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::controllerEvent (2, 7, 64), 17);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 255);
    const juce::MidiBuffer copy = midi;

    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    p.processBlock (buffer, midi);

    ASSERT_EQ (midi.getNumEvents(), copy.getNumEvents());
    auto a = midi.begin();
    for (const auto meta : copy)
    {
        const auto got = (*a).getMessage();
        EXPECT_EQ ((*a).samplePosition, meta.samplePosition);
        EXPECT_EQ (got.getRawDataSize(), meta.getMessage().getRawDataSize());
        EXPECT_EQ (0, std::memcmp (got.getRawData(), meta.getMessage().getRawData(), (size_t) got.getRawDataSize()));
        ++a;
    }
}

#if defined(__SSE__) || defined(__x86_64__)
TEST (BlockProcessing, DenormalsAreFlushedDuringTheCallAndTheModeIsRestored)
{
    // A short burst, then silence: the follower's mean square decays by its
    // feedback coefficient each sample and, without flushing, would pass
    // through denormal values on its way to zero.
    // Compared without the sticky exception flags (the low six bits).
    const unsigned int mode = _mm_getcsr() & ~0x8040u & ~0x3fu;
    _mm_setcsr (mode);

    QuorvelAudioProcessor p;
    p.setBusesLayout (layoutOf (juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono()));

    reference::Shaper unflushed;  // the follower alone, without flushing
    unflushed.inputGain = 1.0f;

    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (1, 512);
    bool sawDenormalUnflushed = false;

    for (int block = 0; block < 200; ++block)
    {
        for (int i = 0; i < 512; ++i)
        {
            const float u = block == 0 && i < 32 ? 1.0e-3f : 0.0f;
            buffer.setSample (0, i, u);
            unflushed.follow (u);
        }
        p.processBlock (buffer, midi);
        EXPECT_EQ (_mm_getcsr() & ~0x3fu, mode) << "block " << block;

        const float ms = p.shaper->envelope->meanSquare;
        EXPECT_TRUE (ms == 0.0f || std::fpclassify (ms) == FP_NORMAL) << "block " << block << ": " << ms;
        sawDenormalUnflushed |= std::fpclassify (unflushed.meanSquare) == FP_SUBNORMAL;
    }

    EXPECT_TRUE (sawDenormalUnflushed) << "the run never reached denormal values, so it shows nothing";
    EXPECT_EQ (p.shaper->envelope->meanSquare, 0.0f);
}
#endif

TEST (BlockProcessing, OutputChannelsBeyondTheInputsAreSilenced)
{
    // Mono in, stereo out: not a layout a host can set, so opened up here.
    AnyLayoutProcessor p;
    ASSERT_TRUE (p.setBusesLayout (layoutOf (juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo())));
    ASSERT_EQ (p.getTotalNumInputChannels(), 1);
    ASSERT_EQ (p.getTotalNumOutputChannels(), 2);

    reference::Processor model;
    juce::AudioBuffer<float> buffer (2, 300);
    std::vector<float> expected (300);
    for (int i = 0; i < 300; ++i)
    {
        expected[(size_t) i] = rig::signal ((std::uint32_t) i, 0);
        buffer.setSample (0, i, expected[(size_t) i]);
        buffer.setSample (1, i, 0.75f);
    }

    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
    model.processBlock (expected.data(), nullptr, 300);

    for (int i = 0; i < 300; ++i)
    {
        ASSERT_EQ (toBits (buffer.getSample (0, i)), toBits (expected[(size_t) i])) << i;
        ASSERT_EQ (toBits (buffer.getSample (1, i)), 0u) << i;
    }
}

TEST (BlockProcessing, WithMoreThanTwoInputsTheFirstIsLeftTheLastIsRightTheRestPassThrough)
{
    AnyLayoutProcessor p;
    const auto three = juce::AudioChannelSet::discreteChannels (3);
    ASSERT_TRUE (p.setBusesLayout (layoutOf (three, three)));
    ASSERT_EQ (p.getTotalNumInputChannels(), 3);

    reference::Processor model;
    juce::MidiBuffer midi;
    std::uint32_t position = 0;

    for (int size : { 128, 1, 0, 511 })
    {
        juce::AudioBuffer<float> buffer (3, size);
        std::vector<float> left ((size_t) size), right ((size_t) size);
        for (int i = 0; i < size; ++i)
        {
            left[(size_t) i] = rig::signal (position + (std::uint32_t) i, 0);
            right[(size_t) i] = rig::signal (position + (std::uint32_t) i, 2);
            buffer.setSample (0, i, left[(size_t) i]);
            buffer.setSample (1, i, rig::signal (position + (std::uint32_t) i, 1));
            buffer.setSample (2, i, right[(size_t) i]);
        }

        p.processBlock (buffer, midi);
        model.processBlock (left.data(), right.data(), size);

        for (int i = 0; i < size; ++i)
        {
            ASSERT_EQ (toBits (buffer.getSample (0, i)), toBits (left[(size_t) i])) << i;
            ASSERT_EQ (toBits (buffer.getSample (1, i)), toBits (rig::signal (position + (std::uint32_t) i, 1))) << i;
            ASSERT_EQ (toBits (buffer.getSample (2, i)), toBits (right[(size_t) i])) << i;
        }
        position += (std::uint32_t) size;
    }
}

TEST (BlockProcessing, WithNoInputChannelTheOutputIsSilencedAndTheRecordUntouched)
{
    AnyLayoutProcessor p;
    ASSERT_TRUE (p.setBusesLayout (layoutOf (juce::AudioChannelSet::disabled(), juce::AudioChannelSet::stereo())));
    ASSERT_EQ (p.getTotalNumInputChannels(), 0);

    *p.intensityParam = 42.0f;
    juce::AudioBuffer<float> buffer (2, 64);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
            buffer.setSample (ch, i, 0.5f);

    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ (buffer.getSample (ch, i), 0.0f);

    // The record still holds its initial values.
    EXPECT_EQ (p.shaper->baseDrive.load(), 5.0f);
    EXPECT_EQ (p.shaper->lfoPhase.load(), 0.0f);
    EXPECT_EQ (p.shaper->lfoDepth.load(), 4.0f);
    EXPECT_EQ (p.shaper->blend.load(), 0.5f);
    EXPECT_EQ (p.shaper->envelope->meanSquare, 0.0f);
}

TEST (BlockProcessing, ABadSampleLeavesTheRestFiniteAndTheFollowerStartsAfresh)
{
    struct Case
    {
        const char* what;
        bool stereo;
        float bad;
    };

    const Case cases[] = {
        { "mono, NaN", false, std::numeric_limits<float>::quiet_NaN() },
        { "stereo, NaN on the left", true, std::numeric_limits<float>::quiet_NaN() },
        { "mono, infinity", false, std::numeric_limits<float>::infinity() },
        { "stereo, a square that overflows", true, 1.0e30f },
    };

    constexpr int badAt = 200;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        QuorvelAudioProcessor p;  // gains at unity, no ramp: the follower sees the input as it is
        if (! c.stereo)
        {
            ASSERT_TRUE (p.setBusesLayout (layoutOf (juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono())));
        }
        const int channels = c.stereo ? 2 : 1;

        EnvelopeFollower* fresh = nullptr;
        envelopeCreate (&fresh);
        envelopeInit (fresh);
        float freshLevel = 0.0f;
        auto feedFresh = [&] (const juce::AudioBuffer<float>& in, int i)
        {
            const float m = c.stereo ? (in.getSample (0, i) + in.getSample (1, i)) * 0.5f : in.getSample (0, i);
            envelopeProcess (fresh, &m, &freshLevel);
        };

        // One block with the bad sample in it.
        juce::MidiBuffer midi;
        juce::AudioBuffer<float> block (channels, 512), in (channels, 512);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < 512; ++i)
                in.setSample (ch, i, rig::signal ((std::uint32_t) i, ch));
        in.setSample (0, badAt, c.bad);
        block.makeCopyOf (in);
        p.processBlock (block, midi);

        for (int i = badAt + 1; i < 512; ++i)
        {
            feedFresh (in, i);
            for (int ch = 0; ch < channels; ++ch)
                ASSERT_TRUE (std::isfinite (block.getSample (ch, i))) << "channel " << ch << ", sample " << i;
        }
        EXPECT_EQ (toBits (p.shaper->rms), toBits (freshLevel));

        // Then a second of ordinary audio, one sample per block so that the
        // follower's level can be compared after every sample.
        juce::AudioBuffer<float> one (channels, 1), oneIn (channels, 1);
        for (int i = 0; i < 44100; ++i)
        {
            for (int ch = 0; ch < channels; ++ch)
                oneIn.setSample (ch, 0, rig::signal ((std::uint32_t) (512 + i), ch));
            one.makeCopyOf (oneIn);
            p.processBlock (one, midi);
            feedFresh (oneIn, 0);

            for (int ch = 0; ch < channels; ++ch)
                ASSERT_TRUE (std::isfinite (one.getSample (ch, 0))) << "channel " << ch << ", sample " << i;
            ASSERT_EQ (toBits (p.shaper->rms), toBits (freshLevel)) << "sample " << i;
            ASSERT_EQ (toBits (p.shaper->envelope->meanSquare), toBits (fresh->meanSquare)) << "sample " << i;
        }

        envelopeDestroy (fresh);
    }
}
