// Creates, drives and destroys processors; run under valgrind by CTest so that
// anything a processor leaves behind is reported as a leak.
#include "PluginProcessor.h"

#include <memory>

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;

    for (int round = 0; round < 3; ++round)
    {
        std::unique_ptr<juce::AudioProcessor> a (createPluginFilter());
        std::unique_ptr<juce::AudioProcessor> b (createPluginFilter());

        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        for (int block = 0; block < 8; ++block)
        {
            for (int i = 0; i < 256; ++i)
                buffer.setSample (0, i, 0.25f), buffer.setSample (1, i, -0.25f);
            a->processBlock (buffer, midi);
            b->processBlock (buffer, midi);
        }

        juce::MemoryBlock state;
        a->getStateInformation (state);
        b->setStateInformation (state.getData(), (int) state.getSize());
    }
    return 0;
}
