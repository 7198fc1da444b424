// A plain model of the processor's block processing built from the reference
// shaper and smoother: six parameter values, set between blocks; at the start of
// each block every smoother gets its parameter as target; per sample the six
// smoothed values are copied into the shaper and one mono or stereo step runs.
// Like the plug-in, a block runs with denormals flushed to zero.
#pragma once

#include "ReferenceShaper.h"

#include <cmath>

#if defined(__SSE__) || defined(__x86_64__)
 #include <xmmintrin.h>
#endif

namespace reference
{
    // Parameter order everywhere: intensity, mix, modRate, modDepth, inGain, outGain.
    enum Param { intensity, mix, modRate, modDepth, inGain, outGain, numParams };

    struct Range
    {
        float start, end, defaultValue;
    };

    // +6 dB as a linear factor: 10^(6 * 0.05) in double, rounded to float.
    inline const float topGain = (float) std::pow (10.0, 6.0 * 0.05);

    inline const Range ranges[numParams] = {
        { 1.0f, 50.0f, 5.0f },
        { 0.0f, 1.0f, 1.0f },
        { 0.1f, 300.0f, 3.0f },
        { 0.0f, 20.0f, 0.0f },
        { 0.0f, topGain, 1.0f },
        { 0.0f, topGain, 1.0f },
    };

    // What a linear float parameter stores for a host's normalised position:
    // start + (end - start) * position in float, then clamped into the range.
    inline float fromNormalised (Param p, float position)
    {
        const auto& r = ranges[p];
        position = position < 0.0f ? 0.0f : (position > 1.0f ? 1.0f : position);
        const float span = r.end - r.start;
        const float v = r.start + span * position;
        return v <= r.start ? r.start : (v >= r.end ? r.end : v);
    }

    // Flush-to-zero and denormals-are-zero for a scope, as the plug-in's block has.
    struct FlushDenormals
    {
#if defined(__SSE__) || defined(__x86_64__)
        unsigned int saved = _mm_getcsr();
        FlushDenormals() { _mm_setcsr (saved | 0x8040u); }
        ~FlushDenormals() { _mm_setcsr (saved); }
#endif
    };

    struct Processor
    {
        Shaper shaper;
        Smoother smoothers[numParams] = { Smoother (5.0f), Smoother (1.0f), Smoother (3.0f),
                                          Smoother (0.0f), Smoother (1.0f), Smoother (1.0f) };
        float values[numParams] = { 5.0f, 1.0f, 3.0f, 0.0f, 1.0f, 1.0f };

        void set (Param p, float value) { values[p] = value; }

        // right == nullptr runs the mono step on left.
        void processBlock (float* left, float* right, int numSamples)
        {
            FlushDenormals ftz;

            for (int k = 0; k < numParams; ++k)
                smoothers[k].setTarget (values[k]);

            for (int i = 0; i < numSamples; ++i)
            {
                shaper.baseDrive = smoothers[intensity].next();
                shaper.wetMix = smoothers[mix].next();
                shaper.lfoRate = smoothers[modRate].next();
                shaper.lfoDepth = smoothers[modDepth].next();
                shaper.inputGain = smoothers[inGain].next();
                shaper.outputGain = smoothers[outGain].next();

                if (right != nullptr)
                    shaper.stereo (left[i], right[i], left[i], right[i]);
                else
                    left[i] = shaper.mono (left[i]);
            }
        }
    };
}
