// One of the pictures beneath the window's labels and knobs. The editor draws
// these pictures, with the background and the value boxes, into one image that
// it keeps between repaints (see QuorvelAudioProcessorEditor::paint); in a
// paint pass that used it, the picture component itself draws nothing.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class BackdropPicture : public juce::ImageComponent
{
public:
    void paint (juce::Graphics& g) override
    {
        if (! drawnByParent)
            juce::ImageComponent::paint (g);
    }

    // Set by the editor for the rest of a paint pass in which its kept backdrop
    // already holds this picture.
    bool drawnByParent = false;
};
