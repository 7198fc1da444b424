// The shaper core against exact values and against the reference model.
#include "ShaperCore.h"
#include "ReferenceShaper.h"
#include "ShaperHandle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

using reference::toBits;

namespace
{
    float phaseOf (const ShaperState& s) { return s.lfoPhase.load(); }
    float blendOf (const ShaperState& s) { return s.blend.load(); }

    void setParameters (ShaperState& s, reference::Shaper& r, float drive, float mix, float rate,
                        float depth, float inGain, float outGain)
    {
        s.baseDrive = r.baseDrive = drive;
        s.wetMix = r.wetMix = mix;
        s.lfoRate = r.lfoRate = rate;
        s.lfoDepth = r.lfoDepth = depth;
        s.inputGain = r.inputGain = inGain;
        s.outputGain = r.outputGain = outGain;
    }
}

TEST (Follower, CoefficientsHaveTheirExactBits)
{
    EnvelopeFollower* f = nullptr;
    ASSERT_EQ (envelopeCreate (&f), 1);
    ASSERT_EQ (envelopeInit (f), 1);

    EXPECT_EQ (f->cutoffHz, 10.0f);
    EXPECT_EQ (toBits (f->feedbackCoeff), 0x3f7fa012u);
    EXPECT_EQ (toBits (f->inputCoeff), 0x3abfdc00u);
    EXPECT_EQ (f->meanSquare, 0.0f);

    envelopeDestroy (f);
}

TEST (Follower, StepIsTheWrittenFormulaAndReturnsOne)
{
    EnvelopeFollower* f = nullptr;
    envelopeCreate (&f);
    envelopeInit (f);

    reference::Shaper r;
    const float inputs[] = { 0.25f, -1.0f, 3.5f, 0.0f, 1.0e-3f, -0.75f };

    for (float x : inputs)
    {
        float level = -1.0f;
        ASSERT_EQ (envelopeProcess (f, &x, &level), 1);
        const float expected = r.follow (x);
        EXPECT_EQ (toBits (level), toBits (expected)) << "input " << x;
        EXPECT_EQ (toBits (f->meanSquare), toBits (r.meanSquare));
    }

    envelopeDestroy (f);
}

TEST (Shaper, InitialRecordValues)
{
    // shaperCreate both returns the new record and stores it through its argument.
    ShaperState* stored = nullptr;
    ShaperState* returned = shaperCreate (&stored);
    ASSERT_NE (returned, nullptr);
    EXPECT_EQ (stored, returned);
    shaperInit (stored);
    shaperDestroy (stored);

    auto s = makeShaper();

    EXPECT_EQ (s->wetMix, 1.0f);
    EXPECT_EQ (s->baseDrive.load(), 5.0f);
    EXPECT_EQ (s->blend.load(), 0.5f);
    EXPECT_EQ (s->rms, 0.0f);
    EXPECT_EQ (s->lfoPhase.load(), 0.0f);
    EXPECT_EQ (s->lfoRate, 30.0f);
    EXPECT_EQ (s->lfoDepth.load(), 4.0f);
    EXPECT_EQ (s->inputGain, 0.0f);
    EXPECT_EQ (s->outputGain, 0.0f);

    ASSERT_NE (s->envelope, nullptr);
    EXPECT_EQ (toBits (s->envelope->feedbackCoeff), 0x3f7fa012u);
    EXPECT_EQ (toBits (s->envelope->inputCoeff), 0x3abfdc00u);
    EXPECT_EQ (s->envelope->meanSquare, 0.0f);

    // Before any audio the editor's curve sees drive 5 (the oscillator is 0 at phase 0).
    EXPECT_EQ (lfoValue (0.0f), 0.0f);
}

