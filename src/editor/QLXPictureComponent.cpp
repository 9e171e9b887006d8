#include "QLXPictureComponent.h"

namespace juce
{

void QLXPictureComponent::setPicture (const void* pngData, int pngSize)
{
    data = pngData;
    size = pngSize;
    pictureSize = QLXImageLoader::getPngSize (pngData, pngSize);
    drawn = {};
    repaint();
}

void QLXPictureComponent::paint (Graphics& g)
{
    const auto area = getLocalBounds().toFloat();
    const auto pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto width = roundToInt (area.getWidth() * pixelScale);
    const auto height = roundToInt (area.getHeight() * pixelScale);

    // Kept between paints so the picture's pixels (and their texture) stay
    // while the component shows them.
    if (drawn.getWidth() != width || drawn.getHeight() != height)
        drawn = QLXImageLoader::getInstance()->getScaledPicture (data, size, width, height);

    if (drawn.isValid())
        g.drawImage (drawn, area, RectanglePlacement::stretchToFit);
}

} // namespace juce
