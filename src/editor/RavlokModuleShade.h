#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Dims a module's part of the panel (its knobs, selectors and printed
    captions) while the module is switched off. It lies over the module's
    controls and under its power button, and lets every click through, so a
    switched-off module can still be set up. */
class RavlokModuleShade : public juce::Component
{
public:
    RavlokModuleShade();

    /** Shows the shade while the module is off. */
    void setModuleOn (bool isOn);

    void paint (juce::Graphics&) override;

    /** How much of the panel's light the shade takes away. */
    static constexpr float opacity = 0.6f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RavlokModuleShade)
};