TEST (Shaper, TheTwoCurvesAreSineAndTanhOfTheProductRoundedToFloat)
{
    // Against long double sine and tanh of the product. Two floats multiply
    // exactly in double; the curves take that product rounded once to float,
    // and each result must lie within one float step of the true value.
    const float pairs[][2] = { { 5.0f, 0.3f }, { -19.0f, 0.7f }, { 70.0f, -0.01f }, { 0.0f, 1.0f },
                               { 1.0f, 0.5f }, { 3.0f, -0.25f }, { 50.0f, 0.9999999f }, { -37.3f, 0.613f } };

    const auto within1Step = [] (float got, long double exact)
    {
        const float nearest = (float) exact;
        const long double step = (long double) std::nextafter (std::fabs (nearest), INFINITY) - std::fabs (nearest);
        return std::fabs ((long double) got - exact) <= step;
    };

    for (const auto& p : pairs)
    {
        const double product = (double) p[0] * (double) p[1];
        const long double rounded = (float) product;
        EXPECT_TRUE (within1Step (sineShape (p[0], p[1]), std::sin (rounded)))
            << p[0] << " x " << p[1] << ": " << sineShape (p[0], p[1]) << " for " << (double) std::sin (rounded);
        EXPECT_TRUE (within1Step (tanhShape (p[0], p[1]), std::tanh (rounded)))
            << p[0] << " x " << p[1] << ": " << tanhShape (p[0], p[1]) << " for " << (double) std::tanh (rounded);
    }

    // Rounding the product matters: at 50 x 0.9999999 the sine of the exact
    // product lies dozens of float steps from the sine of the rounded one.
    EXPECT_GT (std::fabs (std::sin ((long double) 50.0f * 0.9999999f) - std::sin ((long double) (50.0f * 0.9999999f))), 1.0e-6L);

    // Exact values: both curves are odd and vanish at zero, and tanh reaches
    // exactly 1 in float well before a drive of 50 at full scale.
    EXPECT_EQ (toBits (sineShape (0.0f, 0.8f)), toBits (0.0f));
    EXPECT_EQ (toBits (tanhShape (7.0f, 0.0f)), toBits (0.0f));
    EXPECT_EQ (sineShape (-9.0f, 0.4f), -sineShape (9.0f, 0.4f));
    EXPECT_EQ (tanhShape (-9.0f, 0.1f), -tanhShape (9.0f, 0.1f));
    EXPECT_EQ (tanhShape (50.0f, 1.0f), 1.0f);
    EXPECT_EQ (tanhShape (50.0f, -1.0f), -1.0f);
}

TEST (Shaper, SilenceGivesSilenceAndTheFollowerDecaysByItsFeedback)
{
    auto s = makeShaper();
    s->inputGain = 1.0f;
    s->outputGain = 1.0f;
    s->wetMix = 1.0f;
    s->lfoRate = 3.0f;
    s->lfoDepth = 0.0f;

    for (int i = 0; i < 1000; ++i)
    {
        float u = 0.8f;
        shaperProcessMono (s.get(), &u, &u);
    }

    float previous = s->envelope->meanSquare;
    ASSERT_GT (previous, 0.1f);
    float previousBlend = blendOf (*s);

    for (int i = 0; i < 20000; ++i)
    {
        float u = 0.0f;
        float y = 1.0f;
        shaperProcessMono (s.get(), &u, &y);
        ASSERT_EQ (y, 0.0f) << "sample " << i;

        const float expected = reference::feedbackCoeff * previous;
        ASSERT_EQ (toBits (s->envelope->meanSquare), toBits (expected)) << "sample " << i;
        ASSERT_GE (blendOf (*s), previousBlend);
        previous = s->envelope->meanSquare;
        previousBlend = blendOf (*s);
    }

    EXPECT_GT (blendOf (*s), 0.99f);
}

TEST (Shaper, SteadyHalfLevelBringsTheBlendToZero)
{
    auto s = makeShaper();
    s->inputGain = 0.5f;  // the level is taken after the input gain
    s->outputGain = 1.0f;
    s->lfoRate = 3.0f;

    for (int i = 0; i < 44100; ++i)
    {
        float u = (i % 2 == 0) ? 1.0f : -1.0f;
        shaperProcessMono (s.get(), &u, &u);
    }

    // Rounding in the float recursion settles a few millionths short of 0.25.
    EXPECT_NEAR (s->rms, 0.5f, 1.0e-5f);
    EXPECT_NEAR (blendOf (*s), 0.0f, 2.0e-5f);
}

