#include "ShaperCore.h"

#include <cmath>
#include <new>

namespace
{
    constexpr double twoPi = 6.283185307179586;

    // The audio thread is the only writer of the atomic fields; the editor only
    // needs each value whole, so relaxed ordering is all that is required.
    inline float load (const std::atomic<float>& f) noexcept   { return f.load (std::memory_order_relaxed); }
    inline void store (std::atomic<float>& f, float v) noexcept { f.store (v, std::memory_order_relaxed); }

    // Follower step, sine weight and oscillator advance shared by the mono and stereo steps.
    // Returns the new phase and writes the new blend.
    inline float advance (ShaperState* s, float levelInput, float& blendOut) noexcept
    {
        float level;
        envelopeProcess (s->envelope, &levelInput, &level);
        s->rms = level;

        const float blend = 1.0f - level * 2.0f;
        store (s->blend, blend);

        // Division by the rate, not multiplication by its reciprocal.
        float phase = s->lfoRate / shaperSampleRate + load (s->lfoPhase);
        if (phase > 1.0f)
            phase -= 1.0f;
        store (s->lfoPhase, phase);

        blendOut = blend;
        return phase;
    }

    inline float driveAt (const ShaperState* s, float phase) noexcept
    {
        return lfoValue (phase) * load (s->lfoDepth) + load (s->baseDrive);
    }

    inline float mixOut (const ShaperState* s, float x, float wet) noexcept
    {
        return ((1.0f - s->wetMix) * x + wet * s->wetMix) * s->outputGain;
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
    const float x = *input;
    const float meanSquare = (x * f->inputCoeff) * x + f->feedbackCoeff * f->meanSquare;

    *level = std::sqrt (meanSquare);

    // One non-finite input (or a square that overflows) would otherwise poison the
    // filter state for good and leave the plug-in putting out NaN. That sample's
    // level stays what it is; from the next sample on the follower starts afresh.
    f->meanSquare = std::isfinite (meanSquare) ? meanSquare : 0.0f;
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
    return sineShape (drive, x) * blend + tanhShape (drive, x) * (1.0f - blend);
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
