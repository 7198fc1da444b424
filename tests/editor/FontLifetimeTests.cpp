// The fonts across module loads and unloads. A module built from the plug-in's
// shared code (FontProbe.cpp) makes the fonts and draws with them, JUCE shuts
// down inside it, and the module is unloaded, twenty times in one process.
// CTest runs this under valgrind as well (editor_font_lifetime_valgrind).
//
// Made as global objects during static initialisation, the fonts crashed this
// module on load: creating a typeface parses the font configuration with JUCE's
// XML reader, whose own statics were not yet constructed.
#include <juce_core/juce_core.h>

#include "../support/LoadedModules.h"

#include <gtest/gtest.h>


namespace
{
    bool isLoaded (const juce::File& library)
    {
        return isModuleLoaded (library.getFileName());
    }
}

TEST (FontLifetime, AModuleThatUsedTheFontsLoadsAndUnloadsTwentyTimes)
{
    const juce::File probe (QUORVEL_FONT_PROBE);
    int firstCount = -1;

    for (int cycle = 0; cycle < 20; ++cycle)
    {
        juce::DynamicLibrary module;
        ASSERT_TRUE (module.open (probe.getFullPathName())) << "cycle " << cycle;
        auto* draw = reinterpret_cast<int (*)()> (module.getFunction ("quorvelDrawWithFonts"));
        ASSERT_NE (draw, nullptr);

        // Twice per load, like two plug-in instances one after the other: the
        // second draws with fonts that outlived JUCE's shutdown in between.
        const int first = draw();
        const int second = draw();
        EXPECT_GT (first, 400) << "cycle " << cycle << ": the text did not draw";
        EXPECT_EQ (second, first) << "cycle " << cycle;

        if (firstCount < 0)
            firstCount = first;
        EXPECT_EQ (first, firstCount) << "cycle " << cycle << " drew differently";

        module.close();
        ASSERT_FALSE (isLoaded (probe)) << "the module stayed mapped after cycle " << cycle;
    }
}
