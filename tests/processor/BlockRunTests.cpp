// Block processing takes its shortcuts in two places, and each is held here to
// the per-sample path it stands in for, bit for bit:
//   - the core's block functions against storing each sample's six values into
//     the record and calling the per-sample step, for every run length up to a
//     full run, in place and not, with non-finite input at any point of a run;
//   - ParameterSmoother::takeValues against the framework's own SmoothedValue
//     taking one getNextValue per sample, ramp ends inside runs included;
// and processBlock with block sizes on both sides of the core's run length
// against the reference model, parameters moving mid-ramp.
#include "ProcessorRig.h"
#include "ShaperHandle.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

using reference::toBits;

namespace
{
    // Every field of a record and its follower, as bits.
    std::array<std::uint32_t, 12> fieldsOf (const ShaperState& s)
    {
        return { toBits (s.wetMix), toBits (s.baseDrive.load()), toBits (s.blend.load()), toBits (s.rms),
                 toBits (s.lfoPhase.load()), toBits (s.lfoRate), toBits (s.lfoDepth.load()), toBits (s.inputGain),
                 toBits (s.outputGain), toBits (s.envelope->cutoffHz), toBits (s.envelope->meanSquare),
                 toBits (s.envelope->feedbackCoeff) };
    }

    const char* const fieldNames[] = { "wetMix", "baseDrive", "blend", "rms", "lfoPhase", "lfoRate",
                                       "lfoDepth", "inputGain", "outputGain", "cutoffHz", "meanSquare",
                                       "feedbackCoeff" };

    // A block-function record and a per-sample record, fed the same runs.
    struct Twins
    {
        ShaperPtr block = makeShaper();
        ShaperPtr step = makeShaper();
        bool stereo = true;

        // One run: the block function on one record, the per-sample step with the
        // six values stored before each sample on the other; every output and
        // then every field compared.
        void run (const ShaperBlockParameters& p, const std::vector<float>& left, const std::vector<float>& right,
                  int n, bool inPlace)
        {
            std::vector<float> outL ((size_t) n + 1, -7.0f), outR ((size_t) n + 1, -7.0f);
            std::vector<float> inL (left.begin(), left.begin() + n), inR (right.begin(), right.begin() + n);
            inL.push_back (-7.0f);  // one past the run: must stay untouched
            inR.push_back (-7.0f);

            float* const yL = inPlace ? inL.data() : outL.data();
            float* const yR = inPlace ? inR.data() : outR.data();
            if (stereo)
                shaperProcessStereoBlock (block.get(), p, inL.data(), inR.data(), yL, yR, n);
            else
                shaperProcessMonoBlock (block.get(), p, inL.data(), yL, n);

            ShaperState& s = *step;
            for (int i = 0; i < n; ++i)
            {
                loadSampleParameters (s, p, i);

                float l = left[(size_t) i], r = right[(size_t) i];
                if (stereo)
                    shaperProcessStereo (&s, &l, &r, &l, &r);
                else
                    shaperProcessMono (&s, &l, &l);

                ASSERT_EQ (toBits (yL[i]), toBits (l)) << "left, sample " << i << " of " << n;
                if (stereo)
                {
                    ASSERT_EQ (toBits (yR[i]), toBits (r)) << "right, sample " << i << " of " << n;
                }
            }
            EXPECT_EQ (toBits (yL[n]), toBits (-7.0f)) << "written past the run";
            EXPECT_EQ (toBits (yR[n]), toBits (-7.0f)) << "written past the run";
            if (! stereo && ! inPlace)
            {
                EXPECT_EQ (toBits (outR[0]), toBits (-7.0f)) << "mono wrote a second channel";
            }

            const auto a = fieldsOf (*block), b = fieldsOf (s);
            for (size_t k = 0; k < a.size(); ++k)
                ASSERT_EQ (a[k], b[k]) << fieldNames[k] << " after a run of " << n;
        }
    };

    // Per-sample values that jump about within (and a little beyond) the
    // parameter ranges, or hold still for a stretch, as ramps and jumps would.
    void randomParameters (std::mt19937& rng, ShaperBlockParameters& p, int n)
    {
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        float* const all[] = { p.baseDrive, p.wetMix, p.lfoRate, p.lfoDepth, p.inputGain, p.outputGain };
        const float top[] = { 55.0f, 1.1f, 320.0f, 22.0f, 2.2f, 2.2f };

        for (int k = 0; k < 6; ++k)
        {
            const bool holds = unit (rng) < 0.5f;
            float value = top[k] * unit (rng);
            for (int i = 0; i < n; ++i)
            {
                if (! holds)
                    value = top[k] * unit (rng);
                all[k][i] = value;
            }
        }
    }

