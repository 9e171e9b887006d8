/*
 * Draws the overlay picture with a toggle on top and hides itself on a click outside the card or
 * on its close box. setScale() and resized() turn design units into the pixel rectangles that
 * mouseDown() tests, so clicks match the picture at the current scale.
 */
#include "WelcomeViewComponent.h"

namespace juce
{

WelcomeViewComponent::WelcomeViewComponent (const void* overlayData, int overlaySize, const Image& toggleOff,
                                            const Image& toggleOn) :
    picture (overlayData, overlaySize)
{
    // The view decides about clicks on the picture itself.
    picture.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (picture);

    toggle.setToggleImages (toggleOff, toggleOn);
    toggle.setClickingTogglesState (true);
    toggle.setSize (toggleOff.getWidth(), toggleOff.getHeight());
    addAndMakeVisible (toggle);

    setSize (picture.getPictureSize().x, picture.getPictureSize().y);
}

void WelcomeViewComponent::setScale (float newScale)
{
    const auto changed = newScale != scale;
    QLXComponentBase::setScale (newScale);
    if (changed)
        resized();
}

void WelcomeViewComponent::resized()
{
    const auto pictureSize = picture.getPictureSize().toFloat();
    picture.setBounds (0, 0, scaled (pictureSize.x), scaled (pictureSize.y));

    // Placed in design units and drawn scaled, so its pictures keep their proportions.
    toggle.setTransform ({});
    toggle.setTopLeftPosition ((int) toggleX, (int) toggleY);
    // At scale 0.5 the toggle's design x of 934 lands at pixel 467.
    toggle.setTransform (AffineTransform::scale (scale));

    card = scaled (designCard());
    closeBox = scaled (designCloseBox());
}

bool WelcomeViewComponent::showOnce (Rectangle<int> editorBounds)
{
    if (offered)
        return false;
    // Set before the toggle is read, so the one chance is spent even when the view stays hidden.
    offered = true;

    if (isDontShowAgainOn())
        return false;

    setBounds (editorBounds);
    toFront (false);
    setVisible (true);
    return true;
}

void WelcomeViewComponent::mouseDown (const MouseEvent& e)
{
    const auto p = e.getPosition();
    // The close box lies inside the card, so it needs its own test.
    if (card.contains (p) && ! closeBox.contains (p))
        return;
    setVisible (false);
}

} // namespace juce
