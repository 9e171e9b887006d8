#pragma once

#include "MultiValueAttachedControlBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{

/** Binds a two-value slider's minimum to one parameter and its maximum to another. */
class TwoValueSliderAttachment : public MultiValueAttachedControlBase,
                                 private Slider::Listener
{
public:
    TwoValueSliderAttachment (AudioProcessorValueTreeState&, const String& minParameterID,
                              const String& maxParameterID, Slider&);
    ~TwoValueSliderAttachment() override;

private:
    void showValues() override;
    void sliderValueChanged (Slider*) override;
    void sliderDragStarted (Slider*) override;
    void sliderDragEnded (Slider*) override;

    Slider& slider;
};

} // namespace juce
