#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The Filter slider's look: two thumb pictures with the lit track between them. */
class TwoValueSliderLookAndFeel : public juce::LookAndFeel_V4
{
public:
    TwoValueSliderLookAndFeel (const juce::Image& thumb, const juce::Image& track);

    void setThumbOffset (int x, int y) noexcept;
    float getLeftThumbX() const noexcept { return leftThumbX; }
    float getRightThumbX() const noexcept { return rightThumbX; }

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawBubble (juce::Graphics&, juce::BubbleComponent&, const juce::Point<float>& tip,
                     const juce::Rectangle<float>& body) override;
    /** Where the slider's own bubble may go, as the slider says. */
    int getSliderPopupPlacement (juce::Slider&) override;

private:
    juce::Image thumb, track;
    int thumbOffsetX = 0, thumbOffsetY = 0;
    float leftThumbX = 0.0f, rightThumbX = 0.0f;
};