    // Input of one of three levels, changing now and then.
    void randomSignal (std::mt19937& rng, std::vector<float>& left, std::vector<float>& right)
    {
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        const float levels[] = { 0.02f, 0.7f, 4.0f };
        const float level = levels[rng() % 3];
        for (size_t i = 0; i < left.size(); ++i)
        {
            left[i] = (unit (rng) * 2.0f - 1.0f) * level;
            right[i] = (unit (rng) * 2.0f - 1.0f) * level;
        }
    }

    const int runLengths[] = { 0, 1, 2, 3, 4, 5, 7, 63, 64, 65, 127, 128, 129, 255, 256 };
}

static_assert (shaperMaxBlockLength == 256, "the run lengths above are chosen around 256");

TEST (BlockFunctions, GiveWhatThePerSampleStepsGiveForEveryRunLength)
{
    for (bool stereo : { true, false })
        for (bool inPlace : { false, true })
        {
            SCOPED_TRACE (::testing::Message() << (stereo ? "stereo" : "mono") << (inPlace ? ", in place" : ""));
            std::mt19937 rng (stereo ? 17u : 23u);
            Twins t;
            t.stereo = stereo;
            ShaperBlockParameters p;
            std::vector<float> left (shaperMaxBlockLength), right (shaperMaxBlockLength);

            // The records carry on from run to run, as in processBlock.
            for (int round = 0; round < 12; ++round)
                for (int n : runLengths)
                {
                    randomParameters (rng, p, n);
                    randomSignal (rng, left, right);
                    t.run (p, left, right, n, inPlace);
                    if (::testing::Test::HasFatalFailure())
                        return;
                }
        }
}

TEST (BlockFunctions, ANonFiniteSampleAnywhereInARunIsTreatedAsThePerSampleStepTreatsIt)
{
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(), 1.0e30f };

    for (bool stereo : { true, false })
        for (float badSample : bad)
            for (int n : { 1, 5, 64, 256 })
                for (int at : { 0, 1, n / 2, n - 1 })
                {
                    if (at >= n)
                        continue;
                    SCOPED_TRACE (::testing::Message() << (stereo ? "stereo" : "mono") << ", " << badSample
                                                       << " at " << at << " of " << n);
                    std::mt19937 rng ((std::uint32_t) (n * 31 + at));
                    Twins t;
                    t.stereo = stereo;
                    ShaperBlockParameters p;
                    std::vector<float> left (shaperMaxBlockLength), right (shaperMaxBlockLength);

                    // Some history, the run with the bad sample, and two runs after it.
                    for (int k = 0; k < 4; ++k)
                    {
                        randomParameters (rng, p, n);
                        randomSignal (rng, left, right);
                        if (k == 1)
                            left[(size_t) at] = badSample;
                        t.run (p, left, right, n, k % 2 == 0);
                        if (::testing::Test::HasFatalFailure())
                            return;
                    }
                }
}

TEST (BlockFunctions, APhaseLandingExactlyOnOneStaysForASampleAsInThePerSampleStep)
{
    // An increment of exactly 0.5 from a phase of 0.5: the phase lands on 1.0.
    for (bool stereo : { true, false })
    {
        Twins t;
        t.stereo = stereo;
        t.block->lfoPhase = 0.5f;
        t.step->lfoPhase = 0.5f;

        ShaperBlockParameters p;
        for (int i = 0; i < 8; ++i)
        {
            p.baseDrive[i] = 5.0f;
            p.wetMix[i] = 1.0f;
            p.lfoRate[i] = 22050.0f;
            p.lfoDepth[i] = 3.0f;
            p.inputGain[i] = 1.0f;
            p.outputGain[i] = 1.0f;
        }
        std::vector<float> left (8, 0.25f), right (8, -0.5f);

        t.run (p, left, right, 1, false);
        EXPECT_EQ (t.block->lfoPhase.load(), 1.0f);
        t.run (p, left, right, 8, false);
    }
}

TEST (BlockFunctions, AnEmptyRunChangesNothing)
{
    auto s = makeShaper();
    const auto before = fieldsOf (*s);
    ShaperBlockParameters p;
    for (int i = 0; i < shaperMaxBlockLength; ++i)
        p.baseDrive[i] = p.wetMix[i] = p.lfoRate[i] = p.lfoDepth[i] = p.inputGain[i] = p.outputGain[i] = 9.0f;

    float l = 0.5f, r = 0.25f;
    shaperProcessStereoBlock (s.get(), p, &l, &r, &l, &r, 0);
    shaperProcessMonoBlock (s.get(), p, &l, &l, 0);

    EXPECT_EQ (fieldsOf (*s), before);
    EXPECT_EQ (l, 0.5f);
    EXPECT_EQ (r, 0.25f);
}

