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

void MultiValueAttachedControlBase::setParameterValue (const String& parameterID, float newValue)
{
    if (auto* parameter = state.getParameter (parameterID))
    {
        const auto normalised = jlimit (0.0f, 1.0f, parameter->convertTo0to1 (newValue));
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (normalised);
        parameter->endChangeGesture();
    }
}

} // namespace juce
