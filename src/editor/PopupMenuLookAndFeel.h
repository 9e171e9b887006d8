#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace QLX
{

/** The framework's look for the settings menu and the preset dialogs: only the
    popup-menu font height is its own. */
class PopupMenuLookAndFeel : public juce::LookAndFeel_V4
{
public:
    PopupMenuLookAndFeel() = default;

    void setPopupFontHeight (float height) noexcept { popupFontHeight = height; }
    float getPopupFontHeight() const noexcept { return popupFontHeight; }

    juce::Font getPopupMenuFont() override { return juce::Font (juce::jlimit (0.1f, 10000.0f, popupFontHeight)); }

private:
    float popupFontHeight = 32.0f;
};

} // namespace QLX