TEST (Shaper, FullScaleSineBringsTheBlendToOneMinusRootTwo)
{
    auto s = makeShaper();
    s->inputGain = 1.0f;
    s->outputGain = 1.0f;
    s->lfoRate = 3.0f;

    for (int i = 0; i < 4 * 44100; ++i)
    {
        float u = (float) std::sin (2.0 * M_PI * 441.0 * i / 44100.0);
        shaperProcessMono (s.get(), &u, &u);
    }

    // The one-pole follower ripples at twice the signal frequency.
    EXPECT_NEAR (blendOf (*s), 1.0f - std::sqrt (2.0f), 2.0e-3f);
}

TEST (Shaper, PhaseLandingOnOneStaysThereForOneSampleThenWraps)
{
    auto s = makeShaper();
    s->lfoRate = 300.0f;
    const float increment = 300.0f / 44100.0f;

    // The phase just below 1 from which one increment lands exactly on 1.0.
    float start = 1.0f - increment;
    while (start + increment < 1.0f)
        start = std::nextafter (start, 2.0f);
    while (start + increment > 1.0f)
        start = std::nextafter (start, 0.0f);
    ASSERT_EQ (start + increment, 1.0f);

    s->lfoPhase = start;
    float u = 0.0f;
    shaperProcessMono (s.get(), &u, &u);
    EXPECT_EQ (phaseOf (*s), 1.0f);

    shaperProcessMono (s.get(), &u, &u);
    EXPECT_EQ (toBits (phaseOf (*s)), toBits ((increment + 1.0f) - 1.0f));
    EXPECT_LT (phaseOf (*s), 1.0f);
}

TEST (Shaper, PhaseStaysWithinZeroAndOneAtTheHighestRate)
{
    auto s = makeShaper();
    s->lfoRate = 300.0f;
    float u = 0.0f;

    for (int i = 0; i < 3 * 44100; ++i)
    {
        shaperProcessMono (s.get(), &u, &u);
        ASSERT_GE (phaseOf (*s), 0.0f);
        ASSERT_LE (phaseOf (*s), 1.0f);
    }
}

TEST (Shaper, MixEndsGiveDryOrWetTimesOutputGain)
{
    for (float mix : { 0.0f, 1.0f })
    {
        auto s = makeShaper();
        reference::Shaper r;
        setParameters (*s, r, 7.0f, mix, 11.0f, 3.0f, 0.8f, 1.5f);

        for (int i = 0; i < 500; ++i)
        {
            const float u = std::sin (0.05f * (float) i);
            float y;
            shaperProcessMono (s.get(), &u, &y);
            const float x = 0.8f * u;
            const float expected = mix == 0.0f ? x * 1.5f : r.mono (u);
            if (mix == 0.0f)
                r.mono (u);
            ASSERT_EQ (toBits (y), toBits (expected)) << "mix " << mix << " sample " << i;
        }
    }
}

TEST (Shaper, ZeroInputGainGivesSilenceThroughTheWholePath)
{
    auto s = makeShaper();
    s->inputGain = 0.0f;
    s->outputGain = 2.0f;
    s->wetMix = 0.5f;
    s->lfoRate = 3.0f;

    for (int i = 0; i < 1000; ++i)
    {
        float u = 0.9f;
        shaperProcessMono (s.get(), &u, &u);
        ASSERT_EQ (u, 0.0f);
    }
    EXPECT_EQ (blendOf (*s), 1.0f);
}

