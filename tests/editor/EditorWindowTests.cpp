// The editor called directly, without a display: layout, stacking, the refresh
// and the knob handlers. Rendering goes through createComponentSnapshot.
#include "PluginEditor.h"
#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <algorithm>
#include <memory>

namespace
{
    using Control = QuorvelAudioProcessorEditor::Control;

    struct Counter : juce::AudioProcessorParameter::Listener
    {
        int changes = 0;
        void parameterValueChanged (int, float) override { ++changes; }
        void parameterGestureChanged (int, bool) override {}
    };

    struct EditorWindow : ::testing::Test
    {
        std::unique_ptr<QuorvelAudioProcessor> processor = std::make_unique<QuorvelAudioProcessor>();

        std::unique_ptr<QuorvelAudioProcessorEditor> openEditor()
        {
            auto* created = processor->createEditor();
            auto* editor = dynamic_cast<QuorvelAudioProcessorEditor*> (created);
            EXPECT_NE (editor, nullptr);
            return std::unique_ptr<QuorvelAudioProcessorEditor> (editor);
        }

        juce::AudioParameterFloat* params (int i)
        {
            juce::AudioParameterFloat* all[] = { processor->intensityParam, processor->mixParam, processor->modRateParam,
                                                 processor->modDepthParam, processor->inGainParam, processor->outGainParam };
            return all[i];
        }
    };

    struct Row
    {
        juce::Slider QuorvelAudioProcessorEditor::* knob;
        juce::Label QuorvelAudioProcessorEditor::* caption;
        juce::Label QuorvelAudioProcessorEditor::* value;
        juce::Rectangle<int> knobBounds, captionBounds, valueBounds;
        const char* captionText;
        double minimum, maximum, halfTravel;
        const char* defaultReadout;
    };

    const Row rows[] = {
        { &QuorvelAudioProcessorEditor::intensitySlider, &QuorvelAudioProcessorEditor::intensityLabel, &QuorvelAudioProcessorEditor::intensityValueLabel,
          { 442, 312, 46, 46 }, { 342, 348, 246, 46 }, { 402, 312, 246, 46 }, "INTENSITY", 1.0, 50.0, 6.0, "5.0" },
        { &QuorvelAudioProcessorEditor::mixSlider, &QuorvelAudioProcessorEditor::mixLabel, &QuorvelAudioProcessorEditor::mixValueLabel,
          { 588, 312, 46, 46 }, { 488, 348, 246, 46 }, { 548, 312, 246, 46 }, "MIX", 0.0, 1.0, 0.5, "100%" },
        { &QuorvelAudioProcessorEditor::modRateSlider, &QuorvelAudioProcessorEditor::modRateLabel, &QuorvelAudioProcessorEditor::modRateValueLabel,
          { 439, 422, 46, 46 }, { 339, 458, 246, 46 }, { 407, 422, 246, 46 }, "MOD RATE", 0.1, 300.0, 30.0, "3.0Hz" },
        { &QuorvelAudioProcessorEditor::modDepthSlider, &QuorvelAudioProcessorEditor::modDepthLabel, &QuorvelAudioProcessorEditor::modDepthValueLabel,
          { 588, 422, 46, 46 }, { 488, 458, 246, 46 }, { 548, 422, 246, 46 }, "MOD DEPTH", 0.0, 20.0, 10.0, "0.0" },
        { &QuorvelAudioProcessorEditor::inGainSlider, &QuorvelAudioProcessorEditor::inGainLabel, &QuorvelAudioProcessorEditor::inGainValueLabel,
          { 742, 312, 46, 46 }, { 642, 348, 246, 46 }, { 710, 312, 246, 46 }, "IN GAIN", -100.0, 6.0, -12.0, "0.0dB" },
        { &QuorvelAudioProcessorEditor::outGainSlider, &QuorvelAudioProcessorEditor::outGainLabel, &QuorvelAudioProcessorEditor::outGainValueLabel,
          { 742, 422, 46, 46 }, { 642, 458, 246, 46 }, { 710, 422, 246, 46 }, "OUT GAIN", -100.0, 6.0, -12.0, "0.0dB" },
    };
}

