#pragma once

#include "RavlokParameterAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace juce
{

/** Keeps two parameters of the tree and one control in step. Changes made on
    the message thread reach the control at once; changes from any other
    thread are picked up by poll(), which the editor's tick calls, and nothing
    of this class runs on those threads. */
class MultiValueAttachedControlBase
{
public:
    MultiValueAttachedControlBase (AudioProcessorValueTreeState&, const String& minParameterID,
                                   const String& maxParameterID);
    virtual ~MultiValueAttachedControlBase();

    /** Shows values that changed on another thread (message thread). */
    void poll();

protected:
    /** Puts lastMinValue and lastMaxValue on the control. */
    virtual void showValues() = 0;

    /** Sends a changed value in the parameter's own units to the host: as part
        of the parameter's gesture while one is open, else as a gesture of its own. */
    void setParameterValue (const String& parameterID, float newValue);

    /** A drag of the control: one gesture from its start to its end. */
    void beginGesture (const String& parameterID);
    void endGesture (const String& parameterID);

    AudioProcessorValueTreeState& state;
    const String minParameterID, maxParameterID;
    float lastMinValue = 0.0f, lastMaxValue = 0.0f;
    bool updating = false;

private:
    bool* gestureFlag (const String& parameterID);
    std::unique_ptr<RavlokParameterAttachment> follow (const String& parameterID, float& lastValue);

    bool minInGesture = false, maxInGesture = false;
    std::unique_ptr<RavlokParameterAttachment> minAttachment, maxAttachment;
};

} // namespace juce
