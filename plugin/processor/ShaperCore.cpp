#include "ShaperCore.h"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

namespace
{
    constexpr double twoPi = 6.283185307179586;

    // The audio thread is the only writer of the atomic fields; the editor only
    // needs each value whole, so relaxed ordering is all that is required.
    inline float load (const std::atomic<float>& f) noexcept   { return f.load (std::memory_order_relaxed); }
    inline void store (std::atomic<float>& f, float v) noexcept { f.store (v, std::memory_order_relaxed); }

    // The pieces of one sample's arithmetic, each written once and shared by the
    // per-sample steps and the block functions, so that the two cannot drift apart.

    // The follower's new input term, (x * inputCoeff) * x, and its new mean
    // square, term + feedbackCoeff * meanSquare.
    inline float followerTerm (float x, float inputCoeff) noexcept { return (x * inputCoeff) * x; }
    inline float followerSum (float term, float feedbackCoeff, float meanSquare) noexcept
    {
        return term + feedbackCoeff * meanSquare;
    }

    // One non-finite input (or a square that overflows) would otherwise poison the
    // filter state for good and leave the plug-in putting out NaN. That sample's
    // level stays what it is; from the next sample on the follower starts afresh.
    inline float guardMeanSquare (float meanSquare) noexcept { return std::isfinite (meanSquare) ? meanSquare : 0.0f; }

    // One follower step: updates the mean square and returns the level.
    inline float followerStep (float x, float inputCoeff, float feedbackCoeff, float& meanSquare) noexcept
    {
        const float next = followerSum (followerTerm (x, inputCoeff), feedbackCoeff, meanSquare);
        meanSquare = guardMeanSquare (next);
        return std::sqrt (next);
    }

    // The sine curve's weight for a follower level (not limited).
    inline float sineWeight (float level) noexcept { return 1.0f - level * 2.0f; }

    // The oscillator's increment for a rate: a division by the sample rate, not a
    // multiplication by its reciprocal.
    inline float phaseIncrement (float rate) noexcept { return rate / shaperSampleRate; }

    // The next phase: at most one wrap; exactly 1 stays 1 for a sample.
    //
    // A phase that is not finite (a rate that is not, or a record that was
    // given one) would never come back: NaN is not above 1 and infinity minus
    // 1 is still infinity, and every sample after it would be NaN. Such a step
    // restarts the oscillator at 0 instead, and that sample already uses it.
    // A finite phase is never touched.
    inline float advancePhase (float increment, float phase) noexcept
    {
        phase = increment + phase;
        if (phase > 1.0f)
            phase -= 1.0f;
        return std::isfinite (phase) ? phase : 0.0f;
    }

    inline float blendCurves (float sine, float tanh, float blend) noexcept
    {
        return sine * blend + tanh * (1.0f - blend);
    }

    inline float mixOut (float x, float wet, float mix, float gain) noexcept
    {
        return ((1.0f - mix) * x + wet * mix) * gain;
    }

    // Follower step, sine weight and oscillator advance shared by the mono and stereo steps.
    // Returns the new phase and writes the new blend.
    inline float advance (ShaperState* s, float levelInput, float& blendOut) noexcept
    {
        float level;
        envelopeProcess (s->envelope, &levelInput, &level);
        s->rms = level;

        const float blend = sineWeight (level);
        store (s->blend, blend);

        const float phase = advancePhase (phaseIncrement (s->lfoRate), load (s->lfoPhase));
        store (s->lfoPhase, phase);

        blendOut = blend;
        return phase;
    }

    inline float driveAt (const ShaperState* s, float phase) noexcept
    {
        return lfoDrive (lfoValue (phase), load (s->lfoDepth), load (s->baseDrive));
    }

    inline float mixOut (const ShaperState* s, float x, float wet) noexcept
    {
        return mixOut (x, wet, s->wetMix, s->outputGain);
    }
}

ShaperState* shaperCreate (ShaperState** state)
{
    auto* s = new ShaperState;
    *state = s;
    return s;
}

