/*
 * Builds a right-pointing triangle in a unit square, turns it once in the constructor, then scales
 * it into the button on each paint and fills it with a colour derived from the button's state.
 */
#include "QLXArrowButton.h"

namespace juce
{

QLXArrowButton::QLXArrowButton (const String& name, float direction) :
    Button (name)
{
    arrow.addTriangle (0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.5f);
    // Turning about the square's centre: 0.25 is a quarter turn, clockwise because y grows
    // downwards.
    arrow.applyTransform (AffineTransform::rotation (MathConstants<float>::twoPi * direction, 0.5f, 0.5f));
}

Colour QLXArrowButton::getArrowColour (bool highlighted, bool down) const
{
    auto colour = findColour (TextButton::buttonColourId)
                      .withMultipliedSaturation (hasKeyboardFocus (true) ? 1.3f : 0.9f)
                      .withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f);

    // Tested first, since a pressed button is usually highlighted too.
    if (down)
        return colour.contrasting (0.2f);
    if (highlighted)
        return colour.contrasting (0.05f);
    return colour;
}

void QLXArrowButton::paintButton (Graphics& g, bool highlighted, bool down)
{
    const auto area = getLocalBounds().toFloat().reduced (2.0f);
    g.setColour (getArrowColour (highlighted, down));
    g.fillPath (arrow, arrow.getTransformToScaleToFit (area, true));
}

} // namespace juce
