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
    /** Sends a changed value in the parameter's own units to the host: as part
        of the parameter's gesture while one is open, else as a gesture of its own. */
    void setParameterValue (const String& parameterID, float newValue);

    /** A drag of the control: one gesture from its start to its end. */
    void beginGesture (const String& parameterID);
    void endGesture (const String& parameterID);

    AudioProcessorValueTreeState& state;
    const String minParameterID, maxParameterID;
    float lastMinValue = 0.0f, lastMaxValue = 0.0f;
    CriticalSection lock;
    bool updating = false;

private:
    bool* gestureFlag (const String& parameterID);

    bool minInGesture = false, maxInGesture = false;
};

} // namespace juce
