#include "RavlokParameterAttachment.h"

RavlokParameterAttachment::RavlokParameterAttachment (juce::RangedAudioParameter& parameterToUse,
                                                      std::function<void (float)> showValueToUse) :
    parameter (parameterToUse),
    showValue (std::move (showValueToUse)),
    messageThread (juce::Thread::getCurrentThreadId())
{
    parameter.addListener (this);
}

RavlokParameterAttachment::~RavlokParameterAttachment()
{
    // Removing takes the parameter's listener lock, so no other thread is
    // inside the callback once this returns.
    parameter.removeListener (this);
}

void RavlokParameterAttachment::sendInitialUpdate()
{
    show (parameter.getValue());
}

void RavlokParameterAttachment::poll()
{
    const auto value = parameter.getValue();

    if (! shownOnce || value != shownValue)
        show (value);
}

void RavlokParameterAttachment::parameterValueChanged (int, float newNormalisedValue)
{
    // Automation calls in here on the audio thread: the tick's poll picks the
    // value up, and nothing else is done on that thread.
    if (juce::Thread::getCurrentThreadId() != messageThread)
        return;

    show (newNormalisedValue);
}

void RavlokParameterAttachment::show (float normalisedValue)
{
    shownValue = normalisedValue;
    shownOnce = true;

    if (showValue != nullptr)
        showValue (parameter.convertFrom0to1 (normalisedValue));
}

void RavlokParameterAttachment::setIfChanged (float newValue, bool asCompleteGesture)
{
    const auto normalised = parameter.convertTo0to1 (newValue);

    if (parameter.getValue() == normalised)
        return;

    if (asCompleteGesture)
        parameter.beginChangeGesture();

    parameter.setValueNotifyingHost (normalised);

    if (asCompleteGesture)
        parameter.endChangeGesture();
}

void RavlokParameterAttachment::setValueAsCompleteGesture (float newValue)
{
    setIfChanged (newValue, true);
}

void RavlokParameterAttachment::beginGesture()
{
    parameter.beginChangeGesture();
}

void RavlokParameterAttachment::setValueAsPartOfGesture (float newValue)
{
    setIfChanged (newValue, false);
}

void RavlokParameterAttachment::endGesture()
{
    parameter.endChangeGesture();
}