TEST (Shaper, StereoSharesOneFollowerAndOneOscillator)
{
    // Identical channels: the follower sees (x + x) * 0.5 = x, so each channel of
    // the pair comes out exactly as the mono step, and the phase advances once per pair.
    auto mono = makeShaper();
    auto stereo = makeShaper();
    for (ShaperState* s : { mono.get(), stereo.get() })
    {
        s->inputGain = 1.3f;
        s->outputGain = 0.9f;
        s->wetMix = 0.7f;
        s->lfoRate = 5.0f;
        s->lfoDepth = 2.0f;
        s->baseDrive = 4.0f;
    }

    for (int i = 0; i < 2000; ++i)
    {
        const float u = 0.6f * std::sin (0.013f * (float) i);
        float m, l, r;
        shaperProcessMono (mono.get(), &u, &m);
        shaperProcessStereo (stereo.get(), &u, &u, &l, &r);
        ASSERT_EQ (toBits (l), toBits (m)) << "sample " << i;
        ASSERT_EQ (toBits (r), toBits (m)) << "sample " << i;
        ASSERT_EQ (toBits (phaseOf (*stereo)), toBits (phaseOf (*mono)));
    }

    // One channel silent: the follower measures the average of the two, not either channel.
    reference::Shaper r;
    auto s = makeShaper();
    setParameters (*s, r, 4.0f, 1.0f, 5.0f, 2.0f, 1.0f, 1.0f);
    for (int i = 0; i < 20000; ++i)
    {
        const float u = 0.6f;
        const float zero = 0.0f;
        float l, rr, el, er;
        shaperProcessStereo (s.get(), &u, &zero, &l, &rr);
        r.stereo (u, zero, el, er);
        ASSERT_EQ (toBits (l), toBits (el));
        ASSERT_EQ (toBits (rr), toBits (er));
    }
    EXPECT_NEAR (s->rms, 0.3f, 1.0e-5f);
}

TEST (Shaper, WetValueMatchesTheCurvesAtThePhaseAndWeightGiven)
{
    auto s = makeShaper();
    s->baseDrive = 6.0f;
    s->lfoDepth = 9.0f;  // deeper than the base: the drive turns negative over part of the cycle

    bool sawNegativeDrive = false;
    for (float phase : { 0.0f, 0.1f, 0.25f, 0.5f, 0.75f, 0.9999f })
    {
        for (float blend : { 1.0f, 0.5f, 0.0f, -0.4f })
        {
            const float x = 0.37f;
            float wet;
            shaperWet (s.get(), phase, blend, &x, &wet);

            const float lfo = sinf ((float) ((double) phase * 6.283185307179586));
            const float drive = lfo * 9.0f + 6.0f;
            sawNegativeDrive = sawNegativeDrive || drive < 0.0f;
            const float expected = sinf (drive * x) * blend + tanhf (drive * x) * (1.0f - blend);
            EXPECT_EQ (toBits (wet), toBits (expected)) << "phase " << phase << " blend " << blend;
        }
    }
    EXPECT_TRUE (sawNegativeDrive);
}

// Long random runs against the reference model, mono and stereo, in place and
// not, with parameters that jump every few hundred samples across (and beyond)
// their ranges. The seed is printed on failure.
class ShaperAgainstReference : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P (ShaperAgainstReference, BitExactOverLongRandomSignals)
{
    const std::uint32_t seed = GetParam();
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);

    auto s = makeShaper();
    auto s2 = makeShaper();
    reference::Shaper r, r2;

    std::vector<float> left (200000), right (left.size());
    for (size_t i = 0; i < left.size(); ++i)
    {
        const float level = (i / 20000) % 3 == 0 ? 0.05f : ((i / 20000) % 3 == 1 ? 1.0f : 4.0f);
        left[i] = (unit (rng) * 2.0f - 1.0f) * level;
        right[i] = (unit (rng) * 2.0f - 1.0f) * level;
    }

    for (size_t i = 0; i < left.size(); ++i)
    {
        if (i % 317 == 0)
        {
            const float drive = 1.0f + 49.0f * unit (rng);
            const float mix = unit (rng);
            const float rate = 0.1f + 299.9f * unit (rng);
            const float depth = 20.0f * unit (rng);
            const float inGain = 2.0f * unit (rng);
            const float outGain = 2.0f * unit (rng);
            setParameters (*s, r, drive, mix, rate, depth, inGain, outGain);
            setParameters (*s2, r2, drive, mix, rate, depth, inGain, outGain);
        }

        // mono, in place
        float m = left[i];
        shaperProcessMono (s.get(), &m, &m);
        const float em = r.mono (left[i]);
        ASSERT_EQ (toBits (m), toBits (em)) << "mono, seed " << seed << ", sample " << i;

        // stereo, in place on every other pair, out of place otherwise
        float l = left[i], rr = right[i], ol, orr;
        if (i % 2 == 0)
        {
            shaperProcessStereo (s2.get(), &l, &rr, &l, &rr);
            ol = l;
            orr = rr;
        }
        else
        {
            shaperProcessStereo (s2.get(), &l, &rr, &ol, &orr);
        }
        float el, er;
        r2.stereo (left[i], right[i], el, er);
        ASSERT_EQ (toBits (ol), toBits (el)) << "stereo left, seed " << seed << ", sample " << i;
        ASSERT_EQ (toBits (orr), toBits (er)) << "stereo right, seed " << seed << ", sample " << i;
    }

    EXPECT_EQ (toBits (s->lfoPhase.load()), toBits (r.lfoPhase));
    EXPECT_EQ (toBits (s->blend.load()), toBits (r.blend));
    EXPECT_EQ (toBits (s2->envelope->meanSquare), toBits (r2.meanSquare));
}

