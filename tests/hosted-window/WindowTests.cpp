// The plug-in's window opened from the loaded bundle by the JUCE host, on a
// virtual X display: the view, a knob turned with the mouse, the host told,
// repeated opening and closing, two instances' windows side by side, and the
// curve moving while audio runs.
#include "HostSupport.h"
#include "../support/LoadedModules.h"
#include "ScreenSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

namespace
{
    // The window's fixed geometry, in the window's own coordinates.
    const juce::Rectangle<int> plotArea { 420, 28, 457, 241 };
    const juce::Rectangle<int> intensityKnob { 442, 312, 46, 46 };
    const juce::Point<int> intensityKnobCentre = intensityKnob.getCentre();
    const juce::Point<int> inGainKnobCentre { 742 + 23, 312 + 23 };

    struct ShownEditor
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor;

        explicit ShownEditor (juce::AudioPluginInstance& plugin, juce::Point<int> topLeft = { 40, 30 })
            : editor (plugin.createEditorIfNeeded())
        {
            if (editor == nullptr)
                return;
            editor->setTopLeftPosition (topLeft);
            editor->addToDesktop (0);
            editor->setVisible (true);
        }

        juce::Rectangle<int> screenArea() const { return editor->getScreenBounds(); }
        juce::Point<int> toScreen (juce::Point<int> local) const { return editor->getScreenPosition() + local; }

