// One thread runs processBlock as a host's audio thread does while this (the
// message) thread refreshes and paints the editor, turns its knobs and restores
// states. Built with ThreadSanitizer by tools/stages/30-tsan.sh: any data race
// between the audio path and the window is reported and fails the run.
//
// The work is a fixed count, not a time: however slow the machine (and
// ThreadSanitizer makes painting very slow), every run makes the same number
// of frames, knob turns and state restores, and the audio thread finishes at
// least one block during each frame, so the two always overlap.
#include "PluginEditor.h"
#include "PluginProcessor.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
#include <thread>

namespace
{
    constexpr int framesToPaint = 200;  // each one refresh tick and one full paint
    constexpr int restoreEvery = 2;     // a state restore every other frame
}

int main()
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    auto processor = std::make_unique<QuorvelAudioProcessor>();
    std::unique_ptr<QuorvelAudioProcessorEditor> editor (
        dynamic_cast<QuorvelAudioProcessorEditor*> (processor->createEditor()));
    if (editor == nullptr)
        return 2;

    juce::MemoryBlock quietState, loudState;
    processor->getStateInformation (quietState);
    *processor->modDepthParam = 15.0f;
    *processor->intensityParam = 40.0f;
    processor->getStateInformation (loudState);

    std::atomic<bool> running { true };
    std::atomic<long> blocks { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        long n = 0;
        while (running.load())
        {
            for (int i = 0; i < 256; ++i, ++n)
            {
                const float v = 0.8f * std::sin (0.02f * (float) n);
                buffer.setSample (0, i, v);
                buffer.setSample (1, i, -v);
            }
            processor->processBlock (buffer, midi);
            ++blocks;
        }
    });

    juce::Image frame (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
    int frames = 0, knobTurns = 0, restores = 0;

    for (; frames < framesToPaint; ++frames)
    {
        const long blocksBefore = blocks.load();

        editor->timerCallback();
        {
            juce::Graphics g (frame);
            editor->paintEntireComponent (g, true);
        }

        // What a user and a host do meanwhile: turn knobs, restore a state.
        editor->modRateSlider.setValue (1.0 + (frames % 50), juce::sendNotificationSync);
        editor->inGainSlider.setValue (-(double) (frames % 24), juce::sendNotificationSync);
        editor->mixSlider.setValue ((frames % 11) / 10.0, juce::sendNotificationSync);
        knobTurns += 3;

        if (frames % restoreEvery == 0)
        {
            const auto& state = (frames / restoreEvery) % 2 == 0 ? loudState : quietState;
            processor->setStateInformation (state.getData(), (int) state.getSize());
            ++restores;
        }

        // Keep the audio thread in step: no frame ends before a block has
        // finished since it began.
        while (blocks.load() == blocksBefore)
            std::this_thread::yield();
    }

    running = false;
    audio.join();
    editor.reset();

    std::printf ("%d refresh-and-paint frames, %d knob turns and %d state restores while %ld blocks were processed\n",
                 frames, knobTurns, restores, blocks.load());
    return frames == framesToPaint && blocks.load() >= frames ? 0 : 1;
}