void shaperInit (ShaperState* s)
{
    s->wetMix = 1.0f;
    store (s->baseDrive, 5.0f);
    store (s->blend, 0.5f);
    s->rms = 0.0f;
    store (s->lfoPhase, 0.0f);
    s->lfoRate = 30.0f;
    store (s->lfoDepth, 4.0f);
    s->inputGain = 0.0f;
    s->outputGain = 0.0f;

    envelopeCreate (&s->envelope);
    envelopeInit (s->envelope);
}

void shaperDestroy (ShaperState* s)
{
    if (s == nullptr)
        return;

    envelopeDestroy (s->envelope);
    delete s;
}

int envelopeCreate (EnvelopeFollower** follower)
{
    *follower = new EnvelopeFollower;
    return 1;
}

void envelopeDestroy (EnvelopeFollower* follower)
{
    delete follower;
}

int envelopeInit (EnvelopeFollower* f)
{
    f->cutoffHz = 10.0f;

    // The rounding of w and d to float is deliberate: it fixes the coefficients
    // at 0x3f7fa012 / 0x3abfdc00. Carrying double through would give other values.
    const float w = (float) (twoPi * (double) f->cutoffHz / (double) shaperSampleRate);
    const float d = (float) (2.0 - std::cos ((double) w));
    const double s = std::sqrt ((double) (d * d) - 1.0);

    f->feedbackCoeff = (float) ((double) d - s);
    f->inputCoeff = (float) (1.0 - (double) f->feedbackCoeff);
    f->meanSquare = 0.0f;
    return 1;
}

int envelopeProcess (EnvelopeFollower* f, const float* input, float* level)
{
    *level = followerStep (*input, f->inputCoeff, f->feedbackCoeff, f->meanSquare);
    return 1;
}

float lfoValue (float phase)
{
    return std::sin ((float) ((double) phase * twoPi));
}

float sineShape (float a, float b) { return std::sin (a * b); }
float tanhShape (float a, float b) { return std::tanh (a * b); }

float shapeBlend (float drive, float x, float blend)
{
    return blendCurves (sineShape (drive, x), tanhShape (drive, x), blend);
}

void shaperWet (const ShaperState* s, float phase, float blend, const float* input, float* result)
{
    const float x = *input;
    *result = shapeBlend (driveAt (s, phase), x, blend);
}

void shaperProcessMono (ShaperState* s, const float* input, float* output)
{
    const float x = s->inputGain * *input;

    float blend;
    const float phase = advance (s, x, blend);

    float wet;
    shaperWet (s, phase, blend, &x, &wet);
    *output = mixOut (s, x, wet);
}

void shaperProcessStereo (ShaperState* s, const float* inputLeft, const float* inputRight,
                          float* outputLeft, float* outputRight)
{
    const float xL = s->inputGain * *inputLeft;
    const float xR = s->inputGain * *inputRight;

    float blend;
    const float phase = advance (s, (xL + xR) * 0.5f, blend);

    // One oscillator value and one drive serve both channels.
    const float drive = driveAt (s, phase);
    const float wetL = shapeBlend (drive, xL, blend);
    const float wetR = shapeBlend (drive, xR, blend);

    *outputLeft = mixOut (s, xL, wetL);
    *outputRight = mixOut (s, xR, wetR);
}

// The block functions.
//
// Per sample they do the arithmetic of the per-sample steps above, in the same
// order and grouping; what changes is the order in which the work of different
// samples is done, in five passes over the run:
//   1. the gained inputs, the follower's new input term and the oscillator's
//      increment, which depend on nothing but the sample itself;
//   2. in sample order, the two values carried from sample to sample, the
//      follower's mean square and the oscillator's phase, and the oscillator's
//      sine, which need nothing else, so the sines of neighbouring samples can
//      overlap;
//   3. the follower levels, the sine weights, the drives and the curve arguments;
//   4. the curve sines and tanhs, independent of one another;
//   5. the cross-fade and the mix.
// Passes 1, 3 and 5 are plain loops over arrays that the compiler turns into
// vector code; their operations are the same single-precision operations, so
// the results are the same bits.
//
// The follower's guard against a non-finite mean square (followerStep) is taken
// out of the running sum in pass 2: as long as every mean square of the run is
// finite it changes nothing, and that is checked after the pass. If one is not,
// the run's follower is done again with the guard, sample by sample, before
// anything uses it.
//
// The four fields the editor reads are stored sample by sample: lfoPhase in
// pass 2 as the phase is reached, baseDrive, lfoDepth and blend in pass 4.

