// What a user does at the screen: look at it and move the mouse. Both go through
// the X server itself (XGetImage, XTest), so they reach the plug-in's own window,
// which lives in the module's copy of JUCE and not in the test's.
#pragma once

#include <juce_graphics/juce_graphics.h>

namespace screen
{
    // A picture of the given area of the screen (physical pixels).
    juce::Image grab (juce::Rectangle<int> area);

    // Saves a picture as PNG under <build>/artefacts and returns the file.
    juce::File save (const juce::Image& image, const juce::String& name);

    // Presses the left button at 'from', drags in small steps to 'to', releases.
    void drag (juce::Point<int> from, juce::Point<int> to, int steps, int millisecondsPerStep);

    // Two clicks in quick succession.
    void doubleClick (juce::Point<int> at);

    // Runs the message loop (host and plug-in) for a while.
    void pump (int milliseconds);
}
