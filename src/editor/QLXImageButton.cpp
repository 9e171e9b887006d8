/*
 * Gives a button two full-opacity, untinted pictures that are rescaled in proportion to fit it,
 * without resizing the button.
 */
#include "QLXImageButton.h"

namespace juce
{

QLXImageButton::QLXImageButton (const String& name) :
    QLXSimpleImageButton (name) {}

void QLXImageButton::setToggleImages (const Image& off, const Image& on)
{
    setImages (false, true, true, off, 1.0f, Colours::transparentBlack, off, 1.0f, Colours::transparentBlack, on, 1.0f,
               Colours::transparentBlack);
}

} // namespace juce
