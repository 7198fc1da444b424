/*
 * Runs the effect through the shaper core. The constructor creates the core and registers six
 * parameters, each with a smoother that ramps over 2205 samples. processBlock sets each smoother's
 * target from its parameter. It then processes the block in place, in runs of at most
 * shaperMaxBlockLength samples, each with per-sample values of all six parameters. The core handle
 * is destroyed with the processor.
 */
#include "PluginProcessor.h"

#include "GainText.h"
#include "PluginEditor.h"

namespace
{
    // Ramps run 0.05 s at the core's fixed 44.1 kHz: 2205 samples at any host rate.
    constexpr double smoothingRate = 44100.0;
    constexpr double smoothingSeconds = 0.05;

    // Top of both gain ranges: +6 dB as a linear factor, taken in double and rounded to float.
    const float maxGain = (float) juce::Decibels::decibelsToGain (6.0);
}

QuorvelAudioProcessor::QuorvelAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    shaperCreate (&shaper);
    shaperInit (shaper);

    // The order of these calls fixes the parameters' indices; each smoother starts at the default,
    // so no ramp runs in the first block.
    intensityParam = addSmoothedParameter ("intensity", "Intensity", 1.0f, 50.0f, 5.0f, {}, false, smoothedIntensity);
    mixParam = addSmoothedParameter ("mix", "Mix", 0.0f, 1.0f, 1.0f, "%", false, smoothedMix);
    modRateParam = addSmoothedParameter ("modRate", "Mod Rate", 0.1f, 300.0f, 3.0f, "Hz", false, smoothedModRate);
    modDepthParam = addSmoothedParameter ("modDepth", "Mod Depth", 0.0f, 20.0f, 0.0f, {}, false, smoothedModDepth);
    // Gains are linear factors from 0 to maxGain with default 1 (0 dB); their text is decibels, so
    // a gain of 0 shows as "-INF".
    inGainParam = addSmoothedParameter ("inGain", "In Gain", 0.0f, maxGain, 1.0f, "dB", true, smoothedInGain);
    outGainParam = addSmoothedParameter ("outGain", "Out Gain", 0.0f, maxGain, 1.0f, "dB", true, smoothedOutGain);
}

QuorvelAudioProcessor::~QuorvelAudioProcessor()
{
    shaperDestroy (shaper);
}

FiniteParameter* QuorvelAudioProcessor::addSmoothedParameter (const juce::String& id, const juce::String& name,
                                                             float start, float end, float defaultValue,
                                                             const juce::String& label, bool decibelText,
                                                             Smoother& smoother)
{
    auto attributes = juce::AudioParameterFloatAttributes()
                          .withLabel (label)
                          .withCategory (juce::AudioProcessorParameter::genericParameter);

    if (decibelText)
        attributes = attributes.withStringFromValueFunction (gainToDecibelText);

    // A continuous linear range (interval 0, skew 1), as FiniteParameter's default value text
    // requires; addParameter takes ownership, so the returned pointer lives as long as the
    // processor.
    auto* parameter = new FiniteParameter (juce::ParameterID { id },
                                           name,
                                           juce::NormalisableRange<float> (start, end, 0.0f, 1.0f, false),
                                           defaultValue,
                                           attributes);
    addParameter (parameter);

    // The ramp length comes from the fixed rate, not the host's; the smoother then starts at the
    // parameter's value with no ramp running.
    smoother.reset (smoothingRate, smoothingSeconds);
    smoother.setCurrentAndTargetValue (parameter->get());
    return parameter;
}

const juce::String QuorvelAudioProcessor::getName() const { return JucePlugin_Name; }

// Nothing here depends on the host's rate or block size: ramps count fixed samples and long blocks
// are cut into runs.
void QuorvelAudioProcessor::prepareToPlay (double, int) {}
void QuorvelAudioProcessor::releaseResources() {}

void QuorvelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const int numSamples = buffer.getNumSamples();
    const int ins = getTotalNumInputChannels();
    const int outs = getTotalNumOutputChannels();

    for (int channel = ins; channel < outs; ++channel)
        buffer.clear (channel, 0, numSamples);

    // Targets are set even in a block with no input, though a ramp only advances when values are
    // taken below; a new target starts a fresh 2205-sample ramp from the current value.
    smoothedIntensity.setTargetValue (intensityParam->get());
    smoothedMix.setTargetValue (mixParam->get());
    smoothedModRate.setTargetValue (modRateParam->get());
    smoothedModDepth.setTargetValue (modDepthParam->get());
    smoothedInGain.setTargetValue (inGainParam->get());
    smoothedOutGain.setTargetValue (outGainParam->get());

    if (ins <= 0)
        return;

    // Asking for a write pointer marks each input channel as no longer clear before the core
    // writes into it.
    for (int channel = 0; channel < ins; ++channel)
        buffer.getWritePointer (channel);

    float* left = buffer.getWritePointer (0);
    // Only mono and stereo layouts are accepted, so a second channel is channel 1; a single
    // channel goes to the mono call.
    float* right = ins >= 2 ? buffer.getWritePointer (ins - 1) : nullptr;

    // The block goes to the core in runs of at most shaperMaxBlockLength samples,
    // each with its six per-sample parameter values (on the stack: nothing is
    // allocated here). The smoothers hand out a run's values at once; each value
    // is the one getNextValue would have given for that sample.
    ShaperBlockParameters values;
    Smoother* const smoothers[] = { &smoothedIntensity, &smoothedMix, &smoothedModRate,
                                    &smoothedModDepth, &smoothedInGain, &smoothedOutGain };
    float* const valueArrays[] = { values.baseDrive, values.wetMix, values.lfoRate,
                                   values.lfoDepth, values.inputGain, values.outputGain };

    // Were the maximum 256, a 600-sample block would go as runs of 256, 256 and 88; a 0-sample
    // block runs none.
    for (int start = 0; start < numSamples; start += shaperMaxBlockLength)
    {
        const int length = juce::jmin (shaperMaxBlockLength, numSamples - start);
        // Each run advances the smoothers by exactly its length, so ramps stay in step with the
        // audio across runs and blocks.
        Smoother::takeValues (smoothers, valueArrays, length);

        if (right != nullptr)
            shaperProcessStereoBlock (shaper, values, left + start, right + start, left + start, right + start, length);
        else
            shaperProcessMonoBlock (shaper, values, left + start, left + start, length);
    }
}

double QuorvelAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool QuorvelAudioProcessor::acceptsMidi() const { return false; }
bool QuorvelAudioProcessor::producesMidi() const { return false; }
bool QuorvelAudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* QuorvelAudioProcessor::createEditor() { return new QuorvelAudioProcessorEditor (*this); }
bool QuorvelAudioProcessor::hasEditor() const { return true; }

int QuorvelAudioProcessor::getNumPrograms() { return 1; }
int QuorvelAudioProcessor::getCurrentProgram() { return 0; }
void QuorvelAudioProcessor::setCurrentProgram (int) {}
const juce::String QuorvelAudioProcessor::getProgramName (int) { return {}; }
void QuorvelAudioProcessor::changeProgramName (int, const juce::String&) {}

bool QuorvelAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();

    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    // Only mono to mono or stereo to stereo is accepted; stereo in with mono out, for example, is
    // refused.
    return layouts.getMainInputChannelSet() == output;
}

// JUCE's plug-in wrapper calls this factory for each new instance and owns the processor it
// returns.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QuorvelAudioProcessor();
}
