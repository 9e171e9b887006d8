#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "resources/QLXImageLoader.h"

namespace juce
{

/** The filmstrip look: knobs, switches, meters and arcs show one frame of a
    registered strip; linear sliders draw a thumb picture over a track picture.

    A strip registered with a frame pack is drawn from frames decoded at the
    size they are shown at, one at a time as they are first needed; the whole
    strip is then never decoded. Other strips are decoded whole. */
class QLXLookAndFeel : public LookAndFeel_V4
{
public:
    /** A strip name that is not registered leaves the look without frames, and
        knobs then fall back to the default drawing. */
    QLXLookAndFeel (const String& filmstripName, int numFrames, bool reversed,
                    const void* thumbData = nullptr, int thumbDataSize = 0);

    int getNumFrames() const noexcept { return frames; }
    /** The whole strip, decoded on request when the look draws from frames. */
    Image getStrip() const;
    int getFrameWidth() const noexcept { return frameWidth; }
    int getFrameHeight() const noexcept { return frameHeight; }
    bool isReversed() const noexcept { return reversed; }

    void setHorizontalStrip (bool isHorizontal);
    bool isHorizontalStrip() const noexcept { return horizontalStrip; }

    void setFrameOffset (int offset) noexcept { frameOffset = offset; }
    int getFrameOffset() const noexcept { return frameOffset; }

    /** The frame a knob shows for a proportional position, honouring "reversed". */
    int getFrameIndexForPosition (double proportion) const noexcept;

    /** Where frame i lies inside the strip. */
    Rectangle<int> getFrameArea (int frameIndex) const noexcept;

    /** Draws frame i scaled to the whole area. */
    void drawFrame (Graphics&, int frameIndex, Rectangle<float> area) const;

    void setBubbleStyle (Colour outline, Colour fill, float opacity, float thickness, int corner);
    /** The value-bubble style of the knobs and linear sliders. */
    void useKnobBubbleStyle() { setBubbleStyle (Colour (0xFFFFFFFF), Colour (0xFF000000), 0.2f, 0.0f, 10); }

    const Image& getThumb() const noexcept { return thumb; }
    void setTrackPicture (const Image& picture) { trackPicture = picture; }
    const Image& getTrackPicture() const noexcept { return trackPicture; }
    void setThumbOffset (int marginX, int offsetY) noexcept;
    int getThumbOffsetY() const noexcept { return thumbOffsetY; }

    /** Left edge of the thumb for a slider position in pixels. */
    float getThumbLeft (const Slider&, float trackX, float trackWidth, float sliderPos) const noexcept;
    int getThumbWidth (const Slider&) const noexcept;
    int getThumbHeight (const Slider&) const noexcept;

    void drawRotarySlider (Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, Slider&) override;
    void drawLinearSlider (Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, Slider::SliderStyle, Slider&) override;
    void drawLinearSliderBackground (Graphics&, int x, int y, int width, int height, float sliderPos,
                                     float minSliderPos, float maxSliderPos, Slider::SliderStyle, Slider&) override;
    void drawLinearSliderThumb (Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                                float maxSliderPos, Slider::SliderStyle, Slider&) override;
    int getSliderThumbRadius (Slider&) override { return 0; }
    Font getSliderPopupFont (Slider&) override;
    int getSliderPopupPlacement (Slider&) override;
    Slider::SliderLayout getSliderLayout (Slider&) override;
    void drawBubble (Graphics&, BubbleComponent&, const Point<float>& tip, const Rectangle<float>& body) override;

    /** The value-bubble drawing shared with the two-value look. */
    static void drawValueBubble (Graphics&, const Rectangle<float>& body, Colour outline, Colour fill, float opacity,
                                 float thickness, int corner);

protected:
    /** Thumb centre for a linear slider, the point up to which the track fills. */
    float getThumbCentre (const Slider&, float trackX, float trackWidth, float sliderPos) const noexcept;

private:
    QLXImageLoader::User pictureUser;
    String stripName;
    bool drawsFromFramePack = false;
    int frames = 0;
    Image strip;
    bool horizontalStrip = false;
    int frameWidth = 0, frameHeight = 0;
    Image thumb;
    bool reversed = false;
    int frameOffset = 0;
    Colour outlineColour { 0xFFFFFFFF }, fillColour { 0xFF000000 };
    float bubbleOpacity = 0.5f, outlineThickness = 1.0f;
    int cornerRadius = 0;
    Image trackPicture;
    int thumbMarginX = 0, thumbOffsetY = 0;

    void updateFrameSize();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QLXLookAndFeel)
};

} // namespace juce
