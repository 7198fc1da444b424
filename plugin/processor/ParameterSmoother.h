// ParameterSmoother: one of the processor's six parameter smoothers.
//
// Why it exists: block processing takes the values of a whole run of samples
// from all six smoothers at once, and juce::SmoothedValue only hands them out
// one getNextValue at a time, each with its own per-sample tests. This is the
// framework's linear SmoothedValue plus takeValues, which reads and updates the
// base class's protected state (target, currentValue, countdown) directly; so it
// depends on how JUCE 7.0.5's SmoothedValue keeps that state.
//
// takeValues gives exactly what one getNextValue per sample and smoother would
// give, and leaves every smoother exactly as those calls would: the same float
// additions of the ramp's step, the ramp's last step landing on the target,
// the target once no ramp runs. The ramp's step is private to the base class,
// so setTargetValue keeps its own copy, computed from the same values in the
// same way the moment a ramp starts.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cstddef>

class ParameterSmoother : public juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>
{
public:
    using Base = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;
    using Base::Base;

    // The base class's setTargetValue (a new target starts a ramp, the present
    // one is ignored), keeping the step of a ramp it starts.
    void setTargetValue (float newValue) noexcept
    {
        const float previousTarget = this->target;
        Base::setTargetValue (newValue);

        if (newValue != previousTarget && this->countdown > 0)
            rampStep = (this->target - this->currentValue) / (float) this->countdown;
    }

    // The next numSamples values of each of the N smoothers into
    // outputs[k][0 .. numSamples - 1]. numSamples may be 0.
    template <size_t N>
    static void takeValues (ParameterSmoother* const (&smoothers)[N], float* const (&outputs)[N], int numSamples) noexcept
    {
        // The lanes run in locals. A lane without a ramp holds its target and
        // adds -0, which leaves every float (-0 and NaN included) as it is.
        float current[N], step[N], target[N];
        int countdown[N];

        for (size_t k = 0; k < N; ++k)
        {
            const ParameterSmoother& s = *smoothers[k];
            const bool ramping = s.countdown > 0;
            target[k] = s.target;
            current[k] = ramping ? s.currentValue : s.target;
            step[k] = ramping ? s.rampStep : -0.0f;
            countdown[k] = ramping ? s.countdown : 0;
        }

        bool anyRamp = false;
        for (size_t k = 0; k < N; ++k)
            anyRamp = anyRamp || countdown[k] > 0;

        if (! anyRamp)
        {
            // The usual case while nothing moves: every value is the target.
            for (size_t k = 0; k < N; ++k)
                std::fill (outputs[k], outputs[k] + std::max (numSamples, 0), target[k]);
            return;
        }

        for (int i = 0; i < numSamples;)
        {
            // Plain additions until the first ramp reaches its last step.
            int run = numSamples - i;
            for (size_t k = 0; k < N; ++k)
                if (countdown[k] > 0)
                    run = std::min (run, countdown[k] - 1);

            for (int end = i + run; i < end; ++i)
                for (size_t k = 0; k < N; ++k)
                {
                    current[k] += step[k];
                    outputs[k][i] = current[k];
                }

            for (size_t k = 0; k < N; ++k)
                if (countdown[k] > 0)
                    countdown[k] -= run;

            if (i == numSamples)
                break;

            // Sample i is the last step of at least one ramp: that lane lands
            // on its target and rests there; the others go on as before.
            for (size_t k = 0; k < N; ++k)
            {
                if (countdown[k] == 1)
                {
                    current[k] = target[k];
                    step[k] = -0.0f;
                }
                else
                {
                    current[k] += step[k];
                }

                if (countdown[k] > 0)
                    --countdown[k];

                outputs[k][i] = current[k];
            }
            ++i;
        }

        for (size_t k = 0; k < N; ++k)
        {
            ParameterSmoother& s = *smoothers[k];
            if (s.countdown > 0)
            {
                s.currentValue = current[k];
                s.countdown = countdown[k];
            }
        }
    }

private:
    float rampStep = 0.0f;
};