TEST_F (EditorWindow, EachOpeningMakesAnEditorThatSharesNothingWithAnother)
{
    EXPECT_TRUE (processor->hasEditor());
    auto a = openEditor();
    a.reset();
    auto b = openEditor();
    auto c = openEditor();
    ASSERT_TRUE (b != nullptr && c != nullptr);

    // A component has one parent, so a knob or label shared between windows
    // would sit in the last one only; each knob draws with its own window's
    // look and feel.
    for (auto* e : { b.get(), c.get() })
    {
        for (const auto& r : rows)
        {
            SCOPED_TRACE (r.captionText);
            EXPECT_EQ (((*e).*r.knob).getParentComponent(), e);
            EXPECT_EQ (((*e).*r.caption).getParentComponent(), e);
            EXPECT_EQ (((*e).*r.value).getParentComponent(), e);
            EXPECT_EQ (&((*e).*r.knob).getLookAndFeel(), &e->sliderLookAndFeel);
        }
    }
    EXPECT_NE (&b->sliderLookAndFeel, &c->sliderLookAndFeel);

    // A knob turned in one window writes that window's read-out only; the
    // other shows the new value at its own next tick.
    b->modRateSlider.setValue (120.0, juce::sendNotificationSync);
    EXPECT_EQ (b->modRateValueLabel.getText(), "120.0Hz");
    EXPECT_EQ (c->modRateValueLabel.getText(), "3.0Hz");
    EXPECT_EQ (c->modRateSlider.getValue(), 3.0);
    c->timerCallback();
    EXPECT_EQ (c->modRateValueLabel.getText(), "120.0Hz");

    // Closing one leaves the other whole.
    b.reset();
    c->inGainSlider.setValue (-6.0, juce::sendNotificationSync);
    EXPECT_EQ (c->inGainValueLabel.getText(), "-6.0dB");
    EXPECT_EQ (&c->inGainSlider.getLookAndFeel(), &c->sliderLookAndFeel);
    EXPECT_TRUE (c->createComponentSnapshot (c->getLocalBounds()).isValid());
}

TEST_F (EditorWindow, FixedSizeAndTheLayoutTable)
{
    auto e = openEditor();
    EXPECT_EQ (e->getWidth(), 916);
    EXPECT_EQ (e->getHeight(), 532);
    EXPECT_FALSE (e->isResizable());

    EXPECT_EQ (e->labelImage.getBounds(), juce::Rectangle<int> (25, 34, 349, 471));
    EXPECT_EQ (e->graphImage.getBounds(), juce::Rectangle<int> (420, 28, 457, 241));
    EXPECT_EQ (e->plasticWrapImage.getBounds(), juce::Rectangle<int> (0, 0, 916, 532));

    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.captionText);
        auto& knob = (*e).*r.knob;
        auto& caption = (*e).*r.caption;
        auto& value = (*e).*r.value;

        EXPECT_EQ (knob.getBounds(), r.knobBounds);
        EXPECT_EQ (caption.getBounds(), r.captionBounds);
        EXPECT_EQ (value.getBounds(), r.valueBounds);
        EXPECT_EQ (caption.getText(), r.captionText);
        EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
        EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);
        EXPECT_EQ (knob.getMinimum(), r.minimum);
        EXPECT_EQ (knob.getMaximum(), r.maximum);
        EXPECT_EQ (knob.getInterval(), 0.0);
        EXPECT_NEAR (knob.proportionOfLengthToValue (0.5), r.halfTravel, 1.0e-9);
        EXPECT_EQ (&knob.getLookAndFeel(), &e->sliderLookAndFeel);
        EXPECT_EQ (caption.findColour (juce::Label::textColourId), juce::Colour (0xFFFF401Eu));
        EXPECT_EQ (value.findColour (juce::Label::textColourId), juce::Colour (0xFFFF401Eu));
        EXPECT_EQ (caption.getJustificationType(), juce::Justification::centred);
        EXPECT_EQ (value.getJustificationType(), juce::Justification::centred);

        // Captions in Lato Black Italic at 14 points, values in Lato Black at
        // 15. A point height becomes a font height by dividing it by the face's
        // ascent, 1610 of its 2000 units (FreeType's ascender over ascender
        // minus descender, in float).
        const float ascent = 1610.0f / 2000.0f;
        EXPECT_EQ (caption.getFont().getTypefaceName(), "Lato");
        EXPECT_EQ (caption.getFont().getTypefaceStyle(), "Black Italic");
        EXPECT_EQ (caption.getFont().getHeight(), 14.0f / ascent);
        EXPECT_EQ (value.getFont().getTypefaceName(), "Lato");
        EXPECT_EQ (value.getFont().getTypefaceStyle(), "Black");
        EXPECT_EQ (value.getFont().getHeight(), 15.0f / ascent);
    }

    // The two gain read-outs reach 40 px past the window's right edge.
    EXPECT_EQ (e->inGainValueLabel.getRight(), 956);
    EXPECT_EQ (e->outGainValueLabel.getRight(), 956);

    const auto before = e->intensitySlider.getBounds();
    e->resized();
    EXPECT_EQ (e->intensitySlider.getBounds(), before);
}

