/*
 * Turns a value into a filmstrip frame and asks for a repaint only when that frame changes. New
 * values mark the component dirty; repaintIfDirty() later works out the frame and compares it with
 * the last one it repainted. Frame count and offset come from the look, so under a look of another
 * type nothing is drawn.
 */
#include "FilmstripComponent.h"

#include "QLXLookAndFeel.h"
#include "resources/QLXImageLoader.h"

namespace QLX
{

FilmstripComponent::FilmstripComponent()
{
    setBufferedToImage (true);
}

void FilmstripComponent::setValue (float newValue)
{
    if (newValue == value)
        return;

    // Smoothing only approaches its target; once it is within rounding of it,
    // land exactly so a held full-scale meter reaches the last frame.
    if (juce::approximatelyEqual (newValue, value))
    {
        value = newValue;
        dirty = true;
        return;
    }

    if (smoothing)
    {
        const auto c = value > newValue ? fallCoefficient : riseCoefficient;
        // With c at 0.25, two calls towards 1 move the value from 0 to 0.25, then 0.4375.
        value = (1.0f - c) * value + c * newValue;
    }
    else
    {
        value = newValue;
    }
    dirty = true;
}

void FilmstripComponent::setSmoothing (bool shouldSmooth, float rise, float fall) noexcept
{
    smoothing = shouldSmooth;
    riseCoefficient = rise;
    fallCoefficient = fall;
}

int FilmstripComponent::getCurrentFrame()
{
    auto* look = dynamic_cast<juce::QLXLookAndFeel*> (&getLookAndFeel());
    if (look == nullptr || look->getNumFrames() < 1)
        return -1;
    return juce::QLXImageLoader::getFrameIndex (look->getNumFrames(), value, look->getFrameOffset());
}

void FilmstripComponent::paint (juce::Graphics& g)
{
    const auto frame = getCurrentFrame();
    if (frame < 0)
        return;

    // A frame of 0 or more means the look had the right type, so this cast cannot throw.
    auto& look = dynamic_cast<juce::QLXLookAndFeel&> (getLookAndFeel());
    look.drawFrame (g, frame, getLocalBounds().toFloat());
}

bool FilmstripComponent::repaintIfDirty()
{
    if (! dirty)
        return false;

    dirty = false;
    const auto frame = getCurrentFrame();

    // The stored frame starts at -2, so the first check counts as a change even when the result is
    // -1.
    if (frame == repaintedFrame)
        return false;

    repaintedFrame = frame;
    repaint();
    return true;
}

void FilmstripComponent::timerCallback()
{
    repaintIfDirty();
}

} // namespace QLX