namespace
{
    constexpr int maxRun = shaperMaxBlockLength;

    // Pass 2 for both block functions: the mean squares without the guard into
    // meanSquares, the oscillator's sines into sines; updates the phase (and
    // lfoPhase). Returns false if a mean square is not finite.
    bool runFollowerAndOscillator (ShaperState* s, const float* terms, const float* increments, int n,
                                   float* meanSquares, float* sines) noexcept
    {
        const float feedbackCoeff = s->envelope->feedbackCoeff;
        float meanSquare = s->envelope->meanSquare;
        float phase = load (s->lfoPhase);

        for (int i = 0; i < n; ++i)
        {
            meanSquare = followerSum (terms[i], feedbackCoeff, meanSquare);
            meanSquares[i] = meanSquare;

            phase = advancePhase (increments[i], phase);
            store (s->lfoPhase, phase);

            sines[i] = lfoValue (phase);
        }

        // Finite unless the exponent bits are all set: adding one to the
        // exponent field carries into the top bit only then.
        std::uint32_t carries = 0;
        for (int i = 0; i < n; ++i)
        {
            std::uint32_t bits;
            std::memcpy (&bits, meanSquares + i, sizeof bits);
            carries |= (bits & 0x7f800000u) + 0x00800000u;
        }
        return (carries & 0x80000000u) == 0;
    }

    // The follower of the run again, with the guard of followerStep. Returns the
    // mean square to carry on with.
    float guardedFollower (const ShaperState* s, const float* terms, int n, float* meanSquares) noexcept
    {
        const float feedbackCoeff = s->envelope->feedbackCoeff;
        float meanSquare = s->envelope->meanSquare;

        for (int i = 0; i < n; ++i)
        {
            const float next = followerSum (terms[i], feedbackCoeff, meanSquare);
            meanSquares[i] = next;
            meanSquare = guardMeanSquare (next);
        }
        return meanSquare;
    }

    // The record after the run: what the per-sample steps leave after sample n - 1.
    void finishRun (ShaperState* s, const ShaperBlockParameters& p, int n, float meanSquare, float lastMeanSquare) noexcept
    {
        s->envelope->meanSquare = meanSquare;
        s->rms = std::sqrt (lastMeanSquare);
        s->wetMix = p.wetMix[n - 1];
        s->lfoRate = p.lfoRate[n - 1];
        s->inputGain = p.inputGain[n - 1];
        s->outputGain = p.outputGain[n - 1];
    }

    struct alignas (16) MonoScratch
    {
        float x[maxRun], term[maxRun], increment[maxRun], meanSquare[maxRun], lfo[maxRun];
        float blend[maxRun], t[maxRun], sine[maxRun], tanh[maxRun];
    };

    struct alignas (16) StereoScratch
    {
        float xL[maxRun], xR[maxRun], term[maxRun], increment[maxRun], meanSquare[maxRun], lfo[maxRun];
        float blend[maxRun], tL[maxRun], tR[maxRun], sineL[maxRun], tanhL[maxRun], sineR[maxRun], tanhR[maxRun];
    };
}

