// The plug-in's audio processor: buses, the six parameters and their smoothers,
// block processing and saved state. The sound itself is the DSP core in
// ShaperCore.h; this class only wires the framework to it.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "FiniteParameter.h"
#include "ParameterSmoother.h"
#include "ShaperCore.h"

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
