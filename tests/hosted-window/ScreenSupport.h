// What a user does at the screen: look at it and move the mouse. Both go through
// the X server itself (XGetImage, XTest), so they reach the plug-in's own window,
// which lives in the module's copy of JUCE and not in the test's.
//
// The mouse helpers hand the server all their events at once and return when it
// has taken them. The server stamps each event with its own time as it takes it,
// and the window reads those stamps (a double-click is two presses within the
// framework's 400 ms), so what the window receives does not depend on how long
// the test's own loop takes. The window acts on the events when the message loop
// runs: wait for that with pumpUntil, never for a fixed time.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace screen
{
    // A picture of the given area of the screen (physical pixels).
    juce::Image grab (juce::Rectangle<int> area);

    // Saves a picture as PNG under <build>/artefacts and returns the file.
    juce::File save (const juce::Image& image, const juce::String& name);

    // Presses the left button at 'from', moves to 'to' in even steps, releases there.
    void drag (juce::Point<int> from, juce::Point<int> to, int steps);

    // Moves to 'at' and clicks twice, the two clicks back to back.
    void doubleClick (juce::Point<int> at);

    // Runs the message loop (host and plug-in) for a while.
    void pump (int milliseconds);

    // Runs the message loop until 'done' answers true, asking it between short
    // runs; false if it has not within the timeout. The timeout only bounds a
    // failure: a window that does what it should ends the wait as soon as it has.
    bool pumpUntil (const std::function<bool()>& done, int timeoutMilliseconds = 30000);
}
