#include "MultiValueAttachedControlBase.h"

namespace juce
{

MultiValueAttachedControlBase::MultiValueAttachedControlBase (AudioProcessorValueTreeState& s, const String& minID,
                                                              const String& maxID) :
    state (s),
    minParameterID (minID), maxParameterID (maxID)
{
    state.addParameterListener (minParameterID, this);
    state.addParameterListener (maxParameterID, this);

    if (auto* value = state.getRawParameterValue (minParameterID))
        lastMinValue = value->load();
    if (auto* value = state.getRawParameterValue (maxParameterID))
        lastMaxValue = value->load();
}

MultiValueAttachedControlBase::~MultiValueAttachedControlBase()
{
    endGesture (minParameterID);
    endGesture (maxParameterID);
    state.removeParameterListener (minParameterID, this);
    state.removeParameterListener (maxParameterID, this);
    cancelPendingUpdate();
}

void MultiValueAttachedControlBase::parameterChanged (const String& parameterID, float newValue)
{
    {
        const ScopedLock sl (lock);
        if (parameterID == minParameterID)
            lastMinValue = newValue;
        else if (parameterID == maxParameterID)
            lastMaxValue = newValue;
    }

    if (! updating)
        triggerAsyncUpdate();
}

bool* MultiValueAttachedControlBase::gestureFlag (const String& parameterID)
{
    if (parameterID == minParameterID)
        return &minInGesture;
    if (parameterID == maxParameterID)
        return &maxInGesture;
    return nullptr;
}

void MultiValueAttachedControlBase::beginGesture (const String& parameterID)
{
    auto* flag = gestureFlag (parameterID);
    auto* parameter = state.getParameter (parameterID);

    if (flag == nullptr || *flag || parameter == nullptr)
        return;

    *flag = true;
    parameter->beginChangeGesture();
}

void MultiValueAttachedControlBase::endGesture (const String& parameterID)
{
    auto* flag = gestureFlag (parameterID);
    auto* parameter = state.getParameter (parameterID);

    if (flag == nullptr || ! *flag || parameter == nullptr)
        return;

    *flag = false;
    parameter->endChangeGesture();
}

void MultiValueAttachedControlBase::setParameterValue (const String& parameterID, float newValue)
{
    auto* parameter = state.getParameter (parameterID);
    if (parameter == nullptr)
        return;

    // The thumb that did not move sends nothing: hosts would record a touch.
    const auto normalised = jlimit (0.0f, 1.0f, parameter->convertTo0to1 (newValue));
    if (normalised == parameter->getValue())
        return;

    const auto* flag = gestureFlag (parameterID);
    if (flag != nullptr && *flag)
    {
        parameter->setValueNotifyingHost (normalised);
        return;
    }

    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (normalised);
    parameter->endChangeGesture();
}

} // namespace juce
