// A plain model of the shaper's per-sample formulas and of the framework's
// linear smoother, written out step by step for the tests. It shares no code
// with the plug-in: the core and the processor are compared against it bit
// for bit. Built, like everything here, with -ffp-contract=off.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace reference
{
    inline float fromBits (std::uint32_t bits)
    {
        float f;
        std::memcpy (&f, &bits, sizeof f);
        return f;
    }

    inline std::uint32_t toBits (float f)
    {
        std::uint32_t bits;
        std::memcpy (&bits, &f, sizeof bits);
        return bits;
    }

    // The follower's coefficients for 10 Hz at 44.1 kHz, as bit patterns.
    inline const float feedbackCoeff = fromBits (0x3f7fa012u);
    inline const float inputCoeff = fromBits (0x3abfdc00u);

    struct Shaper
    {
        // parameter copies, written by the caller before every sample
        float wetMix = 1.0f, baseDrive = 5.0f, lfoRate = 30.0f, lfoDepth = 4.0f;
        float inputGain = 0.0f, outputGain = 0.0f;
        // state
        float meanSquare = 0.0f, rms = 0.0f, blend = 0.5f, lfoPhase = 0.0f;

        float follow (float x)
        {
            float ms = x * inputCoeff;
            ms = ms * x;
            const float decay = feedbackCoeff * meanSquare;
            ms = ms + decay;
            const float level = std::sqrt (ms);
            meanSquare = std::isfinite (ms) ? ms : 0.0f;
            return level;
        }

        void stepCommon (float levelInput)
        {
            rms = follow (levelInput);
            blend = 1.0f - rms * 2.0f;
            const float increment = lfoRate / 44100.0f;
            lfoPhase = increment + lfoPhase;
            if (lfoPhase > 1.0f)
                lfoPhase = lfoPhase - 1.0f;
            // A phase that came out NaN or infinite starts again from 0, and
            // this sample already uses the 0.
            if (std::isnan (lfoPhase) || std::isinf (lfoPhase))
                lfoPhase = 0.0f;
        }

        float drive() const
        {
            const double angle = (double) lfoPhase * 6.283185307179586;
            const float lfo = sinf ((float) angle);
            const float swing = lfo * lfoDepth;
            return swing + baseDrive;
        }

        float wet (float drive, float x) const
        {
            const float t = drive * x;
            const float sineTerm = sinf (t) * blend;
            const float tanhTerm = tanhf (t) * (1.0f - blend);
            return sineTerm + tanhTerm;
        }

        float out (float x, float wetValue) const
        {
            const float dry = (1.0f - wetMix) * x;
            const float wetPart = wetValue * wetMix;
            return (dry + wetPart) * outputGain;
        }

        float mono (float u)
        {
            const float x = inputGain * u;
            stepCommon (x);
            return out (x, wet (drive(), x));
        }

        void stereo (float uL, float uR, float& yL, float& yR)
        {
            const float xL = inputGain * uL;
            const float xR = inputGain * uR;
            stepCommon ((xL + xR) * 0.5f);
            const float d = drive();
            yL = out (xL, wet (d, xL));
            yR = out (xR, wet (d, xR));
        }
    };

    // The framework's linear smoother as block processing drives it: the target
    // is set once per block, the value taken once per sample.
    struct Smoother
    {
        static constexpr int rampLength = 2205;

        float current, target;
        int countdown = 0;
        float step = 0.0f;

        explicit Smoother (float initial) : current (initial), target (initial) {}

        void setTarget (float value)
        {
            if (value == target)
                return;
            target = value;
            countdown = rampLength;
            step = (target - current) / (float) rampLength;
        }

        float next()
        {
            if (countdown <= 0)
                return target;
            --countdown;
            if (countdown > 0)
                current += step;
            else
                current = target;
            return current;
        }
    };
}
