// Loading the built Quorvel bundle through JUCE's own VST3 hosting, as a host would.
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <string>

namespace host
{
    // The bundle under test: $QUORVEL_VST3 if set, else the one this build made.
    juce::File bundle();

    // What a host's scan of the bundle reports.
    juce::PluginDescription describe();

    // A new instance of the plug-in, not yet prepared.
    std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate = 44100.0, int blockSize = 512);

    // The hosted parameter whose VST3 identifier string is paramId, or null.
    juce::AudioProcessorParameter* parameter (juce::AudioPluginInstance& plugin, const juce::String& name);

    // The component's own state (our blob, then the framework's trailer) inside
    // the state the host saves.
    std::string componentState (juce::AudioPluginInstance& plugin);
}
