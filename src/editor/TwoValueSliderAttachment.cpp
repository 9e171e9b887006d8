#include "TwoValueSliderAttachment.h"

#include "RavlokReadout.h"

namespace juce
{

TwoValueSliderAttachment::TwoValueSliderAttachment (AudioProcessorValueTreeState& s, const String& minID,
                                                    const String& maxID, Slider& sliderToControl) :
    MultiValueAttachedControlBase (s, minID, maxID),
    slider (sliderToControl)
{
    if (auto* parameter = state.getParameter (minParameterID))
    {
        // Both thumbs share the slider's range: take the low parameter's, with its text.
        const auto range = parameter->getNormalisableRange();
        slider.setNormalisableRange ({ (double) range.start, (double) range.end,
                                       [range] (double, double, double v)
                                       { return (double) range.convertFrom0to1 ((float) v); },
                                       [range] (double, double, double v)
                                       { return (double) range.convertTo0to1 ((float) v); },
                                       [range] (double, double, double v)
                                       { return (double) range.snapToLegalValue ((float) v); } });
        slider.textFromValueFunction = [parameter] (double v)
        { return RavlokReadout::format (*parameter, (float) v); };
    }

    {
        const ScopedValueSetter<bool> svs (updating, true);
        slider.setMinAndMaxValues (lastMinValue, lastMaxValue, dontSendNotification);
    }
    slider.addListener (this);
}

TwoValueSliderAttachment::~TwoValueSliderAttachment()
{
    slider.removeListener (this);
}

void TwoValueSliderAttachment::showValues()
{
    const ScopedValueSetter<bool> svs (updating, true);
    slider.setMinValue (lastMinValue, sendNotificationSync, true);
    slider.setMaxValue (lastMaxValue, sendNotificationSync, true);
}

void TwoValueSliderAttachment::sliderValueChanged (Slider*)
{
    if (updating)
        return;

    const ScopedValueSetter<bool> svs (updating, true);
    setParameterValue (minParameterID, (float) slider.getMinValue());
    setParameterValue (maxParameterID, (float) slider.getMaxValue());
}

void TwoValueSliderAttachment::sliderDragStarted (Slider*)
{
    // A drag moves one thumb, so only that thumb's parameter is touched; a
    // change that names no thumb may move either.
    const auto thumb = slider.getThumbBeingDragged();
    if (thumb != 2)
        beginGesture (minParameterID);
    if (thumb != 1)
        beginGesture (maxParameterID);
}

void TwoValueSliderAttachment::sliderDragEnded (Slider*)
{
    // A thumb's drag is announced asynchronously, so the last move may still
    // be on its way: it is sent now, inside the gesture, and arrives later as
    // no change.
    if (! updating)
    {
        const ScopedValueSetter<bool> svs (updating, true);
        setParameterValue (minParameterID, (float) slider.getMinValue());
        setParameterValue (maxParameterID, (float) slider.getMaxValue());
    }

    endGesture (minParameterID);
    endGesture (maxParameterID);
}

} // namespace juce
