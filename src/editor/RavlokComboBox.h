#pragma once

#include "QLXComponentBase.h"
#include "QLXLabel.h"
#include "RavlokControlAttachments.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The product's mode selector: the parameter's text in a label, the combo arrow
    picture, and an invisible combo box underneath that takes the clicks. */
class RavlokComboBox : public juce::QLXComponentBase
{
public:
    explicit RavlokComboBox (juce::AudioProcessorValueTreeState&);
    ~RavlokComboBox() override;

    /** Fills the items from a choice parameter and binds the selection to it. */
    void attachToParameter (const juce::String& parameterID);

    juce::ComboBox& getComboBox() noexcept { return comboBox; }
    juce::QLXLabel& getLabel() noexcept { return label; }
    juce::RangedAudioParameter* getParameter() const noexcept { return parameter; }

    /** Shows a choice made on another thread (the editor's tick calls it). */
    void poll()
    {
        if (attachment != nullptr)
            attachment->poll();
    }

    void resized() override;

private:
    void updateLabel();

    juce::AudioProcessorValueTreeState& state;
    juce::QLXLabel label;
    juce::ImageComponent arrow;
    /** Draws only the box's frame: the label shows the text and a picture the
        arrow, and the look's own chevron would be drawn beside it. */
    struct FrameOnlyComboBox : public juce::ComboBox
    {
        void paint (juce::Graphics&) override;
    };

    FrameOnlyComboBox comboBox;
    juce::RangedAudioParameter* parameter = nullptr;
    std::unique_ptr<RavlokComboBoxAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RavlokComboBox)
};
