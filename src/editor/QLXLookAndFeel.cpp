/*
 * Draws sliders from pictures: rotary ones by turning a position into a frame index and painting
 * that frame, linear ones by painting a track clipped at the thumb's centre and then the thumb.
 * The constructor settles the frame source for the object's lifetime, either single frames
 * requested from the image loader or a whole strip held here and cut into equal parts. Both
 * sources fill in the same frame count and size, and a count of zero sends rotary sliders to the
 * default drawing.
 */
#include "QLXLookAndFeel.h"

#include "QLXSlider.h"
#include "resources/QLXImageLoader.h"

namespace juce
{

QLXLookAndFeel::QLXLookAndFeel (const String& filmstripName, int numFrames, bool isReversed, const void* thumbData,
                                int thumbDataSize) :
    stripName (filmstripName),
    reversed (isReversed)
{
    auto* loader = QLXImageLoader::getInstance();
    const auto pack = loader->getFrameSetInfo (filmstripName);

    // The pack is used only when its count equals the caller's, because frame indices are computed
    // from that count; otherwise the whole strip is loaded.
    if (pack.numFrames > 0 && pack.numFrames == numFrames)
    {
        drawsFromFramePack = true;
        frames = numFrames;
        frameWidth = pack.frameWidth;
        frameHeight = pack.frameHeight;
    }
    else
    {
        // Holding the strip here keeps the cache from dropping it while the look exists.
        strip = loader->getImage (filmstripName);
        // A missing strip or a negative count ends as zero frames, which keeps updateFrameSize
        // from dividing and drawFrame from drawing.
        frames = strip.isValid() ? jmax (0, numFrames) : 0;
        updateFrameSize();
    }

    if (thumbData != nullptr && thumbDataSize >= 5)
        thumb = ImageCache::getFromMemory (thumbData, thumbDataSize);

    // The value bubbles draw their text in this colour.
    setColour (TooltipWindow::textColourId, Colour (0xFFFFFFFF));
}

Image QLXLookAndFeel::getStrip() const
{
    return drawsFromFramePack ? QLXImageLoader::getInstance()->getImage (stripName) : strip;
}

void QLXLookAndFeel::setHorizontalStrip (bool isHorizontal)
{
    horizontalStrip = isHorizontal;
    updateFrameSize();
}

void QLXLookAndFeel::updateFrameSize()
{
    // A frame pack holds its frames one by one, whichever way the strip runs.
    if (drawsFromFramePack)
        return;

    if (frames < 1)
    {
        frameWidth = frameHeight = 0;
        return;
    }

    // The division drops any remainder: a vertical strip 1000 pixels high with 64 frames gives 15
    // per frame, and the last 40 pixels belong to no frame.
    frameWidth = horizontalStrip ? strip.getWidth() / frames : strip.getWidth();
    frameHeight = horizontalStrip ? strip.getHeight() : strip.getHeight() / frames;
}

int QLXLookAndFeel::getFrameIndexForPosition (double proportion) const noexcept
{
    // A reversed strip is read from its far end, so a position of 0.25 is looked up as 0.75.
    return QLXImageLoader::getFrameIndex (frames, reversed ? 1.0 - proportion : proportion, frameOffset);
}

Rectangle<int> QLXLookAndFeel::getFrameArea (int frameIndex) const noexcept
{
    return horizontalStrip ? Rectangle<int> (frameIndex * frameWidth, 0, frameWidth, frameHeight)
                           : Rectangle<int> (0, frameIndex * frameHeight, frameWidth, frameHeight);
}

void QLXLookAndFeel::drawFrame (Graphics& g, int frameIndex, Rectangle<float> area) const
{
    if (frames < 1 || frameWidth <= 0 || frameHeight <= 0 || area.isEmpty())
        return;

    if (drawsFromFramePack)
    {
        // The frame is scaled once to the pixels it covers, so drawing it is a copy.
        const auto pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
        // The size is asked for in physical pixels: an area 100 wide at a pixel scale of 2
        // requests a frame 200 wide.
        const auto width = roundToInt (area.getWidth() * pixelScale);
        const auto height = roundToInt (area.getHeight() * pixelScale);
        // An index outside the range is clamped to the first or last frame here, unlike in the
        // strip path below.
        const auto frame = QLXImageLoader::getInstance()->getFrame (stripName, jlimit (0, frames - 1, frameIndex), width, height);
        if (frame.isValid())
            g.drawImage (frame, area, RectanglePlacement::stretchToFit);
        return;
    }

    // An index beyond the strip is not clamped: its intersection is empty and nothing is drawn.
    const auto source = getFrameArea (frameIndex).getIntersection (strip.getBounds());
    if (source.isEmpty())
        return;

    // The saved state keeps the resampling quality from leaking into later drawing. The clipped
    // image refers to the strip's own pixels, so no frame is copied out first.
    Graphics::ScopedSaveState save (g);
    g.setImageResamplingQuality (Graphics::highResamplingQuality);
    g.drawImage (strip.getClippedImage (source), area, RectanglePlacement::stretchToFit);
}

void QLXLookAndFeel::setBubbleStyle (Colour outline, Colour fill, float opacity, float thickness, int corner)
{
    outlineColour = outline;
    fillColour = fill;
    bubbleOpacity = opacity;
    outlineThickness = thickness;
    cornerRadius = corner;
}

void QLXLookAndFeel::setThumbOffset (int marginX, int offsetY) noexcept
{
    thumbMarginX = marginX;
    thumbOffsetY = offsetY;
}

int QLXLookAndFeel::getThumbWidth (const Slider& slider) const noexcept
{
    // A QLXSlider's own width wins when it is zero or more; a negative one means the picture's
    // width is used, as for other sliders.
    if (auto* qlx = dynamic_cast<const QLXSlider*> (&slider); qlx != nullptr && qlx->getThumbWidth() >= 0)
        return qlx->getThumbWidth();
    return thumb.getWidth();
}

int QLXLookAndFeel::getThumbHeight (const Slider& slider) const noexcept
{
    if (auto* qlx = dynamic_cast<const QLXSlider*> (&slider); qlx != nullptr && qlx->getThumbHeight() >= 0)
        return qlx->getThumbHeight();
    return thumb.getHeight();
}

float QLXLookAndFeel::getThumbLeft (const Slider& slider, float trackX, float trackWidth, float sliderPos) const noexcept
{
    // The slider position is squeezed into a shorter run so that the thumb stays inside the track
    // at both ends. With trackX 0, trackWidth 100, a thumb 20 wide and no margin, positions 0, 50
    // and 100 give left edges 0, 40 and 80, so the last thumb ends exactly at 100. A margin
    // shortens the run further at each end.
    const float t = (float) getThumbWidth (slider) * 0.5f;
    const float m = (float) thumbMarginX;
    // Equal values would make the divisor below zero, so the thumb rests at the start margin
    // instead.
    if (trackWidth - trackX == 0.0f)
        return trackX + m;
    return (sliderPos - trackX) * ((trackWidth - t - m) - (trackX + t + m)) / (trackWidth - trackX) + (trackX + t + m) - t;
}

float QLXLookAndFeel::getThumbCentre (const Slider& slider, float trackX, float trackWidth, float sliderPos) const noexcept
{
    return getThumbLeft (slider, trackX, trackWidth, sliderPos) + (float) getThumbWidth (slider) * 0.5f;
}

void QLXLookAndFeel::drawRotarySlider (Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                                       float rotaryStartAngle, float rotaryEndAngle, Slider& slider)
{
    if (frames < 1)
    {
        LookAndFeel_V4::drawRotarySlider (g, x, y, width, height, sliderPosProportional, rotaryStartAngle, rotaryEndAngle, slider);
        return;
    }

    drawFrame (g, getFrameIndexForPosition (sliderPosProportional), Rectangle<int> (x, y, width, height).toFloat());
}

void QLXLookAndFeel::drawLinearSlider (Graphics& g, int x, int y, int width, int height, float sliderPos,
                                       float minSliderPos, float maxSliderPos, Slider::SliderStyle style, Slider& slider)
{
    // The pictures show one value with one thumb, so bars and sliders with several values keep the
    // stock drawing.
    if (slider.isBar() || slider.isTwoValue() || slider.isThreeValue())
    {
        LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
        return;
    }

    // The track picture first, the thumb picture over it.
    drawLinearSliderBackground (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
    drawLinearSliderThumb (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
}

void QLXLookAndFeel::drawLinearSliderBackground (Graphics& g, int x, int y, int width, int height, float sliderPos,
                                                 float, float, Slider::SliderStyle, Slider& slider)
{
    if (! trackPicture.isValid())
        return;

    // The picture is laid over the whole slider and the clip uncovers only the filled part, so the
    // artwork keeps its size as the value moves. A horizontal slider fills from the left edge to
    // the thumb's centre, a vertical one from the thumb's centre down to the bottom.
    const auto bounds = slider.getLocalBounds().toFloat();
    const float centre = slider.isHorizontal() ? getThumbCentre (slider, (float) x, (float) width, sliderPos)
                                               : getThumbCentre (slider, (float) y, (float) height, sliderPos);

    Graphics::ScopedSaveState save (g);
    if (slider.isHorizontal())
        g.reduceClipRegion (Rectangle<float> (bounds.getX(), bounds.getY(), centre - bounds.getX(), bounds.getHeight()).toNearestInt());
    else
        g.reduceClipRegion (Rectangle<float> (bounds.getX(), centre, bounds.getWidth(), bounds.getBottom() - centre).toNearestInt());
    g.drawImage (trackPicture, bounds, RectanglePlacement::stretchToFit);
}

void QLXLookAndFeel::drawLinearSliderThumb (Graphics& g, int x, int y, int width, int height, float sliderPos, float,
                                            float, Slider::SliderStyle, Slider& slider)
{
    if (! thumb.isValid())
        return;

    const auto w = (float) getThumbWidth (slider), h = (float) getThumbHeight (slider);
    // getThumbLeft works along one axis, so for a vertical slider its result serves as the top
    // edge. There the thumb is centred across the width, and thumbOffsetY applies to horizontal
    // sliders only.
    Rectangle<float> area;

    if (slider.isHorizontal())
        area = { getThumbLeft (slider, (float) x, (float) width, sliderPos), (float) (y + thumbOffsetY), w, h };
    else
        area = { (float) x + ((float) width - w) * 0.5f, getThumbLeft (slider, (float) y, (float) height, sliderPos), w, h };

    g.drawImage (thumb, area, RectanglePlacement::stretchToFit);
}

Font QLXLookAndFeel::getSliderPopupFont (Slider&)
{
    return Font (15.0f);
}

int QLXLookAndFeel::getSliderPopupPlacement (Slider& slider)
{
    if (auto* qlx = dynamic_cast<QLXSlider*> (&slider))
        return qlx->getPopupPlacement();
    return BubbleComponent::above;
}

Slider::SliderLayout QLXLookAndFeel::getSliderLayout (Slider& slider)
{
    auto layout = LookAndFeel_V4::getSliderLayout (slider);
    // Trims the stock text box so that it cannot reach outside the slider.
    layout.textBoxBounds = layout.textBoxBounds.getIntersection (slider.getLocalBounds());
    return layout;
}

void QLXLookAndFeel::drawBubble (Graphics& g, BubbleComponent&, const Point<float>&, const Rectangle<float>& body)
{
    // The tip is ignored, so the bubble is a plain box without an arrow.
    drawValueBubble (g, body, outlineColour, fillColour, bubbleOpacity, outlineThickness, cornerRadius);
}

void QLXLookAndFeel::drawValueBubble (Graphics& g, const Rectangle<float>& body, Colour outline, Colour fill,
                                      float opacity, float thickness, int corner)
{
    // The shift and the inset cancel out on the right and bottom but add up on the left and top: a
    // body from 0 to 50 becomes 0.2 to 50.
    const auto area = body.translated (0.1f, 0.1f).reduced (0.1f);

    {
        Graphics::ScopedSaveState save (g);
        g.setColour (fill);
        // This has to follow setColour, which brings the fill's own alpha; the opacity then
        // replaces that alpha.
        g.setOpacity (opacity);
        if (corner > 0)
            g.fillRoundedRectangle (area, (float) corner);
        else
            g.fillRect (area);
    }

    if (thickness > 0.0f)
    {
        // The outline is forced opaque, whatever its own alpha or the bubble's opacity; a
        // thickness of zero skips it.
        g.setColour (outline.withAlpha (1.0f));
        if (corner > 0)
            g.drawRoundedRectangle (area, (float) corner, thickness);
        else
            g.drawRect (area, thickness);
    }
}

} // namespace juce
