/*
 * Lights a lamp picture when a level reaches full scale and decides when it goes dark again. Calls
 * to update() act only when the clipping state differs from the lamp's; with a hold time set they
 * also start the timer, whose callback counts down and darkens the lamp. After construction, each
 * change of picture goes through show(), which keeps the flag and the image in step.
 */
#include "ClippingIndicatorComponent.h"

namespace QLX
{

ClippingIndicatorComponent::ClippingIndicatorComponent (const juce::Image& litImage, const juce::Image& unlitImage) :
    litPicture (litImage), unlitPicture (unlitImage)
{
    // Clicks go to the lamp itself, whose hit test keeps them to the centre.
    picture.setInterceptsMouseClicks (false, false);
    picture.setImagePlacement (juce::RectanglePlacement::stretchToFit);
    picture.setImage (unlitPicture);
    addAndMakeVisible (picture);
}

ClippingIndicatorComponent::~ClippingIndicatorComponent()
{
    stopTimer();
}

void ClippingIndicatorComponent::update (float level)
{
    const auto clipping = level >= 1.0f;
    // A level that stays at 1.0 or above does not restart the hold, which counts from the moment
    // of lighting.
    if (clipping == lit)
        return;

    if (clipping)
    {
        show (true);
        if (holdTicks > 0)
        {
            counter = holdTicks;
            countdownActive = true;
            // The timer only runs while there is something to count: two idle
            // lamps would otherwise wake the message thread 2000 times a second.
            startTimer (tickIntervalMs);
        }
    }
    else if (! latched)
    {
        show (false);
    }
}

void ClippingIndicatorComponent::timerCallback()
{
    if (! countdownActive)
    {
        stopTimer();
        return;
    }

    // With 3 hold ticks the counter goes 2, 1, 0 and the third tick darkens the lamp.
    if (--counter <= 0)
    {
        counter = 0;
        if (lit)
            show (false);
        countdownActive = false;
        stopTimer();
    }
}

void ClippingIndicatorComponent::setRestrictedHitArea (bool restrict, int insetX, int insetY) noexcept
{
    restrictHitArea = restrict;
    hitInsetX = insetX;
    hitInsetY = insetY;
}

void ClippingIndicatorComponent::resized()
{
    picture.setBounds (getLocalBounds());
}

void ClippingIndicatorComponent::mouseDown (const juce::MouseEvent&)
{
    show (false);
}

bool ClippingIndicatorComponent::hitTest (int x, int y)
{
    // Both edges are excluded: width 20 with insetX 5 accepts x from 6 to 14.
    if (restrictHitArea)
        return x > hitInsetX && x < getWidth() - hitInsetX && y > hitInsetY && y < getHeight() - hitInsetY;
    return Component::hitTest (x, y);
}

void ClippingIndicatorComponent::show (bool shouldBeLit)
{
    lit = shouldBeLit;
    picture.setImage (lit ? litPicture : unlitPicture);
}

} // namespace QLX