void shaperProcessMonoBlock (ShaperState* s, const ShaperBlockParameters& p,
                             const float* input, float* output, int numSamples)
{
    const int n = numSamples;
    assert (n <= shaperMaxBlockLength);
    if (n <= 0)
        return;

    MonoScratch w;
    const float inputCoeff = s->envelope->inputCoeff;

    for (int i = 0; i < n; ++i)
    {
        const float x = p.inputGain[i] * input[i];
        w.x[i] = x;
        w.term[i] = followerTerm (x, inputCoeff);
        w.increment[i] = phaseIncrement (p.lfoRate[i]);
    }

    float meanSquare;
    if (runFollowerAndOscillator (s, w.term, w.increment, n, w.meanSquare, w.lfo))
        meanSquare = w.meanSquare[n - 1];
    else
        meanSquare = guardedFollower (s, w.term, n, w.meanSquare);

    for (int i = 0; i < n; ++i)
    {
        w.blend[i] = sineWeight (std::sqrt (w.meanSquare[i]));
        w.t[i] = lfoDrive (w.lfo[i], p.lfoDepth[i], p.baseDrive[i]) * w.x[i];
    }

    for (int i = 0; i < n; ++i)
    {
        store (s->baseDrive, p.baseDrive[i]);
        store (s->lfoDepth, p.lfoDepth[i]);
        store (s->blend, w.blend[i]);

        const float t = w.t[i];
        w.sine[i] = std::sin (t);
        w.tanh[i] = std::tanh (t);
    }

    for (int i = 0; i < n; ++i)
        output[i] = mixOut (w.x[i], blendCurves (w.sine[i], w.tanh[i], w.blend[i]), p.wetMix[i], p.outputGain[i]);

    finishRun (s, p, n, meanSquare, w.meanSquare[n - 1]);
}

void shaperProcessStereoBlock (ShaperState* s, const ShaperBlockParameters& p,
                               const float* inputLeft, const float* inputRight,
                               float* outputLeft, float* outputRight, int numSamples)
{
    const int n = numSamples;
    assert (n <= shaperMaxBlockLength);
    if (n <= 0)
        return;

    StereoScratch w;
    const float inputCoeff = s->envelope->inputCoeff;

    for (int i = 0; i < n; ++i)
    {
        const float gain = p.inputGain[i];
        const float l = gain * inputLeft[i];
        const float r = gain * inputRight[i];
        w.xL[i] = l;
        w.xR[i] = r;
        const float m = (l + r) * 0.5f;
        w.term[i] = followerTerm (m, inputCoeff);
        w.increment[i] = phaseIncrement (p.lfoRate[i]);
    }

    float meanSquare;
    if (runFollowerAndOscillator (s, w.term, w.increment, n, w.meanSquare, w.lfo))
        meanSquare = w.meanSquare[n - 1];
    else
        meanSquare = guardedFollower (s, w.term, n, w.meanSquare);

    // One drive serves both channels.
    for (int i = 0; i < n; ++i)
    {
        w.blend[i] = sineWeight (std::sqrt (w.meanSquare[i]));
        const float drive = lfoDrive (w.lfo[i], p.lfoDepth[i], p.baseDrive[i]);
        w.tL[i] = drive * w.xL[i];
        w.tR[i] = drive * w.xR[i];
    }

    for (int i = 0; i < n; ++i)
    {
        store (s->baseDrive, p.baseDrive[i]);
        store (s->lfoDepth, p.lfoDepth[i]);
        store (s->blend, w.blend[i]);

        const float tL = w.tL[i], tR = w.tR[i];
        w.sineL[i] = std::sin (tL);
        w.tanhL[i] = std::tanh (tL);
        w.sineR[i] = std::sin (tR);
        w.tanhR[i] = std::tanh (tR);
    }

    for (int i = 0; i < n; ++i)
    {
        const float g = w.blend[i], mix = p.wetMix[i], gain = p.outputGain[i];
        outputLeft[i] = mixOut (w.xL[i], blendCurves (w.sineL[i], w.tanhL[i], g), mix, gain);
        outputRight[i] = mixOut (w.xR[i], blendCurves (w.sineR[i], w.tanhR[i], g), mix, gain);
    }

    finishRun (s, p, n, meanSquare, w.meanSquare[n - 1]);
}
