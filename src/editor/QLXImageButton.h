#pragma once

#include "QLXSimpleImageButton.h"

namespace juce
{

/** An image button with an "off" and an "on" picture, for toggles such as the
    welcome view's don't-show-again box. */
class QLXImageButton : public QLXSimpleImageButton
{
public:
    explicit QLXImageButton (const String& name = {});

    /** Off for the normal and mouse-over faces, on while pressed or toggled on. */
    void setToggleImages (const Image& off, const Image& on);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QLXImageButton)
};

} // namespace juce
