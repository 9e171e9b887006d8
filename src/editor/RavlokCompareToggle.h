#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The A/B toggle of the top bar: one click switches the compare slot. It
    shows the active slot, lit, and brightens under the mouse. */
class RavlokCompareToggle : public juce::Button
{
public:
    RavlokCompareToggle();

    /** Shows which slot is active; repaints only when that changes. */
    void setBActive (bool bActive);
    bool isBActive() const noexcept { return getToggleState(); }

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    juce::Image faces[2][2]; // [B active][highlighted]

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RavlokCompareToggle)
};
