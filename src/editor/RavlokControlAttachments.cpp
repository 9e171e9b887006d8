/*
 * Binds a slider, a button and a combo box to one parameter each, in both directions. Values from
 * the parameter arrive through the lambda given to the inner attachment and end in setValue, which
 * changes the control with ignoreCallbacks raised. User edits arrive through the control's
 * listener callback and go to the parameter as gestures. Each constructor shows the current value
 * before it adds itself as listener, and each destructor removes itself again.
 */
#include "RavlokControlAttachments.h"

#include "RavlokReadout.h"

using namespace juce;

//==============================================================================
RavlokSliderAttachment::RavlokSliderAttachment (RangedAudioParameter& parameter, Slider& sliderToUse) :
    slider (sliderToUse),
    attachment (parameter, [this] (float v)
                { setValue (v); })
{
    // The text functions stay on the slider after this attachment is gone, so they capture the
    // parameter and the slider but not this. The parameter must therefore outlive the slider's use
    // of them.
    auto* p = &parameter;
    // Text without a number leaves the value where it is.
    slider.valueFromTextFunction = [p, &s = slider] (const String& text)
    { return (double) RavlokReadout::parse (*p, text).value_or ((float) s.getValue()); };
    slider.textFromValueFunction = [p] (double value)
    { return RavlokReadout::format (*p, (float) value); };
    slider.setDoubleClickReturnValue (true, parameter.convertFrom0to1 (parameter.getDefaultValue()));

    // The slider keeps the parameter's own mapping (skew, snapping) over
    // whatever part of the range it is told to show.
    const auto range = parameter.getNormalisableRange();
    // Copies the parameter's range, conversion functions included, and replaces just its ends, so
    // one mapping serves whatever limits the slider passes in.
    auto within = [range] (double start, double end)
    {
        auto r = range;
        r.start = (float) start;
        r.end = (float) end;
        return r;
    };

    NormalisableRange<double> sliderRange {
        (double) range.start, (double) range.end,
        [within] (double start, double end, double normalised)
        { return (double) within (start, end).convertFrom0to1 ((float) normalised); },
        [within] (double start, double end, double mapped)
        { return (double) within (start, end).convertTo0to1 ((float) mapped); },
        [within] (double start, double end, double mapped)
        { return (double) within (start, end).snapToLegalValue ((float) mapped); }
    };
    // The constructor that takes functions leaves these fields at their defaults, so they are
    // copied by hand; the slider reads the interval for its step size.
    sliderRange.interval = range.interval;
    sliderRange.skew = range.skew;
    sliderRange.symmetricSkew = range.symmetricSkew;
    slider.setNormalisableRange (sliderRange);

    // This has to follow the range, or the value would be limited to the slider's old one, and
    // precede addListener, so that the first value is not taken for an edit.
    attachment.sendInitialUpdate();
    slider.valueChanged();
    slider.addListener (this);
}

RavlokSliderAttachment::~RavlokSliderAttachment()
{
    slider.removeListener (this);
}

void RavlokSliderAttachment::setValue (float newValue)
{
    // The synchronous notification reaches sliderValueChanged before setValue returns. The flag
    // stops it there; otherwise a value coming from the parameter would be written straight back
    // to it.
    const ScopedValueSetter<bool> svs (ignoreCallbacks, true);
    slider.setValue (newValue, sendNotificationSync);
}

void RavlokSliderAttachment::sliderValueChanged (Slider*)
{
    if (! ignoreCallbacks)
        attachment.setValueAsPartOfGesture ((float) slider.getValue());
}

//==============================================================================
RavlokButtonAttachment::RavlokButtonAttachment (RangedAudioParameter& parameter, Button& buttonToUse) :
    button (buttonToUse),
    attachment (parameter, [this] (float v)
                { setValue (v); })
{
    attachment.sendInitialUpdate();
    button.addListener (this);
}

RavlokButtonAttachment::~RavlokButtonAttachment()
{
    button.removeListener (this);
}

void RavlokButtonAttachment::setValue (float newValue)
{
    const ScopedValueSetter<bool> svs (ignoreCallbacks, true);
    // The parameter's value becomes a switch at the halfway point: 0.5 is on, 0.49 is off.
    button.setToggleState (newValue >= 0.5f, sendNotificationSync);
}

void RavlokButtonAttachment::buttonClicked (Button*)
{
    if (! ignoreCallbacks)
        attachment.setValueAsCompleteGesture (button.getToggleState() ? 1.0f : 0.0f);
}

//==============================================================================
RavlokComboBoxAttachment::RavlokComboBoxAttachment (RangedAudioParameter& parameterToUse, ComboBox& comboBoxToUse) :
    comboBox (comboBoxToUse),
    parameter (parameterToUse),
    attachment (parameterToUse, [this] (float v)
                { setValue (v); })
{
    attachment.sendInitialUpdate();
    comboBox.addListener (this);
}

RavlokComboBoxAttachment::~RavlokComboBoxAttachment()
{
    comboBox.removeListener (this);
}

void RavlokComboBoxAttachment::setValue (float newValue)
{
    const auto normalised = parameter.convertTo0to1 (newValue);
    // Items are spread evenly over the normalised range: with 4 items, 0.333 times 3 rounds to
    // index 1.
    const auto index = roundToInt (normalised * (float) (comboBox.getNumItems() - 1));

    if (index == comboBox.getSelectedItemIndex())
        return;

    const ScopedValueSetter<bool> svs (ignoreCallbacks, true);
    comboBox.setSelectedItemIndex (index, sendNotificationSync);
}

void RavlokComboBoxAttachment::comboBoxChanged (ComboBox*)
{
    if (ignoreCallbacks)
        return;

    const auto numItems = comboBox.getNumItems();
    const auto selected = (float) comboBox.getSelectedItemIndex();
    // The inverse of setValue: index 2 of 4 items gives 2/3. A single item would divide by zero,
    // so it maps to 0.
    const auto normalised = numItems > 1 ? selected / (float) (numItems - 1) : 0.0f;
    attachment.setValueAsCompleteGesture (parameter.convertFrom0to1 (normalised));
}
