/*
 * Holds a scale and an optional background fill for a tree of components, and turns design sizes
 * into whole pixels with the static scaled helpers.
 */
#include "QLXComponentBase.h"

#include <cmath>

namespace juce
{

void QLXComponentBase::setScale (float newScale)
{
    // An equal scale stops the walk here, so a child added since the last change keeps its own
    // scale until a different value arrives.
    if (approximatelyEqual (newScale, scale))
        return;

    scale = newScale;
    for (auto* child : getChildren())
        if (auto* framework = dynamic_cast<QLXComponentBase*> (child))
            framework->setScale (newScale);
}

void QLXComponentBase::setBackgroundColour (Colour colour)
{
    backgroundColour = colour;
    repaint();
}

void QLXComponentBase::setFillsBackground (bool shouldFill)
{
    fillsBackground = shouldFill;
    repaint();
}

void QLXComponentBase::paint (Graphics& g)
{
    if (fillsBackground)
        g.fillAll (backgroundColour);
}

int QLXComponentBase::scaled (float designValue, float scale) noexcept
{
    // nearbyint follows the default rounding mode: to nearest, ties to even.
    return (int) std::nearbyint ((double) designValue * (double) scale);
}

Rectangle<int> QLXComponentBase::scaled (Rectangle<float> design, float scale) noexcept
{
    // Position and size are rounded separately: x 1 and width 1 at 1.5 become 2 and 2.
    return { scaled (design.getX(), scale), scaled (design.getY(), scale), scaled (design.getWidth(), scale),
             scaled (design.getHeight(), scale) };
}

} // namespace juce
