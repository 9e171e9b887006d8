#pragma once

#include "RavlokParameterAttachment.h"

#include <juce_gui_basics/juce_gui_basics.h>

/* The editor's slider, button and combo box bindings. They behave like JUCE's
   attachments (ranges, text, gestures), but follow the parameter through a
   RavlokParameterAttachment: nothing of theirs runs on the audio thread, and
   the editor's tick calls poll() to pick up automation. */

class RavlokSliderAttachment : private juce::Slider::Listener
{
public:
    RavlokSliderAttachment (juce::RangedAudioParameter&, juce::Slider&);
    ~RavlokSliderAttachment() override;

    void poll() { attachment.poll(); }

private:
    void setValue (float newValue);
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override { attachment.beginGesture(); }
    void sliderDragEnded (juce::Slider*) override { attachment.endGesture(); }

    juce::Slider& slider;
    RavlokParameterAttachment attachment;
    bool ignoreCallbacks = false;

    JUCE_DECLARE_NON_COPYABLE (RavlokSliderAttachment)
};

class RavlokButtonAttachment : private juce::Button::Listener
{
public:
    RavlokButtonAttachment (juce::RangedAudioParameter&, juce::Button&);
    ~RavlokButtonAttachment() override;

    void poll() { attachment.poll(); }

private:
    void setValue (float newValue);
    void buttonClicked (juce::Button*) override;

    juce::Button& button;
    RavlokParameterAttachment attachment;
    bool ignoreCallbacks = false;

    JUCE_DECLARE_NON_COPYABLE (RavlokButtonAttachment)
};

class RavlokComboBoxAttachment : private juce::ComboBox::Listener
{
public:
    RavlokComboBoxAttachment (juce::RangedAudioParameter&, juce::ComboBox&);
    ~RavlokComboBoxAttachment() override;

    void poll() { attachment.poll(); }

private:
    void setValue (float newValue);
    void comboBoxChanged (juce::ComboBox*) override;

    juce::ComboBox& comboBox;
    juce::RangedAudioParameter& parameter;
    RavlokParameterAttachment attachment;
    bool ignoreCallbacks = false;

    JUCE_DECLARE_NON_COPYABLE (RavlokComboBoxAttachment)
};
