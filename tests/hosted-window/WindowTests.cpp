// The plug-in's window opened from the loaded bundle by the JUCE host, on a
// virtual X display: the view, a knob turned with the mouse, the host told,
// repeated opening and closing, and the curve moving while audio runs.
#include "HostSupport.h"
#include "../support/LoadedModules.h"
#include "ScreenSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
    // The window's fixed geometry, in the window's own coordinates.
    const juce::Rectangle<int> plotArea { 420, 28, 457, 241 };
    const juce::Point<int> intensityKnobCentre { 442 + 23, 312 + 23 };
    const juce::Point<int> inGainKnobCentre { 742 + 23, 312 + 23 };

    struct ShownEditor
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor;

        explicit ShownEditor (juce::AudioPluginInstance& plugin)
            : editor (plugin.createEditorIfNeeded())
        {
            if (editor == nullptr)
                return;
            editor->setTopLeftPosition (40, 30);
            editor->addToDesktop (0);
            editor->setVisible (true);
        }

        juce::Rectangle<int> screenArea() const { return editor->getScreenBounds(); }
        juce::Point<int> toScreen (juce::Point<int> local) const { return editor->getScreenPosition() + local; }
    };

    struct ChangeCounter : juce::AudioProcessorParameter::Listener
    {
        std::atomic<int> changes { 0 };
        void parameterValueChanged (int, float) override { ++changes; }
        void parameterGestureChanged (int, bool) override {}
    };

    int countAccentPixels (const juce::Image& image)
    {
        int count = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                if (c.getRed() > 180 && c.getGreen() < 110 && c.getBlue() < 90)
                    ++count;
            }
        return count;
    }
}

TEST (Window, OpensAtItsFixedSizeAndAKnobDragReachesTheHost)
{
    auto plugin = host::load();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (44100.0, 512);

    EXPECT_TRUE (plugin->hasEditor());

    ShownEditor shown (*plugin);
    ASSERT_NE (shown.editor, nullptr);
    EXPECT_EQ (shown.editor->getWidth(), 916);
    EXPECT_EQ (shown.editor->getHeight(), 532);
    screen::pump (1500);

    auto* intensity = host::parameter (*plugin, "Intensity");
    ASSERT_NE (intensity, nullptr);
    const float before = intensity->getValue();

    ChangeCounter counter;
    intensity->addListener (&counter);

    // Drag the intensity knob upwards in the plug-in's own window.
    screen::drag (shown.toScreen (intensityKnobCentre), shown.toScreen (intensityKnobCentre.translated (0, -60)), 20, 20);
    screen::pump (300);

    intensity->removeListener (&counter);
    EXPECT_GT (counter.changes.load(), 0);
    EXPECT_GT (intensity->getValue(), before);

    const auto shot = screen::grab (shown.screenArea());
    const auto file = screen::save (shot, "window.png");
    EXPECT_TRUE (file.existsAsFile());
    // Captions, read-outs, knob arcs and the curve are drawn in the accent colour.
    EXPECT_GT (countAccentPixels (shot), 2000);

    shown.editor.reset();
    plugin->releaseResources();
}

TEST (Window, DoubleClickReturnsAGainKnobToZeroDecibels)
{
    auto plugin = host::load();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (44100.0, 512);

    auto* inGain = host::parameter (*plugin, "In Gain");
    ASSERT_NE (inGain, nullptr);
    inGain->setValueNotifyingHost (0.25f);

    ShownEditor shown (*plugin);
    ASSERT_NE (shown.editor, nullptr);
    screen::pump (1500);

    screen::doubleClick (shown.toScreen (inGainKnobCentre));
    screen::pump (300);

    // 0 dB is a factor of 1: its place in the range 0 .. 10^0.3.
    const float topOfRange = (float) std::pow (10.0, 6.0 * 0.05);
    EXPECT_NEAR (inGain->getValue(), 1.0f / topOfRange, 1.0e-6f);
    EXPECT_EQ (inGain->getText (inGain->getValue(), 128), "0.0");
}

TEST (Window, ClosesAndReopensTenTimes)
{
    auto plugin = host::load();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (44100.0, 512);

    for (int i = 0; i < 10; ++i)
    {
        ShownEditor shown (*plugin);
        ASSERT_NE (shown.editor, nullptr) << "opening " << i;
        EXPECT_EQ (shown.editor->getWidth(), 916);
        EXPECT_EQ (shown.editor->getHeight(), 532);
        screen::pump (150);
        EXPECT_EQ (plugin->getActiveEditor(), shown.editor.get());
    }

    EXPECT_EQ (plugin->getActiveEditor(), nullptr);
}

TEST (Window, TheCurveMovesWhileAudioRunsAndNothingElseDoes)
{
    auto plugin = host::load();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (44100.0, 512);

    // Sweep the drive well away from the base so the oscillator visibly moves the curve.
    host::parameter (*plugin, "Mod Depth")->setValueNotifyingHost (0.5f);

    std::atomic<bool> running { true };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        int n = 0;
        while (running)
        {
            for (int i = 0; i < 512; ++i, ++n)
            {
                const float v = 0.3f * std::sin (0.05f * (float) n);
                buffer.setSample (0, i, v);
                buffer.setSample (1, i, v);
            }
            plugin->processBlock (buffer, midi);
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
    });

    ShownEditor shown (*plugin);
    ASSERT_NE (shown.editor, nullptr);

    // Wait for the framework's splash overlay to fade out (it is animated too).
    screen::pump (5000);
    const auto first = screen::grab (shown.screenArea());
    screen::pump (120);
    const auto second = screen::grab (shown.screenArea());

    running = false;
    audio.join();

    screen::save (first, "curve-a.png");
    screen::save (second, "curve-b.png");

    juce::Rectangle<int> changed;
    int differing = 0;
    for (int y = 0; y < first.getHeight(); ++y)
        for (int x = 0; x < first.getWidth(); ++x)
            if (first.getPixelAt (x, y) != second.getPixelAt (x, y))
            {
                ++differing;
                changed = changed.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                            : changed.getUnion ({ x, y, 1, 1 });
            }

    EXPECT_GT (differing, 50);
    // The curve's segments are 3 px thick, so they may reach a pixel or two past the area.
    EXPECT_TRUE (plotArea.expanded (2).contains (changed))
        << "changed pixels span " << changed.toString() << ", plot area " << plotArea.toString();
}

// The module loaded, its window opened (so its fonts and pictures are made and
// drawn), closed and the module unloaded, twenty times in one process. JUCE's
// VST3 hosting keeps opened modules until its own shutdown step, which is run
// here to unload the module each time.
TEST (Window, ModuleWithItsWindowLoadsAndUnloadsTwentyTimes)
{
    const auto moduleName = host::bundle().getFileNameWithoutExtension() + ".so";

    for (int cycle = 0; cycle < 20; ++cycle)
    {
        {
            auto plugin = host::load();
            ASSERT_NE (plugin, nullptr) << "cycle " << cycle;
            plugin->prepareToPlay (44100.0, 512);
            {
                ShownEditor shown (*plugin);
                ASSERT_NE (shown.editor, nullptr) << "cycle " << cycle;
                screen::pump (120);
            }
            plugin->releaseResources();
        }
        screen::pump (20);
        juce::DeletedAtShutdown::deleteAll();
        ASSERT_FALSE (isModuleLoaded (moduleName)) << "the module stayed mapped after cycle " << cycle;
    }
}
