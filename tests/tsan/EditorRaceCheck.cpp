// One thread runs processBlock as a host's audio thread does while this (the
// message) thread refreshes and paints the editor, turns its knobs and restores
// states. Built with ThreadSanitizer by tools/stages/30-tsan.sh: any data race
// between the audio path and the window is reported and fails the run.
#include "PluginEditor.h"
#include "PluginProcessor.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
#include <thread>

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
    const auto start = juce::Time::getMillisecondCounter();
    int frames = 0;

    while (juce::Time::getMillisecondCounter() - start < 2000)
    {
        editor->timerCallback();
        {
            juce::Graphics g (frame);
            editor->paintEntireComponent (g, true);
        }

        // What a user and a host do meanwhile: turn knobs, restore a state.
        editor->modRateSlider.setValue (1.0 + (frames % 50), juce::sendNotificationSync);
        editor->inGainSlider.setValue (-(double) (frames % 24), juce::sendNotificationSync);
        if (frames % 10 == 0)
        {
            const auto& state = (frames / 10) % 2 == 0 ? loudState : quietState;
            processor->setStateInformation (state.getData(), (int) state.getSize());
        }
        ++frames;
    }

    running = false;
    audio.join();
    editor.reset();

    std::printf ("painted %d frames while %ld blocks were processed\n", frames, blocks.load());
    return frames > 0 && blocks.load() > 0 ? 0 : 1;
}
