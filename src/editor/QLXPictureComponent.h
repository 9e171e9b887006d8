#pragma once

#include "resources/QLXImageLoader.h"

namespace juce
{

/** A compiled-in picture stretched over the component's bounds. It is decoded
    when first painted, at the pixel size it covers, and shared with every
    other editor that shows it at that size: a large picture never sits in
    memory at its full size. */
class QLXPictureComponent : public Component
{
public:
    QLXPictureComponent() = default;
    QLXPictureComponent (const void* pngData, int pngSize) { setPicture (pngData, pngSize); }

    void setPicture (const void* pngData, int pngSize);

    /** The picture's own width and height, read from its header. */
    Point<int> getPictureSize() const noexcept { return pictureSize; }

    /** The picture as this component last drew it (null before the first paint). */
    const Image& getDrawnPicture() const noexcept { return drawn; }

    void paint (Graphics&) override;

private:
    QLXImageLoader::User pictureUser;
    const void* data = nullptr;
    int size = 0;
    Point<int> pictureSize;
    Image drawn;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QLXPictureComponent)
};

} // namespace juce
