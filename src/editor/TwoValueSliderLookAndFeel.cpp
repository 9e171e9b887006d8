/*
 * Paints a horizontal two-value slider from two pictures: a track revealed only between the
 * thumbs, and one thumb picture drawn twice. Each paint first works out the thumb positions, then
 * clips the track to them, then draws the thumbs on top. Other slider styles go to LookAndFeel_V4.
 */
#include "TwoValueSliderLookAndFeel.h"

#include "QLXLookAndFeel.h"
#include "QLXSlider.h"

using namespace juce;

TwoValueSliderLookAndFeel::TwoValueSliderLookAndFeel (const Image& thumbPicture, const Image& trackPicture) :
    thumb (thumbPicture), track (trackPicture)
{
    setColour (TooltipWindow::textColourId, Colour (0xFFFFFFFF));
}

// Moves only the drawn pictures; the lit stretch of track ignores the offset. Nothing is repainted
// here, so it shows at the next paint.
void TwoValueSliderLookAndFeel::setThumbOffset (int x, int y) noexcept
{
    thumbOffsetX = x;
    thumbOffsetY = y;
}

void TwoValueSliderLookAndFeel::drawLinearSlider (Graphics& g, int x, int y, int width, int height, float sliderPos,
                                                  float minSliderPos, float maxSliderPos, Slider::SliderStyle style,
                                                  Slider& slider)
{
    if (style != Slider::TwoValueHorizontal)
    {
        LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }

    auto* qlx = dynamic_cast<QLXSlider*> (&slider);
    // A negative size on the slider, or a slider of another type, falls back to the picture's own
    // size.
    const int thumbWidth = qlx != nullptr && qlx->getThumbWidth() >= 0 ? qlx->getThumbWidth() : thumb.getWidth();
    const int thumbHeight = qlx != nullptr && qlx->getThumbHeight() >= 0 ? qlx->getThumbHeight() : thumb.getHeight();

    // Each thumb's centre sits h outside its value, so equal values leave the centres 2h apart: 10
    // pixels at height 20, where h is 5.
    const float h = jmin (0.4f * (float) height, jmin (0.25f * (float) height, 6.0f));
    const float m = (float) thumbWidth * 0.5f;
    leftThumbX = minSliderPos - h - m;
    rightThumbX = maxSliderPos + h - m;

    if (track.isValid())
    {
        // The track is stretched a little past both ends so the thumbs' outer halves stay lit.
        const Rectangle<float> trackArea ((float) x - 2.0f * h, (float) y, (float) width + 4.0f * h, (float) height);
        // Clipping, rather than scaling, keeps the track picture still while the thumbs move. The
        // width can turn negative when wide thumbs meet, hence the check.
        const Rectangle<float> lit (leftThumbX + m, (float) y, rightThumbX - leftThumbX + h - m, (float) height);
        if (lit.getWidth() > 0.0f)
        {
            Graphics::ScopedSaveState save (g);
            g.reduceClipRegion (lit.toNearestInt());
            g.drawImage (track, trackArea, RectanglePlacement::stretchToFit);
        }
    }

    if (thumb.isValid())
    {
        const float top = (float) (y + thumbOffsetY);
        g.drawImage (thumb, { leftThumbX + (float) thumbOffsetX, top, (float) thumbWidth, (float) thumbHeight }, RectanglePlacement::stretchToFit);
        g.drawImage (thumb, { rightThumbX + (float) thumbOffsetX, top, (float) thumbWidth, (float) thumbHeight }, RectanglePlacement::stretchToFit);
    }
}

void TwoValueSliderLookAndFeel::drawBubble (Graphics& g, BubbleComponent&, const Point<float>&, const Rectangle<float>& body)
{
    QLXLookAndFeel::drawValueBubble (g, body, Colour (0xFFFFFFFF), Colour (0xFF000000), 0.5f, 1.0f, 0);
}

int TwoValueSliderLookAndFeel::getSliderPopupPlacement (Slider& slider)
{
    if (auto* qlx = dynamic_cast<QLXSlider*> (&slider))
        return qlx->getPopupPlacement();
    return LookAndFeel_V4::getSliderPopupPlacement (slider);
}
