#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The product's default look: the embedded typeface for all text and a dark palette
    for menus, alert windows, text editors, buttons and labels. */
class TorvanisRavlokDefaultLookAndFeel : public juce::LookAndFeel_V4
{
public:
    TorvanisRavlokDefaultLookAndFeel();

    /** The embedded typeface, created once per process. */
    static juce::Typeface::Ptr getEmbeddedTypeface();

    void setPopupFontHeight (float height) noexcept { popupFontHeight = height; }
    float getPopupFontHeight() const noexcept { return popupFontHeight; }

    juce::Font getAlertWindowTitleFont() override;
    juce::Font getPopupMenuFont() override;

private:
    float popupFontHeight = 32.0f;
};
