/*
 * Draws the Tilt slider's track by clipping a lit picture to the strip between the slider's middle
 * and its thumb.
 */
#include "TiltLookAndFeel.h"

using namespace juce;

TiltLookAndFeel::TiltLookAndFeel (const void* thumbData, int thumbDataSize, const Image& track) :
    QLXLookAndFeel ("dummy", 0, false, thumbData, thumbDataSize)
{
    setTrackPicture (track);
    useKnobBubbleStyle();
}

void TiltLookAndFeel::drawLinearSliderBackground (Graphics& g, int x, int, int width, int, float sliderPos, float,
                                                  float, Slider::SliderStyle, Slider& slider)
{
    if (! getTrackPicture().isValid())
        return;

    const auto bounds = slider.getLocalBounds().toFloat();
    const float centre = bounds.getWidth() * 0.5f;
    const float thumbCentre = getThumbCentre (slider, (float) x, (float) width, sliderPos);
    // Ordered so that the strip has a positive width on both sides: in a slider 200 wide, a thumb
    // at 60 gives 60 to 100, one at 150 gives 100 to 150.
    const float from = jmin (centre, thumbCentre), to = jmax (centre, thumbCentre);
    const auto lit = Rectangle<float> (from, bounds.getY(), to - from, bounds.getHeight()).toNearestInt();
    if (lit.getWidth() <= 0)
        return;

    Graphics::ScopedSaveState save (g);
    g.reduceClipRegion (lit);
    // Drawn over the full bounds, so the picture stays put while the clip moves.
    g.drawImage (getTrackPicture(), bounds, RectanglePlacement::stretchToFit);
}
