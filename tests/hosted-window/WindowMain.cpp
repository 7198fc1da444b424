// Main for the tests that open the plug-in's window inside the JUCE host under
// a (virtual) X display. X must be told about threads before anything opens a
// connection, and a stray X error (a window already gone) must not end the run.
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <X11/Xlib.h>

namespace
{
    int tolerateXErrors (Display*, XErrorEvent*) { return 0; }
}

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    XInitThreads();
    XSetErrorHandler (tolerateXErrors);

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return RUN_ALL_TESTS();
}
