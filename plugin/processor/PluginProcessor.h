// The plug-in's audio processor: buses, the six parameters and their smoothers,
// block processing and saved state. The sound itself is the DSP core in
// ShaperCore.h; this class only wires the framework to it.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "FiniteParameter.h"
#include "ShaperCore.h"

#include <algorithm>
#include <cstddef>

// One of the processor's six parameter smoothers: the framework's linear
// SmoothedValue, plus a way to take the values of a whole run of samples from
// several smoothers at once, which block processing uses.
//
// takeValues gives exactly what one getNextValue per sample and smoother would
// give, and leaves every smoother exactly as those calls would: the same float
// additions of the ramp's step, the ramp's last step landing on the target,
// the target once no ramp runs. It only does them without the per-sample tests
// of getNextValue. The ramp's step is private to the base class, so
// setTargetValue keeps its own copy, computed from the same values in the same
// way the moment a ramp starts.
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

class QuorvelAudioProcessor : public juce::AudioProcessor
{
public:
    QuorvelAudioProcessor();
    ~QuorvelAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;

    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Owned by this processor; never null after construction. The editor reads
    // blend, lfoPhase, lfoDepth and baseDrive from it.
    ShaperState* shaper = nullptr;

    // Owned by the framework base once registered. A value that is not finite
    // never gets into them (FiniteParameter.h).
    FiniteParameter* intensityParam = nullptr;
    FiniteParameter* mixParam = nullptr;
    FiniteParameter* modRateParam = nullptr;
    FiniteParameter* modDepthParam = nullptr;
    FiniteParameter* inGainParam = nullptr;
    FiniteParameter* outGainParam = nullptr;

private:
    using Smoother = ParameterSmoother;

    Smoother smoothedIntensity;
    Smoother smoothedMix;
    Smoother smoothedModRate;
    Smoother smoothedModDepth;
    Smoother smoothedInGain;
    Smoother smoothedOutGain;

    FiniteParameter* addSmoothedParameter (const juce::String& id, const juce::String& name,
                                           float start, float end, float defaultValue,
                                           const juce::String& label, bool decibelText,
                                           Smoother& smoother);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuorvelAudioProcessor)
};
