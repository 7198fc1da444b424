// Parameter smoothing as block processing drives it: every sample's copy of a
// smoothed value in the record, and every output sample, against the reference
// smoother and shaper, bit for bit, for many block-size patterns.
#include "ProcessorRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using reference::Param;
using reference::toBits;

namespace
{
    struct Jump
    {
        Param which;
        float from, to;
    };

    // All six move at once, in both directions.
    const Jump jumps[] = {
        { reference::intensity, 5.0f, 30.0f },
        { reference::mix, 1.0f, 0.25f },
        { reference::modRate, 3.0f, 120.0f },
        { reference::modDepth, 0.0f, 12.0f },
        { reference::inGain, 1.0f, 0.5f },
        { reference::outGain, 1.0f, 1.5f },
    };
}

TEST (Smoothing, AJumpArrivesAfterExactly2205SamplesWhateverTheBlockSizes)
{
    const std::vector<std::vector<int>> patterns = {
        { 1 }, { 7 }, { 512 }, { 0, 7, 0, 1, 512 }, { 2204, 1 }, { 2205 }, { 2206 }, { 3, 1000, 64 },
    };

    for (const auto& pattern : patterns)
    {
        SCOPED_TRACE (::testing::PrintToString (pattern));
        rig::Rig r;
        r.block (100);  // some history first; nothing is moving yet
        const auto jumpAt = r.position;

        for (const auto& j : jumps)
            r.set (j.which, j.to);

        for (size_t b = 0; r.position < jumpAt + 2600; ++b)
        {
            r.block (pattern[b % pattern.size()]);
            if (::testing::Test::HasFatalFailure())
                return;

            if (pattern[b % pattern.size()] == 0)
                continue;

            const auto elapsed = r.position - jumpAt;
            for (const auto& j : jumps)
            {
                const float v = r.copy (j.which);
                if (elapsed < 2205)
                    EXPECT_TRUE (v != j.to && (v - j.from) * (j.to - j.from) > 0.0f)
                        << rig::nameOf (j.which) << " " << v << " after " << elapsed;
                else
                    EXPECT_EQ (toBits (v), toBits (j.to)) << rig::nameOf (j.which) << " after " << elapsed;
            }
        }
    }
}

TEST (Smoothing, TheRampIsAStraightLineFromTheFirstSampleOfTheNextBlock)
{
    rig::Rig r;
    r.block (64);
    for (const auto& j : jumps)
        r.set (j.which, j.to);

    for (int k = 1; k <= 2205; ++k)
    {
        r.block (1);
        ASSERT_FALSE (::testing::Test::HasFatalFailure());

        for (const auto& j : jumps)
        {
            // A constant float step of (to - from) / 2205 from 'from', landing
            // exactly on 'to'. The running float sum may drift from the exact
            // line by at most one rounding per step.
            const float step = (j.to - j.from) / 2205.0f;
            const double line = j.from + (double) step * k;
            const double ulp = std::ldexp ((double) std::max (std::abs (j.from), std::abs (j.to)), -23);
            if (k < 2205)
                EXPECT_NEAR (r.copy (j.which), line, k * ulp) << rig::nameOf (j.which) << " at " << k;
            else
                EXPECT_EQ (r.copy (j.which), j.to) << rig::nameOf (j.which);
        }
    }
}

TEST (Smoothing, AChangeMidRampStartsAFresh2205SampleRampFromTheValueReached)
{
    rig::Rig r;
    r.set (reference::intensity, 30.0f);
    r.set (reference::outGain, 0.25f);
    for (int b = 0; b < 10; ++b)
        r.block (100);

    const float reachedDrive = r.copy (reference::intensity);
    const float reachedGain = r.copy (reference::outGain);
    ASSERT_GT (reachedDrive, 5.0f);
    ASSERT_LT (reachedDrive, 30.0f);

    r.set (reference::intensity, 10.0f);
    r.set (reference::outGain, 1.75f);

    for (int k = 1; k <= 2300; ++k)
    {
        r.block (1);
        ASSERT_FALSE (::testing::Test::HasFatalFailure());

        const float drive = r.copy (reference::intensity);
        const float gain = r.copy (reference::outGain);
        if (k == 1)
        {
            // one step of (target - reached) / 2205 away from the value reached
            EXPECT_EQ (drive, reachedDrive + (10.0f - reachedDrive) / 2205.0f);
            EXPECT_EQ (gain, reachedGain + (1.75f - reachedGain) / 2205.0f);
        }
        if (k < 2205)
        {
            EXPECT_NE (drive, 10.0f) << k;
            EXPECT_NE (gain, 1.75f) << k;
        }
        else
        {
            EXPECT_EQ (drive, 10.0f) << k;
            EXPECT_EQ (gain, 1.75f) << k;
        }
    }
}

TEST (Smoothing, AnUnchangedParameterStartsNoRamp)
{
    rig::Rig r;
    const float defaults[] = { 5.0f, 1.0f, 3.0f, 0.0f, 1.0f, 1.0f };

    // A new instance: every copy is its default from the very first sample.
    for (int k = 0; k < 5; ++k)
        r.block (1);
    r.block (512);
    for (int p = 0; p < reference::numParams; ++p)
        EXPECT_EQ (toBits (r.copy ((Param) p)), toBits (defaults[p])) << rig::nameOf ((Param) p);

    // Moved and moved back before the next block: the block sees no change.
    r.set (reference::intensity, 20.0f);
    r.set (reference::intensity, 5.0f);
    for (int k = 0; k < 3; ++k)
    {
        r.block (1);
        EXPECT_EQ (r.copy (reference::intensity), 5.0f);
    }

    // A ramp that is running keeps running when its parameter is assigned the
    // same value again: it still arrives 2205 samples after it started.
    r.set (reference::mix, 0.5f);
    r.block (700);
    r.set (reference::mix, 0.5f);
    r.block (1504);
    EXPECT_NE (r.copy (reference::mix), 0.5f);
    r.block (1);
    EXPECT_EQ (r.copy (reference::mix), 0.5f);

    // ... and from then on stays put, as does everything else.
    r.block (3000);
    EXPECT_EQ (r.copy (reference::mix), 0.5f);
    EXPECT_EQ (r.copy (reference::intensity), 5.0f);
}