TEST_F (EditorWindow, GainKnobsReturnToZeroDecibelsOnDoubleClick)
{
    auto e = openEditor();
    for (auto* knob : { &e->inGainSlider, &e->outGainSlider })
    {
        EXPECT_TRUE (knob->isDoubleClickReturnEnabled());
        EXPECT_EQ (knob->getDoubleClickReturnValue(), 0.0);
    }
    for (auto* knob : { &e->intensitySlider, &e->mixSlider, &e->modRateSlider, &e->modDepthSlider })
        EXPECT_FALSE (knob->isDoubleClickReturnEnabled());
}

TEST_F (EditorWindow, ChildrenStackInTheOrderTheyWereAdded)
{
    auto e = openEditor();
    std::vector<juce::Component*> expected { &e->labelImage, &e->graphImage, &e->plasticWrapImage };
    for (const auto& r : rows)
    {
        expected.push_back (&((*e).*r.caption));
        expected.push_back (&((*e).*r.value));
        expected.push_back (&((*e).*r.knob));
    }

    std::vector<juce::Component*> actual;
    for (auto* child : e->getChildren())
        if (child != nullptr && dynamic_cast<juce::Slider*> (child) == nullptr
            && dynamic_cast<juce::Label*> (child) == nullptr && dynamic_cast<juce::ImageComponent*> (child) == nullptr)
            continue;  // the framework's splash overlay
        else
            actual.push_back (child);

    EXPECT_EQ (actual, expected);

    // Every knob takes presses over its whole area, above the labels that overlap it.
    e->setVisible (true);
    for (const auto& r : rows)
    {
        auto& knob = (*e).*r.knob;
        for (auto corner : { knob.getBounds().getTopLeft(), knob.getBounds().getBottomRight() - juce::Point<int> (1, 1),
                             knob.getBounds().getCentre() })
        {
            // The framework's splash overlay may lie over the last knob's corner;
            // none of our labels or pictures may.
            auto* hit = e->getComponentAt (corner);
            const bool ours = std::find (expected.begin(), expected.end(), hit) != expected.end();
            if (ours)
                EXPECT_EQ (hit, &knob) << r.captionText;
            else
                EXPECT_EQ (&r, &rows[5]) << r.captionText << " is covered by something else";
        }
    }
}

TEST_F (EditorWindow, FirstFrameShowsTheDefaults)
{
    auto e = openEditor();
    for (const auto& r : rows)
        EXPECT_EQ (((*e).*r.value).getText(), r.defaultReadout) << r.captionText;

    EXPECT_EQ (e->intensitySlider.getValue(), 5.0);
    EXPECT_EQ (e->mixSlider.getValue(), 1.0);
    EXPECT_EQ (e->modRateSlider.getValue(), 3.0);
    EXPECT_EQ (e->modDepthSlider.getValue(), 0.0);
    EXPECT_EQ (e->inGainSlider.getValue(), 0.0);
    EXPECT_EQ (e->outGainSlider.getValue(), 0.0);
    EXPECT_FALSE (e->refreshAll);
    EXPECT_TRUE (e->isTimerRunning());
    EXPECT_EQ (e->getTimerInterval(), 16);
}

