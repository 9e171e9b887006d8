#pragma once

#include "QLXTextButtonLookAndFeel.h"

namespace juce
{

/** A text button with its own look; its corners are fully round. */
class QLXTextButton : public TextButton
{
public:
    explicit QLXTextButton (const String& buttonText = {});
    ~QLXTextButton() override;

    QLXTextButtonLookAndFeel& getTextLook() noexcept { return look; }
    float getCornerRadius() const noexcept { return cornerRadius; }

    void resized() override;

private:
    QLXTextButtonLookAndFeel look;
    float cornerRadius = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QLXTextButton)
};

} // namespace juce
