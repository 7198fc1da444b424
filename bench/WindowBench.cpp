// What the open window costs: the editor repaints whole every 16 ms, so one
// full render (background and boxes, the pictures and knobs, the curve) at
// 62.5 frames a second is its steady load on the message thread.
//
// Renders the editor into an image repeatedly, with the DSP record moving
// between frames as it does while audio runs, and prints ms per frame and the
// share of one core. Every frame is also checked pixel for pixel against a
// reference render of the same state in which the pictures are drawn by plain
// juce::ImageComponents, resampled afresh as they were before the window kept
// them drawn.
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "PlainWindowRender.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
    void setFrameState (QuorvelAudioProcessor& p, int frame)
    {
        // What the audio thread leaves behind between two repaints.
        p.shaper->lfoPhase = (float) (frame % 97) / 97.0f;
        p.shaper->blend = 1.0f - 0.01f * (float) (frame % 50);
        p.shaper->lfoDepth = 6.0f;
        p.shaper->baseDrive = 5.0f;
    }

    // Like a window's back buffer, the frame's image is made once and drawn over again.
    void render (QuorvelAudioProcessorEditor& editor, juce::Image& frame)
    {
        juce::Graphics g (frame);
        editor.paintEntireComponent (g, true);
    }
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const int frames = argc > 1 ? std::max (10, std::atoi (argv[1])) : 300;
    // "profile" as a second argument skips the reference renders and checks, so
    // that a profiler sees the window's own drawing only.
    const bool check = ! (argc > 2 && std::strcmp (argv[2], "profile") == 0);

    QuorvelAudioProcessor processor;
    std::unique_ptr<QuorvelAudioProcessorEditor> editor (
        dynamic_cast<QuorvelAudioProcessorEditor*> (processor.createEditor()));

    std::printf ("window render, %d frames of %dx%d per measurement\n", frames, editor->getWidth(), editor->getHeight());

    // The framework's splash overlay covers the bottom strip of the first window
    // opened in a process for about four seconds, then removes itself: measure
    // the window with it, then as it stays (splash gone).
    juce::Component* splash = nullptr;
    for (auto* child : editor->getChildren())
        if (dynamic_cast<juce::Slider*> (child) == nullptr && dynamic_cast<juce::Label*> (child) == nullptr
            && dynamic_cast<juce::ImageComponent*> (child) == nullptr)
            splash = child;

    int mismatches = 0;
    for (const bool withSplash : { true, false })
    {
        if (splash == nullptr && withSplash)
            continue;
        if (splash != nullptr)
            splash->setVisible (withSplash);

        // The reference renders, made first, one per distinct state.
        std::vector<juce::Image> reference;
        for (int f = 0; check && f < frames; ++f)
        {
            setFrameState (processor, f);
            reference.push_back (renderPlainWindow (*editor, 1.0f, juce::Image::RGB));
        }

        std::vector<double> ms;
        int differing = 0;
        // An ordinary (not see-through) window's back buffer is RGB.
        juce::Image frame (juce::Image::RGB, editor->getWidth(), editor->getHeight(), true, juce::SoftwareImageType());
        for (int f = 0; f < frames; ++f)
        {
            setFrameState (processor, f);
            const auto start = std::chrono::steady_clock::now();
            render (*editor, frame);
            ms.push_back (std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count());
            if (check && ! samePixels (frame, reference[(size_t) f]))
                ++differing;
        }
        mismatches += differing;

        std::sort (ms.begin(), ms.end());
        const double median = ms[ms.size() / 2];
        double mean = 0.0;
        for (double v : ms)
            mean += v;
        mean /= (double) ms.size();

        std::printf ("%s\n", withSplash ? "with the framework's splash overlay (first seconds only):"
                                         : "steady state (splash gone):");
        std::printf ("  ms per frame: median %.3f, mean %.3f, fastest %.3f\n", median, mean, ms.front());
        std::printf ("  share of one core at 62.5 frames/s: %.1f %% (median), %.1f %% (mean)\n",
                     median * 62.5 / 10.0, mean * 62.5 / 10.0);
        if (check)
            std::printf ("  frames differing from the reference render: %d\n", differing);
    }

    return mismatches == 0 ? 0 : 1;
}