TEST (Readout, TextTable)
{
    struct Case
    {
        Control control;
        double value;
        const char* text;
    };
    const Case cases[] = {
        { Control::intensity, 5.0, "5.0" },
        { Control::intensity, 2.96, "3.0" },
        { Control::intensity, 50.0, "50.0" },
        { Control::mix, 1.0, "100%" },
        { Control::mix, 0.5, "50%" },
        { Control::mix, 0.0, "0%" },
        { Control::mix, (double) 0.58f, "57%" },
        { Control::mix, (double) 0.29f, "28%" },
        { Control::mix, 0.999999, "99%" },
        { Control::modRate, 3.0, "3.0Hz" },
        { Control::modRate, (double) 0.1f, "0.1Hz" },
        { Control::modRate, 300.0, "300.0Hz" },
        { Control::modDepth, 0.0, "0.0" },
        { Control::modDepth, 12.34, "12.3" },
        { Control::inGain, 0.0, "0.0dB" },
        { Control::inGain, -12.0, "-12.0dB" },
        { Control::inGain, -99.0, "-99.0dB" },
        { Control::inGain, -99.5, "-INF dB" },
        { Control::inGain, -100.0, "-INF dB" },
        { Control::outGain, -0.04, "-0.0dB" },
        { Control::outGain, 6.0, "6.0dB" },
        { Control::outGain, -99.04, "-INF dB" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (QuorvelAudioProcessorEditor::readoutText (c.control, c.value), c.text)
            << (int) c.control << " " << c.value;
}

TEST (Readout, DefinedForEveryDouble)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const double huge = std::numeric_limits<double>::max();

    // Not finite: the control's lowest text, the text of its knob's minimum.
    const struct
    {
        Control control;
        const char* lowest;
    } lowest[] = {
        { Control::intensity, "1.0" }, { Control::mix, "0%" }, { Control::modRate, "0.1Hz" },
        { Control::modDepth, "0.0" }, { Control::inGain, "-INF dB" }, { Control::outGain, "-INF dB" },
    };
    for (const auto& c : lowest)
        for (double v : { nan, -nan, inf, -inf })
            EXPECT_EQ (QuorvelAudioProcessorEditor::readoutText (c.control, v), c.lowest) << (int) c.control << " " << v;

    // Mix percentages beyond an int stop at its limits; those inside are
    // written as they are.
    const struct
    {
        double value;
        const char* text;
    } mix[] = {
        { 21474836.0, "2147483600%" },
        { 21474837.0, "2147483647%" },
        { 1.0e30, "2147483647%" },
        { huge, "2147483647%" },
        { -21474836.0, "-2147483600%" },
        { -21474837.0, "-2147483648%" },
        { -huge, "-2147483648%" },
    };
    for (const auto& c : mix)
        EXPECT_EQ (QuorvelAudioProcessorEditor::readoutText (Control::mix, c.value), c.text) << c.value;

    // The one-decimal texts write every digit of a huge value.
    EXPECT_EQ (QuorvelAudioProcessorEditor::readoutText (Control::intensity, 1.0e20), "100000000000000000000.0");
    EXPECT_EQ (QuorvelAudioProcessorEditor::readoutText (Control::outGain, -1.0e20), "-INF dB");
}

TEST_F (EditorWindow, AParameterFedNaNShowsTheTextsOfTheValueItKept)
{
    *processor->intensityParam = 17.0f;
    *processor->mixParam = 0.25f;
    *processor->modRateParam = 44.0f;
    *processor->modDepthParam = 3.0f;
    *processor->inGainParam = 0.5f;
    *processor->outGainParam = 1.5f;
    const char* const texts[] = { "17.0", "25%", "44.0Hz", "3.0", "-6.0dB", "3.5dB" };

    auto e = openEditor();
    for (int i = 0; i < 6; ++i)
        ASSERT_EQ (((*e).*rows[i].value).getText(), texts[i]);

    // The VST3 client hands a host's value on like this, through the base class.
    for (int i = 0; i < 6; ++i)
    {
        juce::AudioProcessorParameter& hosted = *params (i);
        hosted.setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());
        hosted.setValue (std::numeric_limits<float>::quiet_NaN());
    }

    // Every read-out rebuilt: the texts of the values the parameters kept.
    e->refreshAll = true;
    e->timerCallback();
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ (((*e).*rows[i].value).getText(), texts[i]) << rows[i].captionText;
        EXPECT_TRUE (std::isfinite (((*e).*rows[i].knob).getValue())) << rows[i].captionText;
    }
}

TEST_F (EditorWindow, ConstructingTheEditorNotifiesNobody)
{
    Counter counter;
    for (int i = 0; i < 6; ++i)
        params (i)->addListener (&counter);

    // Values away from the defaults, so the first refresh moves every knob.
    *processor->intensityParam = 17.0f;
    *processor->mixParam = 0.25f;
    *processor->modRateParam = 44.0f;
    *processor->modDepthParam = 3.0f;
    *processor->inGainParam = 0.5f;
    *processor->outGainParam = 1.5f;
    counter.changes = 0;

    auto e = openEditor();
    e->timerCallback();
    EXPECT_EQ (counter.changes, 0);
    EXPECT_EQ (e->intensityValueLabel.getText(), "17.0");
    EXPECT_EQ (e->mixValueLabel.getText(), "25%");
    EXPECT_EQ (e->modRateValueLabel.getText(), "44.0Hz");
    EXPECT_EQ (e->inGainValueLabel.getText(), "-6.0dB");
    EXPECT_EQ (e->outGainValueLabel.getText(), "3.5dB");

    for (int i = 0; i < 6; ++i)
        params (i)->removeListener (&counter);
}