INSTANTIATE_TEST_SUITE_P (Seeds, ShaperAgainstReference, ::testing::Values (1u, 20261214u, 0xC0FFEEu, 987654321u));

TEST (Shaper, OneBadSampleDoesNotSilenceTheRestOfTheSignal)
{
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(),
                          1.0e30f };  // finite, but its square overflows

    for (float badSample : bad)
    {
        auto s = makeShaper();
        s->inputGain = 1.0f;
        s->outputGain = 1.0f;
        s->wetMix = 0.8f;
        s->lfoRate = 3.0f;
        s->lfoDepth = 2.0f;

        for (int i = 0; i < 1000; ++i)
        {
            float u = 0.5f * std::sin (0.01f * (float) i);
            shaperProcessMono (s.get(), &u, &u);
        }

        float y = badSample;
        shaperProcessMono (s.get(), &y, &y);

        // From here the follower must behave as a freshly initialised one fed the same audio.
        EnvelopeFollower* fresh = nullptr;
        envelopeCreate (&fresh);
        envelopeInit (fresh);

        for (int i = 0; i < 44100; ++i)
        {
            float u = 0.5f * std::sin (0.02f * (float) i);
            const float x = u;  // input gain 1
            float out;
            shaperProcessMono (s.get(), &u, &out);
            float freshLevel;
            envelopeProcess (fresh, &x, &freshLevel);

            ASSERT_TRUE (std::isfinite (out)) << "bad " << badSample << ", sample " << i;
            ASSERT_EQ (toBits (s->rms), toBits (freshLevel)) << "bad " << badSample << ", sample " << i;
        }

        envelopeDestroy (fresh);
    }
}

// A phase that is not finite would never come back (NaN is not above 1, and
// infinity minus 1 is infinity): the step that meets one restarts the
// oscillator at 0, whether the phase itself was poisoned or the rate was, in
// the per-sample steps and in the block functions alike.
namespace
{
    enum class Path { monoStep, stereoStep, monoBlock, stereoBlock };

    // n samples through one path of the core and through the reference model,
    // with the given rate for each sample; every output compared bit for bit.
    void runBoth (Path path, ShaperState& s, reference::Shaper& r, const float* rates, int n, std::uint32_t seed)
    {
        ASSERT_LE (n, shaperMaxBlockLength);
        std::mt19937 rng (seed);
        std::uniform_real_distribution<float> unit (-1.0f, 1.0f);

        ShaperBlockParameters p;
        std::vector<float> left ((size_t) n), right ((size_t) n);
        for (int i = 0; i < n; ++i)
        {
            left[(size_t) i] = 0.7f * unit (rng);
            right[(size_t) i] = 0.7f * unit (rng);
            p.baseDrive[i] = 8.0f;
            p.wetMix[i] = 0.75f;
            p.lfoRate[i] = rates[i];
            p.lfoDepth[i] = 6.0f;
            p.inputGain[i] = 1.25f;
            p.outputGain[i] = 0.9f;
        }

        const bool stereo = path == Path::stereoStep || path == Path::stereoBlock;
        std::vector<float> outL (left), outR (right);

        if (path == Path::monoBlock)
            shaperProcessMonoBlock (&s, p, outL.data(), outL.data(), n);
        else if (path == Path::stereoBlock)
            shaperProcessStereoBlock (&s, p, outL.data(), outR.data(), outL.data(), outR.data(), n);
        else
            for (int i = 0; i < n; ++i)
            {
                loadSampleParameters (s, p, i);
                if (stereo)
                    shaperProcessStereo (&s, &outL[(size_t) i], &outR[(size_t) i], &outL[(size_t) i], &outR[(size_t) i]);
                else
                    shaperProcessMono (&s, &outL[(size_t) i], &outL[(size_t) i]);
            }

        for (int i = 0; i < n; ++i)
        {
            loadSampleParameters (r, p, i);

            float el, er = 0.0f;
            if (stereo)
                r.stereo (left[(size_t) i], right[(size_t) i], el, er);
            else
                el = r.mono (left[(size_t) i]);

            ASSERT_TRUE (std::isfinite (outL[(size_t) i])) << "sample " << i;
            ASSERT_EQ (toBits (outL[(size_t) i]), toBits (el)) << "sample " << i;
            if (stereo)
            {
                ASSERT_EQ (toBits (outR[(size_t) i]), toBits (er)) << "right, sample " << i;
            }
        }
        ASSERT_EQ (toBits (s.lfoPhase.load()), toBits (r.lfoPhase));
    }

