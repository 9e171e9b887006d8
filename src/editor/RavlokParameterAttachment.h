#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

/** Keeps one control of the editor and one parameter in step.

    A change made on the message thread (the user, undo, a preset load) reaches
    the control at once. A change from any other thread (host automation on
    the audio thread, a state restored elsewhere) is not followed there: the
    callback only compares a thread id and returns, so the audio thread never
    meets a lock, a system call or an allocation of the editor's. The editor's
    timer polls the parameter's value instead and shows what moved.

    The other direction works like JUCE's own attachments: the control's edits
    are sent to the host inside change gestures. */
class RavlokParameterAttachment : private juce::AudioProcessorParameter::Listener
{
public:
    /** Must be made on the message thread; showValue receives values in the
        parameter's own units. */
    RavlokParameterAttachment (juce::RangedAudioParameter&, std::function<void (float)> showValue);
    ~RavlokParameterAttachment() override;

    /** Shows the current value, whatever was shown before. */
    void sendInitialUpdate();

    /** Shows the value if it moved since it was last shown (message thread). */
    void poll();

    void setValueAsCompleteGesture (float newValue);
    void beginGesture();
    void setValueAsPartOfGesture (float newValue);
    void endGesture();

    juce::RangedAudioParameter& getParameter() const noexcept { return parameter; }

private:
    void parameterValueChanged (int, float newNormalisedValue) override;
    void parameterGestureChanged (int, bool) override {}

    void show (float normalisedValue);
    void setIfChanged (float newValue, bool asCompleteGesture);

    juce::RangedAudioParameter& parameter;
    std::function<void (float)> showValue;
    const juce::Thread::ThreadID messageThread;

    // Message thread only.
    float shownValue = 0.0f;
    bool shownOnce = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RavlokParameterAttachment)
};
