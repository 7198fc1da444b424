// The module loaded and unloaded again and again in one host process, as hosts
// do when they scan, open and close projects. Each cycle really unmaps the
// module, so its static initialisation and termination run every time. CTest
// also runs these cases under valgrind (host_module_lifetime_valgrind in
// tests/editor/CMakeLists.txt), which turns a leak or a use after free at
// unload into a failure.
//
// The window's fonts are made on first use by the window, so until the module
// has a window these cycles do not make them; the fonts' own load and unload
// cycles run in tests/editor/FontLifetimeTests.cpp, in a module built from the
// same shared code.
#include "HostSupport.h"
#include "../support/LoadedModules.h"

#include <gtest/gtest.h>


namespace
{
    constexpr int cycles = 20;

    // Whether the plug-in's shared object is mapped into this process.
    bool moduleIsLoaded()
    {
        return isModuleLoaded (host::bundle().getFileNameWithoutExtension() + ".so");
    }

    // JUCE's VST3 hosting keeps every module it opened in a cache that lives
    // until the host's shutdown, which is when it calls ModuleExit and closes
    // the library. Running that shutdown step now unloads the module.
    void unloadModules()
    {
        juce::DeletedAtShutdown::deleteAll();
    }

    void processOneBlock (juce::AudioPluginInstance& plugin)
    {
        plugin.prepareToPlay (44100.0, 256);
        juce::AudioBuffer<float> buffer (2, 256);
        for (int i = 0; i < 256; ++i)
            buffer.setSample (0, i, 0.5f), buffer.setSample (1, i, -0.5f);
        juce::MidiBuffer midi;
        plugin.processBlock (buffer, midi);
        plugin.releaseResources();
    }
}

TEST (ModuleLifetime, ScanAndUnloadTwentyTimes)
{
    for (int cycle = 0; cycle < cycles; ++cycle)
    {
        EXPECT_EQ (host::describe().name, "Quorvel") << "cycle " << cycle;
        EXPECT_TRUE (moduleIsLoaded()) << "cycle " << cycle;
        unloadModules();
        ASSERT_FALSE (moduleIsLoaded()) << "the module stayed mapped after cycle " << cycle;
    }
}

TEST (ModuleLifetime, CreateProcessAndUnloadTwentyTimes)
{
    for (int cycle = 0; cycle < cycles; ++cycle)
    {
        {
            auto plugin = host::load();
            ASSERT_NE (plugin, nullptr) << "cycle " << cycle;
            processOneBlock (*plugin);
        }
        unloadModules();
        ASSERT_FALSE (moduleIsLoaded()) << "the module stayed mapped after cycle " << cycle;
    }
}
