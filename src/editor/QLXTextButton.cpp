/*
 * Text button with its own look and a corner radius of half its height.
 */
#include "QLXTextButton.h"

namespace juce
{

QLXTextButton::QLXTextButton (const String& buttonText) :
    TextButton (buttonText)
{
    setLookAndFeel (&look);
}

QLXTextButton::~QLXTextButton()
{
    // The look member dies before the base class, which must not keep pointing to it.
    setLookAndFeel (nullptr);
}

void QLXTextButton::resized()
{
    TextButton::resized();
    cornerRadius = (float) getHeight() * 0.5f;
}

} // namespace juce
