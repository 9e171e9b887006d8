/*
 * Ties two parameters to one control in both directions. Incoming changes pass through one
 * attachment per parameter, which stores the value and calls showValues() unless the control is
 * itself sending. Outgoing edits pass through setParameterValue(), which joins the gesture opened
 * by beginGesture() or makes a short one. A flag per parameter keeps begin and end calls to the
 * host paired.
 */
#include "MultiValueAttachedControlBase.h"

namespace juce
{

MultiValueAttachedControlBase::MultiValueAttachedControlBase (AudioProcessorValueTreeState& s, const String& minID,
                                                              const String& maxID) :
    state (s),
    minParameterID (minID), maxParameterID (maxID)
{
    // Filled directly from the state so that a derived constructor finds current values;
    // showValues() has no override yet while this constructor runs. An unknown ID leaves 0.
    if (auto* value = state.getRawParameterValue (minParameterID))
        lastMinValue = value->load();
    if (auto* value = state.getRawParameterValue (maxParameterID))
        lastMaxValue = value->load();

    minAttachment = follow (minParameterID, lastMinValue);
    maxAttachment = follow (maxParameterID, lastMaxValue);
}

MultiValueAttachedControlBase::~MultiValueAttachedControlBase()
{
    // A control deleted in the middle of a drag must not leave the host with an open gesture;
    // without one these calls do nothing.
    endGesture (minParameterID);
    endGesture (maxParameterID);
}

std::unique_ptr<RavlokParameterAttachment> MultiValueAttachedControlBase::follow (const String& parameterID,
                                                                                  float& lastValue)
{
    auto* parameter = state.getParameter (parameterID);
    if (parameter == nullptr)
        return nullptr;

    // The callback keeps a reference to a member. The attachments are declared last and so
    // destroyed first, before the values they write to.
    return std::make_unique<RavlokParameterAttachment> (*parameter, [this, &lastValue] (float newValue)
                                                        {
        // Stored even while updating is set, so the last values stay current although the control
        // is not redrawn.
        lastValue = newValue;

        // The control's own edits come back here while it is sending them.
        if (! updating)
            showValues(); });
}

void MultiValueAttachedControlBase::poll()
{
    for (auto* attachment : { minAttachment.get(), maxAttachment.get() })
        if (attachment != nullptr)
            attachment->poll();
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

    // A repeated begin is ignored, so the host sees one gesture however often the control reports
    // its start.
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