TEST_F (EditorWindow, AHostChangeReachesTheKnobAtTheNextTickWithoutRunningItsHandler)
{
    auto e = openEditor();
    int handlerRuns = 0;
    auto handler = e->modRateSlider.onValueChange;
    e->modRateSlider.onValueChange = [&] { ++handlerRuns; handler(); };

    Counter counter;
    processor->modRateParam->addListener (&counter);
    *processor->modRateParam = 120.0f;
    EXPECT_EQ (counter.changes, 1);

    EXPECT_EQ (e->modRateSlider.getValue(), 3.0);  // not before the tick
    e->timerCallback();
    EXPECT_EQ (e->modRateSlider.getValue(), 120.0);
    EXPECT_EQ (e->modRateValueLabel.getText(), "120.0Hz");
    EXPECT_EQ (handlerRuns, 0);
    EXPECT_EQ (counter.changes, 1);  // the editor wrote nothing back

    // A label a handler wrote stays while knob and parameter agree.
    e->modRateValueLabel.setText ("kept", juce::dontSendNotification);
    e->timerCallback();
    EXPECT_EQ (e->modRateValueLabel.getText(), "kept");

    processor->modRateParam->removeListener (&counter);
}

TEST_F (EditorWindow, TurningAKnobWritesItsParameterAndTellsTheHostOnce)
{
    auto e = openEditor();

    struct Case
    {
        int control;  // row of the layout table, and parameter index
        double knobValue;
        float expected;
        const char* readout;
    };
    const float topOfGain = (float) std::pow (10.0, 6.0 * 0.05);
    const Case cases[] = {
        { 0, 12.3456789, 12.3456789f, "12.3" },
        { 1, 0.5, 0.5f, "50%" },
        { 2, 0.1, 0.1f, "0.1Hz" },
        { 3, 20.0, 20.0f, "20.0" },
        { 4, -100.0, 0.0f, "-INF dB" },
        { 4, 6.0, topOfGain, "6.0dB" },
        { 5, -99.5, (float) std::pow (10.0, -99.5 * 0.05), "-INF dB" },
        { 5, -99.0, (float) std::pow (10.0, -99.0 * 0.05), "-99.0dB" },
        { 5, 0.0, 1.0f, "0.0dB" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.readout);
        auto* parameter = params (c.control);
        Counter counter;
        parameter->addListener (&counter);

        ((*e).*rows[c.control].knob).setValue (c.knobValue, juce::sendNotificationSync);

        EXPECT_EQ (parameter->get(), c.expected);
        EXPECT_EQ (counter.changes, 1);
        EXPECT_EQ (((*e).*rows[c.control].value).getText(), c.readout);
        parameter->removeListener (&counter);
    }
}

