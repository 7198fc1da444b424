// The processor class called directly: its answers to the framework, its
// bus-layout check and its lifetime. Host-level checks live in tests/host.
#include "PluginProcessor.h"
#include "ProcessorRig.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
    using rig::makeProcessor;
}

// The processor reports no tail, no MIDI in or out and single precision only, and declares exactly
// one input and one output bus, each enabled and stereo by default.
TEST (Processor, AnswersTheFrameworksQuestions)
{
    auto p = makeProcessor();

    EXPECT_EQ (p->getName(), "Quorvel");
    EXPECT_EQ (p->getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (p->acceptsMidi());
    EXPECT_FALSE (p->producesMidi());
    EXPECT_FALSE (p->isMidiEffect());
    EXPECT_FALSE (p->supportsDoublePrecisionProcessing());

    EXPECT_EQ (p->getBusCount (true), 1);
    EXPECT_EQ (p->getBusCount (false), 1);
    EXPECT_EQ (p->getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p->getBus (false, 0)->getName(), "Output");
    EXPECT_TRUE (p->getBus (true, 0)->isEnabledByDefault());
    EXPECT_TRUE (p->getBus (false, 0)->isEnabledByDefault());
    EXPECT_EQ (p->getBus (true, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (p->getBus (false, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
}

// Indices past the single program (5) and below it (-1) are taken without effect: after each call
// the count is still 1, the current program is still 0, and the name read back is empty even right
// after renaming it.
TEST (Processor, OneProgramWithAnEmptyNameWhateverItIsTold)
{
    auto p = makeProcessor();

    for (int index : { 0, 5, -1 })
    {
        p->setCurrentProgram (index);
        juce::String name ("renamed");
        p->changeProgramName (index, name);

        EXPECT_EQ (p->getNumPrograms(), 1);
        EXPECT_EQ (p->getCurrentProgram(), 0);
        EXPECT_EQ (p->getProgramName (index), "") << index;
    }
}

// Cases go straight to isBusesLayoutSupported rather than setBusesLayout, so only the predicate is
// exercised. Matching mono or stereo pairs are accepted; mismatched, disabled, absent or wider
// sets are rejected, and so are two discrete channels, which are not equal to the stereo set.
TEST (Processor, BusLayoutCheck)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        const char* what;
        juce::Array<Set> ins, outs;
        bool accepted;
    };

    const Case cases[] = {
        { "mono / mono", { Set::mono() }, { Set::mono() }, true },
        { "stereo / stereo", { Set::stereo() }, { Set::stereo() }, true },
        { "mono / stereo", { Set::mono() }, { Set::stereo() }, false },
        { "stereo / mono", { Set::stereo() }, { Set::mono() }, false },
        { "disabled in", { Set::disabled() }, { Set::stereo() }, false },
        { "disabled out", { Set::stereo() }, { Set::disabled() }, false },
        { "both disabled", { Set::disabled() }, { Set::disabled() }, false },
        { "no buses", {}, {}, false },
        { "LCR", { Set::createLCR() }, { Set::createLCR() }, false },
        { "5.1", { Set::create5point1() }, { Set::create5point1() }, false },
        { "discrete 2 is not stereo", { Set::discreteChannels (2) }, { Set::discreteChannels (2) }, false },
        // only the main buses count
        { "stereo plus extra buses", { Set::stereo(), Set::mono() }, { Set::stereo(), Set::create5point1() }, true },
    };

    // isBusesLayoutSupported is const in the framework, so one processor can answer every case
    // without earlier cases affecting later ones.
    auto p = makeProcessor();
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses = c.ins;
        layout.outputBuses = c.outs;
        EXPECT_EQ (p->isBusesLayoutSupported (layout), c.accepted) << c.what;
    }
}

// The record starts with drive 5, matching the intensity default, but with depth 4 although the
// modDepth parameter defaults to 0; the phase and the envelope's mean square start at zero.
TEST (Processor, NewInstanceHoldsTheInitialRecord)
{
    auto p = makeProcessor();
    ASSERT_NE (p->shaper, nullptr);
    EXPECT_EQ (p->shaper->baseDrive.load(), 5.0f);
    EXPECT_EQ (p->shaper->lfoDepth.load(), 4.0f);
    EXPECT_EQ (p->shaper->blend.load(), 0.5f);
    EXPECT_EQ (p->shaper->lfoPhase.load(), 0.0f);
    EXPECT_EQ (p->shaper->envelope->meanSquare, 0.0f);
}

// A high rate with small blocks, a release, then a low rate with large blocks: none of these calls
// moves the phase, the depth or the intensity.
TEST (Processor, PreparingAndReleasingChangeNothing)
{
    auto p = makeProcessor();
    p->prepareToPlay (96000.0, 64);
    p->releaseResources();
    p->prepareToPlay (22050.0, 4096);

    EXPECT_EQ (p->shaper->lfoPhase.load(), 0.0f);
    EXPECT_EQ (p->shaper->lfoDepth.load(), 4.0f);
    EXPECT_EQ (p->intensityParam->get(), 5.0f);
}

// Distinct record, envelope and parameter objects are checked first, then only a is driven for 20
// blocks of 512 samples with raised intensity and depth.
TEST (Processor, TwoInstancesShareNothing)
{
    auto a = makeProcessor();
    auto b = makeProcessor();

    EXPECT_NE (a->shaper, b->shaper);
    EXPECT_NE (a->shaper->envelope, b->shaper->envelope);
    EXPECT_NE (a->intensityParam, b->intensityParam);
    EXPECT_NE (a->outGainParam, b->outGainParam);

    // Driving one leaves the other exactly as it was.
    *a->intensityParam = 30.0f;
    *a->modDepthParam = 12.0f;
    // One buffer serves all blocks and is refilled each time, because processBlock writes its
    // output over the input.
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    for (int block = 0; block < 20; ++block)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (ch, i, 0.5f * std::sin (0.01f * (float) (block * 512 + i)));
        a->processBlock (buffer, midi);
    }

    // a's phase having moved shows the blocks really ran; b keeping its initial phase, drive,
    // envelope and parameter values shows nothing is shared between instances.
    EXPECT_NE (a->shaper->lfoPhase.load(), 0.0f);
    EXPECT_EQ (b->shaper->lfoPhase.load(), 0.0f);
    EXPECT_EQ (b->shaper->baseDrive.load(), 5.0f);
    EXPECT_EQ (b->shaper->envelope->meanSquare, 0.0f);
    EXPECT_EQ (b->intensityParam->get(), 5.0f);
    EXPECT_EQ (b->modDepthParam->get(), 0.0f);
}
