/*
 * Finds the bundle under test, scans it with JUCE's VST3PluginFormat, and builds instances,
 * parameter lookups and saved component state on top of that scan. load calls describe, so every
 * instance comes from a fresh scan of the module. Each failure is recorded as a non-fatal test
 * failure and gives back an empty description, null or an empty string, so the calling test
 * chooses whether to stop.
 */
#include "HostSupport.h"

#include <gtest/gtest.h>

namespace host
{
    juce::File bundle()
    {
        const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("QUORVEL_VST3", {});
        // An unset or empty variable both fall back to the path compiled in as
        // QUORVEL_DEFAULT_VST3.
        return juce::File (fromEnvironment.isNotEmpty() ? fromEnvironment : juce::String (QUORVEL_DEFAULT_VST3));
    }

    namespace
    {
        // What the host opens: the bundle itself, except on Windows, where
        // JUCE's VST3 hosting wants the DLL inside the bundle.
        juce::File hostedModule()
        {
            const auto file = bundle();
           #if defined(_WIN32)
            // Only a bundle directory is redirected; a path that already names a file is passed on
            // unchanged.
            if (file.isDirectory())
                return file.getChildFile ("Contents").getChildFile ("x86_64-win").getChildFile (file.getFileName());
           #endif
            return file;
        }
    }

    juce::PluginDescription describe()
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, hostedModule().getFullPathName());

        // Zero results and several results both fail here, and the empty description then makes
        // load fail as well instead of picking one.
        if (found.size() != 1)
        {
            ADD_FAILURE() << "expected one plug-in in " << bundle().getFullPathName() << ", found " << found.size();
            return {};
        }
        return *found[0];
    }

    std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate, int blockSize)
    {
        juce::VST3PluginFormat format;
        juce::String error;
        // The error text is filled by JUCE only when creation fails, and is reported with the
        // bundle path below.
        auto instance = format.createInstanceFromDescription (describe(), sampleRate, blockSize, error);

        if (instance == nullptr)
            ADD_FAILURE() << "could not load " << bundle().getFullPathName() << ": " << error;

        return instance;
    }

    juce::AudioProcessorParameter* parameter (juce::AudioPluginInstance& plugin, const juce::String& name)
    {
        // Names are compared as cut to 256 characters, and the first match wins if two parameters
        // share a name.
        for (auto* p : plugin.getParameters())
            if (p->getName (256) == name)
                return p;

        ADD_FAILURE() << "no parameter named " << name;
        return nullptr;
    }

    std::string componentState (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock saved;
        plugin.getStateInformation (saved);
        // The host's state is expected as JUCE's XML-in-binary form; anything else parses to null
        // and is reported as missing component state.
        const auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
        if (xml == nullptr || xml->getChildByName ("IComponent") == nullptr)
        {
            ADD_FAILURE() << "the host's state holds no component state";
            return {};
        }

        juce::MemoryBlock component;
        // A failed decode is recorded but does not stop the function, so whatever bytes were
        // decoded are still returned.
        EXPECT_TRUE (component.fromBase64Encoding (xml->getChildByName ("IComponent")->getAllSubText()));
        return std::string ((const char*) component.getData(), component.getSize());
    }
}