    // The phase reached from 0 after that many samples at a finite rate.
    float phaseFromZero (float rate, int samples)
    {
        float phase = 0.0f;
        for (int i = 0; i < samples; ++i)
        {
            phase = rate / 44100.0f + phase;
            if (phase > 1.0f)
                phase = phase - 1.0f;
        }
        return phase;
    }
}

TEST (Shaper, ANonFinitePhaseOrRateRestartsTheOscillatorAtZero)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const float rate = 123.0f;

    struct Case
    {
        const char* what;
        bool inPhase;  // stored into lfoPhase; otherwise the rate of one sample
        float value;
    };
    const Case cases[] = {
        { "phase NaN", true, nan }, { "phase +inf", true, inf }, { "phase -inf", true, -inf },
        { "rate NaN", false, nan }, { "rate +inf", false, inf }, { "rate -inf", false, -inf },
    };
    const struct { Path path; const char* name; } paths[] = {
        { Path::monoStep, "mono step" }, { Path::stereoStep, "stereo step" },
        { Path::monoBlock, "mono block" }, { Path::stereoBlock, "stereo block" },
    };

    for (const auto& path : paths)
        for (const auto& c : cases)
        {
            SCOPED_TRACE (::testing::Message() << path.name << ", " << c.what);
            auto s = makeShaper();
            reference::Shaper r;

            // Some history, so that the phase stands away from 0.
            std::vector<float> rates (shaperMaxBlockLength, rate);
            runBoth (path.path, *s, r, rates.data(), 200, 1u);
            ASSERT_FALSE (HasFatalFailure());
            ASSERT_GT (phaseOf (*s), 0.1f);

            // The poisoned step: it ends at phase 0 exactly, and so does the model's.
            if (c.inPhase)
            {
                s->lfoPhase = c.value;
                r.lfoPhase = c.value;
            }
            else
            {
                rates[0] = c.value;
            }
            runBoth (path.path, *s, r, rates.data(), 1, 2u);
            ASSERT_FALSE (HasFatalFailure());
            EXPECT_EQ (toBits (phaseOf (*s)), 0u);

            // From there the oscillator runs on as one started at 0.
            rates[0] = rate;
            runBoth (path.path, *s, r, rates.data(), 1, 3u);
            ASSERT_FALSE (HasFatalFailure());
            EXPECT_EQ (toBits (phaseOf (*s)), toBits (rate / 44100.0f));

            runBoth (path.path, *s, r, rates.data(), shaperMaxBlockLength, 4u);
            ASSERT_FALSE (HasFatalFailure());
            EXPECT_EQ (toBits (phaseOf (*s)), toBits (phaseFromZero (rate, 1 + shaperMaxBlockLength)));

            // A bad rate in the middle of a run: the samples after it start from 0.
            if (! c.inPhase)
            {
                rates[40] = c.value;
                runBoth (path.path, *s, r, rates.data(), 100, 5u);
                ASSERT_FALSE (HasFatalFailure());
                EXPECT_EQ (toBits (phaseOf (*s)), toBits (phaseFromZero (rate, 100 - 41)));
            }
        }
}