        // Runs the message loop until the plug-in's window is on the screen, drawn.
        bool waitUntilDrawn() const;
    };

    struct ChangeCounter : juce::AudioProcessorParameter::Listener
    {
        std::atomic<int> changes { 0 };
        void parameterValueChanged (int, float) override { ++changes; }
        void parameterGestureChanged (int, bool) override {}
    };

    int countPixels (const juce::Image& image, juce::Rectangle<int> area, const std::function<bool (juce::Colour)>& counts)
    {
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (counts (pixels.getPixelColour (x, y)))
                    ++count;
        return count;
    }

    int countAccentPixels (const juce::Image& image)
    {
        return countPixels (image, image.getBounds(), [] (juce::Colour c)
        {
            return c.getRed() > 180 && c.getGreen() < 110 && c.getBlue() < 90;
        });
    }

    // The window's title picture, captions, read-outs, knob arcs and curve are
    // in the accent red: a window with this many such pixels on the screen is
    // drawn (one that draws nothing has none).
    const int accentPixelsOfADrawnWindow = 2000;

    bool ShownEditor::waitUntilDrawn() const
    {
        return screen::pumpUntil ([this] { return countAccentPixels (screen::grab (screenArea())) > accentPixelsOfADrawnWindow; });
    }

    // The framework's splash (JUCE_DISPLAY_SPLASH_SCREEN) in a picture of the
    // window: its logo, drawn in the window's bottom-right 369 x 189 pixels, has
    // a ring in #8dc63f, a green the window itself does not use.
    bool showsSplash (const juce::Image& window)
    {
        const auto corner = window.getBounds().removeFromBottom (189).removeFromRight (369);
        return countPixels (window, corner, [] (juce::Colour c)
        {
            return std::abs (c.getRed() - 0x8d) < 12 && std::abs (c.getGreen() - 0xc6) < 12 && std::abs (c.getBlue() - 0x3f) < 12;
        }) > 50;
    }

    // Where two pictures of the same size differ: how many pixels, and the
    // rectangle around them.
    struct Difference
    {
        int pixels = 0;
        juce::Rectangle<int> area;
    };

    Difference difference (const juce::Image& a, const juce::Image& b)
    {
        const juce::Image::BitmapData pixelsOfA (a, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData pixelsOfB (b, juce::Image::BitmapData::readOnly);
        Difference d;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (pixelsOfA.getPixelColour (x, y) != pixelsOfB.getPixelColour (x, y))
                {
                    ++d.pixels;
                    d.area = d.area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                              : d.area.getUnion ({ x, y, 1, 1 });
                }
        return d;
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
    ASSERT_TRUE (shown.waitUntilDrawn()) << "the window never appeared";

    auto* intensity = host::parameter (*plugin, "Intensity");
    ASSERT_NE (intensity, nullptr);
    const float before = intensity->getValue();

    ChangeCounter counter;
    intensity->addListener (&counter);
    const auto knobOnScreen = intensityKnob + shown.editor->getScreenPosition();
    const auto knobBefore = screen::grab (knobOnScreen);

    // Drag the intensity knob upwards in the plug-in's own window, and wait until
    // the host has a new value and the window shows the knob turned.
    screen::drag (shown.toScreen (intensityKnobCentre), shown.toScreen (intensityKnobCentre.translated (0, -60)), 20);
    screen::pumpUntil ([&]
    {
        return intensity->getValue() != before && difference (knobBefore, screen::grab (knobOnScreen)).pixels > 0;
    });

    intensity->removeListener (&counter);
    EXPECT_GT (counter.changes.load(), 0);
    EXPECT_GT (intensity->getValue(), before);

    const auto shot = screen::grab (shown.screenArea());
    const auto file = screen::save (shot, "window.png");
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_GT (countAccentPixels (shot), accentPixelsOfADrawnWindow);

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
    ASSERT_TRUE (shown.waitUntilDrawn()) << "the window never appeared";

    // A click alone leaves a knob where it is: only the double-click moves it.
    screen::doubleClick (shown.toScreen (inGainKnobCentre));
    screen::pumpUntil ([&] { return inGain->getValue() != 0.25f; });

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
        ASSERT_TRUE (shown.waitUntilDrawn()) << "opening " << i;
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

    // The framework draws its splash over the first window a loaded module opens,
    // in the same pass as the window itself, and over any window opened less
    // than 2 s (by its millisecond counter) after that; then it fades it out,
    // changing pixels outside the plot. So the window is opened until it is drawn,
    // closed, and opened again 2 s later, without the splash.
    {
        ShownEditor withSplash (*plugin);
        ASSERT_NE (withSplash.editor, nullptr);
        ASSERT_TRUE (withSplash.waitUntilDrawn()) << "the window never appeared";
    }
    const auto splashDrawnBy = juce::Time::getMillisecondCounter();
    screen::pumpUntil ([&] { return juce::Time::getMillisecondCounter() - splashDrawnBy >= 2000; });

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
    const bool drawn = shown.waitUntilDrawn();
    const auto first = screen::grab (shown.screenArea());

    // However fast the machine, the curve has moved once enough pixels have changed.
    juce::Image second;
    screen::pumpUntil ([&]
    {
        second = screen::grab (shown.screenArea());
        return difference (first, second).pixels > 50;
    });

    running = false;
    audio.join();

    screen::save (first, "curve-a.png");
    screen::save (second, "curve-b.png");

    ASSERT_TRUE (drawn) << "the window never appeared";
    EXPECT_FALSE (showsSplash (first));

    const auto changed = difference (first, second);
    EXPECT_GT (changed.pixels, 50);
    // The curve's segments are 3 px thick, so they may reach a pixel or two past the area.
    EXPECT_TRUE (plotArea.expanded (2).contains (changed.area))
        << "changed pixels span " << changed.area.toString() << ", plot area " << plotArea.toString();
}

// Two instances' windows in one host, which hands both views the same run loop:
// closing one leaves the other serviced, so it still follows its parameters.
TEST (Window, ClosingOneInstancesWindowLeavesAnothersWorking)
{
    auto first = host::load();
    auto second = host::load();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    first->prepareToPlay (44100.0, 512);
    second->prepareToPlay (44100.0, 512);

    auto closing = std::make_unique<ShownEditor> (*first);
    ASSERT_NE (closing->editor, nullptr);
    ASSERT_TRUE (closing->waitUntilDrawn()) << "the first window never appeared";

    // To the right of the first: each window's pixels are its own.
    ShownEditor staying (*second, { 40 + 916 + 20, 30 });
    ASSERT_NE (staying.editor, nullptr);
    ASSERT_FALSE (staying.screenArea().intersects (closing->screenArea()));
    ASSERT_TRUE (staying.waitUntilDrawn()) << "the second window never appeared";
    const auto knobOnScreen = intensityKnob + staying.editor->getScreenPosition();

    closing.reset();

    auto* intensity = host::parameter (*second, "Intensity");
    ASSERT_NE (intensity, nullptr);
    const auto knobBefore = screen::grab (knobOnScreen);
    intensity->setValueNotifyingHost (intensity->getValue() < 0.5f ? 0.9f : 0.1f);

    EXPECT_TRUE (screen::pumpUntil ([&] { return difference (knobBefore, screen::grab (knobOnScreen)).pixels > 0; }))
        << "the second window did not show the new intensity once the first was closed";

    first->releaseResources();
    second->releaseResources();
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
                ASSERT_TRUE (shown.waitUntilDrawn()) << "cycle " << cycle;
            }
            plugin->releaseResources();
        }
        screen::pump (20);
        juce::DeletedAtShutdown::deleteAll();
        ASSERT_FALSE (isModuleLoaded (moduleName)) << "the module stayed mapped after cycle " << cycle;
    }
}
