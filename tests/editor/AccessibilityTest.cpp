/*
 * Checks what a screen reader and the Tab key meet in the editor's controls. The fixture puts two
 * sliders and a power button into a headless window next to a real processor. The first tests
 * attach a control to a parameter, describe it, and then compare its accessibility handler with
 * that parameter while values change from the host's side, and for the slider from the reader's
 * side too. The others set a focus order and walk it with the window's traverser.
 */
#include "HeadlessWindow.h"

#include "core/ParameterIds.h"
#include "core/TorvanisRavlokAudioProcessor.h"
#include "editor/QLXSimpleImageButton.h"
#include "editor/QLXSlider.h"
#include "editor/RavlokAccessibility.h"

#include <gtest/gtest.h>

struct AccessibleControls : ::testing::Test
{
    TorvanisRavlokAudioProcessor processor;
    // A reference into processor, so it has to be declared after it.
    juce::AudioProcessorValueTreeState& tree = processor.getParameterTree();
    HeadlessWindow window;
    juce::QLXSlider mix, heat;
    juce::QLXSimpleImageButton heatPower;

    void SetUp() override
    {
        for (auto* c : std::initializer_list<juce::Component*> { &heatPower, &mix, &heat })
        {
            c->setSize (50, 50);
            window.addAndMakeVisible (c);
        }
        heatPower.setClickingTogglesState (true);
    }

    // Members are destroyed in reverse order, controls before the window, so the window lets go of
    // them first.
    void TearDown() override { window.removeAllChildren(); }
};

TEST_F (AccessibleControls, SliderAnnouncesNameHelpAndValueText)
{
    // The attachment has to exist before describe is called, since the next line dereferences the
    // parameter it gives the slider. As a local it is also destroyed before the fixture's slider
    // and tree.
    juce::QLXSlider::SliderAttachment attachment (tree, ParameterIds::paramMix, mix);
    RavlokAccessibility::describe (mix, *mix.getParameter());

    auto* handler = mix.getAccessibilityHandler();
    ASSERT_NE (handler, nullptr);
    EXPECT_EQ (handler->getTitle(), mix.getParameter()->getName (128));
    EXPECT_FALSE (handler->getTitle().isEmpty());
    EXPECT_EQ (handler->getDescription(), "Controls the dry/wet");
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::slider);

    auto* value = handler->getValueInterface();
    ASSERT_NE (value, nullptr);
    mix.getParameter()->setValueNotifyingHost (0.25f);
    EXPECT_EQ (value->getCurrentValueAsString(), mix.getTextFromValue (mix.getValue()));
    // The host's number, with the unit the panel shows.
    EXPECT_EQ (value->getCurrentValueAsString(), mix.getParameter()->getCurrentValueAsText() + " %");

    // A screen reader that sets the value moves the parameter.
    value->setValue (mix.getMaximum());
    // The slider's maximum corresponds to 1.0 here because the parameter reports its value
    // normalised to 0..1.
    EXPECT_FLOAT_EQ (mix.getParameter()->getValue(), 1.0f);
}

TEST_F (AccessibleControls, PowerButtonReportsItsState)
{
    juce::QLXSimpleImageButton::ButtonAttachment attachment (tree, ParameterIds::paramHeatBypass, heatPower);
    RavlokAccessibility::describe (heatPower, *heatPower.getParameter());

    auto* handler = heatPower.getAccessibilityHandler();
    ASSERT_NE (handler, nullptr);
    EXPECT_EQ (handler->getTitle(), heatPower.getParameter()->getName (128));
    EXPECT_TRUE (handler->getDescription().isEmpty());

    // Going to 1 and back to 0 tests both directions. The checked state follows the parameter
    // directly, with no inversion.
    heatPower.getParameter()->setValueNotifyingHost (1.0f);
    EXPECT_TRUE (handler->getCurrentState().isChecked());
    heatPower.getParameter()->setValueNotifyingHost (0.0f);
    EXPECT_FALSE (handler->getCurrentState().isChecked());
}

TEST_F (AccessibleControls, FocusFollowsPanelOrder)
{
    // Panel order differs from the order the children were added in.
    RavlokAccessibility::setFocusOrder (window, { &mix, &heat, &heatPower });

    EXPECT_TRUE (window.isKeyboardFocusContainer());
    auto traverser = window.createKeyboardFocusTraverser();
    ASSERT_NE (traverser, nullptr);
    EXPECT_EQ (traverser->getDefaultComponent (&window), &mix);
    EXPECT_EQ (traverser->getNextComponent (&mix), &heat);
    EXPECT_EQ (traverser->getNextComponent (&heat), &heatPower);
    EXPECT_EQ (traverser->getPreviousComponent (&heatPower), &heat);
}

TEST_F (AccessibleControls, ControlInsideAWrapperKeepsItsPlace)
{
    // Like a mode selector: the focusable combo box sits inside a wrapper that
    // was added to the panel first.
    juce::Component wrapper;
    juce::ComboBox modes;
    wrapper.setBounds (0, 0, 50, 50);
    modes.setBounds (0, 0, 50, 50);
    wrapper.addAndMakeVisible (modes);
    // Index 0 places the wrapper ahead of the fixture's controls, so the child order is wrapper,
    // heatPower, mix, heat. Following that order would reach modes before mix.
    window.addAndMakeVisible (wrapper, 0);

    // The list names the combo box itself, not its wrapper, so the order has to hold for a
    // component that is not a direct child of the window.
    RavlokAccessibility::setFocusOrder (window, { &mix, &modes, &heat });

    auto traverser = window.createKeyboardFocusTraverser();
    EXPECT_EQ (traverser->getDefaultComponent (&window), &mix);
    EXPECT_EQ (traverser->getNextComponent (&mix), &modes);
    EXPECT_EQ (traverser->getNextComponent (&modes), &heat);

    // The wrapper is local and dies before the fixture's window, so it is detached while both
    // still exist.
    window.removeChildComponent (&wrapper);
}
