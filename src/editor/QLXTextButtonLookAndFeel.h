#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{

/** Text-button look whose only own setting is the font height. */
class QLXTextButtonLookAndFeel : public LookAndFeel_V4
{
public:
    void setFontHeight (float height) noexcept { fontHeight = height; }
    float getFontHeight() const noexcept { return fontHeight; }

    Font getTextButtonFont (TextButton&, int) override { return Font (jlimit (0.1f, 10000.0f, fontHeight)); }

private:
    float fontHeight = 15.0f;
};

} // namespace juce