TEST_F (EditorWindow, TheNextTickPutsTheStoredFloatOnAKnobTheUserLeftBetweenTwoFloats)
{
    auto e = openEditor();

    // The user leaves each knob at a double that the parameter can only keep
    // rounded to float (for the gains: a gain whose decibels, recomputed in
    // float, are not the knob's). The handler writes the read-out from the
    // knob; the next tick must put the stored value on the knob, however
    // small the difference, and write the read-out from it.
    struct Case
    {
        int control;  // row of the layout table, and parameter index
        double dragTo;
        const char* dragText;
        float stored;
        double afterTick;
        const char* tickText;
    };
    const Case cases[] = {
        { 0, 12.3456789, "12.3", 12.3456789f, 12.34567928314209, "12.3" },
        // 0.29 and a little, times 100, is 29.000000000000004; the float 0.29
        // is 0.28999999165534973, which reads 28%.
        { 1, 0.29000000000000004, "29%", 0.29f, 0.28999999165534973, "28%" },
        { 2, 0.1, "0.1Hz", 0.1f, 0.10000000149011612, "0.1Hz" },
        { 3, 7.777777777, "7.8", 7.777777777f, 7.7777776718139648, "7.8" },
        // 20 log10 of the stored gain, in float.
        { 4, -12.3456789, "-12.3dB", (float) std::pow (10.0, -12.3456789 * 0.05), -12.345678329467773, "-12.3dB" },
        { 5, -0.04, "-0.0dB", (float) std::pow (10.0, -0.04 * 0.05), -0.039999838918447495, "-0.0dB" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.dragText);
        auto& knob = (*e).*rows[c.control].knob;
        auto& label = (*e).*rows[c.control].value;
        auto* parameter = params (c.control);
        Counter counter;
        parameter->addListener (&counter);

        knob.setValue (c.dragTo, juce::sendNotificationSync);
        ASSERT_EQ (parameter->get(), c.stored);
        ASSERT_EQ (knob.getValue(), c.dragTo);
        EXPECT_EQ (label.getText(), juce::String (c.dragText));
        ASSERT_NE (c.afterTick, c.dragTo);

        // Whatever the read-out holds now, the tick writes it again.
        label.setText ("stale", juce::dontSendNotification);
        e->timerCallback();
        EXPECT_EQ (knob.getValue(), c.afterTick);
        EXPECT_EQ (label.getText(), juce::String (c.tickText));
        EXPECT_EQ (counter.changes, 1);  // the drag's own change, nothing from the tick

        parameter->removeListener (&counter);
    }
}

TEST_F (EditorWindow, AKnobMoveTheParameterCannotHoldNotifiesNobodyButRewritesTheReadout)
{
    auto e = openEditor();

    // Each knob moved from its parameter's value (held in the knob's units:
    // the gains in decibels) by less than the float can tell apart; for the
    // gains, the linear gain rounds to the same float.
    struct Case
    {
        int control;  // row of the layout table, and parameter index
        float held;
        double heldKnob;
        double moveTo;
        const char* moveText;
        const char* heldText;
    };
    const Case cases[] = {
        { 0, 5.0f, 5.0, 5.0000000001, "5.0", "5.0" },
        { 1, 1.0f, 1.0, 0.99999999999, "99%", "100%" },
        { 2, 3.0f, 3.0, 3.0000000001, "3.0Hz", "3.0Hz" },
        { 3, 10.0f, 10.0, 9.9999999999, "10.0", "10.0" },
        { 4, 1.0f, 0.0, 1.0e-12, "0.0dB", "0.0dB" },
        { 5, 1.0f, 0.0, -1.0e-12, "-0.0dB", "0.0dB" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.moveText);
        auto& knob = (*e).*rows[c.control].knob;
        auto& label = (*e).*rows[c.control].value;
        auto* parameter = params (c.control);

        *parameter = c.held;
        e->timerCallback();
        ASSERT_EQ (parameter->get(), c.held);
        ASSERT_EQ (knob.getValue(), c.heldKnob);

        Counter counter;
        parameter->addListener (&counter);
        label.setText ("stale", juce::dontSendNotification);

        knob.setValue (c.moveTo, juce::sendNotificationSync);
        EXPECT_EQ (parameter->get(), c.held);
        EXPECT_EQ (counter.changes, 0);
        EXPECT_EQ (label.getText(), juce::String (c.moveText));

        // The knob still differs from its parameter, so the tick puts it back.
        label.setText ("stale", juce::dontSendNotification);
        e->timerCallback();
        EXPECT_EQ (knob.getValue(), c.heldKnob);
        EXPECT_EQ (label.getText(), juce::String (c.heldText));
        EXPECT_EQ (counter.changes, 0);

        parameter->removeListener (&counter);
    }
}

TEST_F (EditorWindow, ARestoredStateShowsWithinOneTick)
{
    auto e = openEditor();

    auto other = std::make_unique<QuorvelAudioProcessor>();
    *other->intensityParam = 33.0f;
    *other->mixParam = 0.75f;
    *other->outGainParam = 0.5f;
    juce::MemoryBlock state;
    other->getStateInformation (state);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    buffer.clear();
    processor->processBlock (buffer, midi);
    processor->setStateInformation (state.getData(), (int) state.getSize());
    processor->processBlock (buffer, midi);

    e->timerCallback();
    EXPECT_EQ (e->intensitySlider.getValue(), 33.0);
    EXPECT_EQ (e->intensityValueLabel.getText(), "33.0");
    EXPECT_EQ (e->mixValueLabel.getText(), "75%");
    EXPECT_EQ (e->outGainValueLabel.getText(), "-6.0dB");
}
