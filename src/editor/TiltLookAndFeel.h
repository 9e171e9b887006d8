#pragma once

#include "QLXLookAndFeel.h"

/** The Tilt slider's look: the track lights up from the centre towards the thumb. */
class TiltLookAndFeel : public juce::QLXLookAndFeel
{
public:
    TiltLookAndFeel (const void* thumbData, int thumbDataSize, const juce::Image& track);

    void drawLinearSliderBackground (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                     float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                                     juce::Slider&) override;
};
