#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace juce
{

/** Keeps two parameters of the tree and one control in step: parameter changes
    from any thread reach the control on the message thread. */
class MultiValueAttachedControlBase : public AudioProcessorValueTreeState::Listener,
                                      public AsyncUpdater
{
public:
    MultiValueAttachedControlBase (AudioProcessorValueTreeState&, const String& minParameterID,
                                   const String& maxParameterID);
    ~MultiValueAttachedControlBase() override;

    void parameterChanged (const String& parameterID, float newValue) override;

protected:
    /** Sends a value in the parameter's own units to the host as one gesture. */
    void setParameterValue (const String& parameterID, float newValue);

    AudioProcessorValueTreeState& state;
    const String minParameterID, maxParameterID;
    float lastMinValue = 0.0f, lastMaxValue = 0.0f;
    CriticalSection lock;
    bool updating = false;
};

} // namespace juce