namespace
{
    // Random targets, jumps and runs of random length on N smoothers with the
    // given ramp lengths; ParameterSmoother::takeValues against the framework's
    // SmoothedValue, every value and the state after every run.
    template <size_t N>
    void takeValuesAgainstGetNextValue (const int (&steps)[N], std::uint32_t seed)
    {
        using Plain = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;
        const float values[] = { 0.0f, -0.0f, 1.0f, 1.0f, 0.1f, -3.5f, 50.0f, 1.0e-30f, 7.25f };

        std::mt19937 rng (seed);
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);

        Plain plain[N];
        ParameterSmoother ours[N];
        ParameterSmoother* smoothers[N];
        std::vector<float> buffers[N];
        float* outputs[N];
        for (size_t k = 0; k < N; ++k)
        {
            plain[k].reset (steps[k]);
            ours[k].reset (steps[k]);
            plain[k].setCurrentAndTargetValue (1.0f);
            ours[k].setCurrentAndTargetValue (1.0f);
            smoothers[k] = &ours[k];
            buffers[k].resize (300);
            outputs[k] = buffers[k].data();
        }

        for (int round = 0; round < 3000; ++round)
        {
            SCOPED_TRACE (round);
            for (size_t k = 0; k < N; ++k)
            {
                const float u = unit (rng);
                if (u < 0.3f)
                {
                    const float v = u < 0.1f ? values[rng() % std::size (values)] : 100.0f * unit (rng) - 20.0f;
                    plain[k].setTargetValue (v);
                    ours[k].setTargetValue (v);
                }
                else if (u < 0.31f)
                {
                    plain[k].setCurrentAndTargetValue (4.0f);
                    ours[k].setCurrentAndTargetValue (4.0f);
                }
            }

            const int n = unit (rng) < 0.2f ? (int) (rng() % 4) : (int) (rng() % 300);
            if (round % 7 == 3)
            {
                // The base class's own stepping on our smoothers now and then: the
                // kept step must stay the one the base class uses.
                for (int i = 0; i < n; ++i)
                    for (size_t k = 0; k < N; ++k)
                        ASSERT_EQ (toBits (ours[k].getNextValue()), toBits (plain[k].getNextValue())) << k << ", " << i;
            }
            else
            {
                ParameterSmoother::takeValues (smoothers, outputs, n);
                for (int i = 0; i < n; ++i)
                    for (size_t k = 0; k < N; ++k)
                        ASSERT_EQ (toBits (outputs[k][i]), toBits (plain[k].getNextValue()))
                            << "smoother " << k << " (" << steps[k] << " steps), sample " << i << " of " << n;
            }

            for (size_t k = 0; k < N; ++k)
            {
                ASSERT_EQ (toBits (ours[k].getCurrentValue()), toBits (plain[k].getCurrentValue())) << k;
                ASSERT_EQ (toBits (ours[k].getTargetValue()), toBits (plain[k].getTargetValue())) << k;
                ASSERT_EQ (ours[k].isSmoothing(), plain[k].isSmoothing()) << k;
            }
        }
    }
}

TEST (ParameterSmoother, TakeValuesGivesWhatOneGetNextValuePerSampleGives)
{
    // Six, as in processBlock (the vector path on x86), and three (the plain
    // path). Ramps of a few steps end inside runs all the time; 2205 is the
    // plug-in's ramp.
    const int six[] = { 2205, 1, 2, 3, 7, 0 };
    const int three[] = { 5, 2205, 1 };
    {
        SCOPED_TRACE ("six smoothers");
        takeValuesAgainstGetNextValue (six, 4242u);
    }
    {
        SCOPED_TRACE ("three smoothers");
        takeValuesAgainstGetNextValue (three, 77u);
    }
}

TEST (BlockProcessing, BlockSizesAroundTheCoreRunLengthWithParametersMovingMidRamp)
{
    const int sizes[] = { 1, 63, 64, 65, 255, 256, 257, 511, 512, 513, 4096 };

    for (bool mono : { false, true })
    {
        SCOPED_TRACE (mono ? "mono" : "stereo");
        rig::Rig r;
        if (mono)
            r.useMono();

        std::mt19937 rng (mono ? 5u : 6u);
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);

        for (int round = 0; round < 3; ++round)
            for (int size : sizes)
            {
                // Two or three parameters move before every block, most of them
                // while the ramp from an earlier move is still running.
                for (int k = 0; k < 3; ++k)
                {
                    const auto which = (reference::Param) (rng() % reference::numParams);
                    r.set (which, reference::fromNormalised (which, unit (rng)));
                }
                r.block (size);
                if (::testing::Test::HasFatalFailure())
                    return;
            }
    }
}
