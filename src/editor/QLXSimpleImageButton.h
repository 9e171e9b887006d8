#pragma once

#include "ContextualHelpManager.h"
#include "QLXParametrizable.h"
#include "RavlokControlAttachments.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{

/** A three-picture button bound to a parameter; the right button opens the
    parameter menu instead of pressing it. */
class QLXSimpleImageButton : public ImageButton,
                             public QLXParametrizable
{
public:
    /** Binds the button to a boolean parameter and tells the button which one. */
    class ButtonAttachment
    {
    public:
        ButtonAttachment (AudioProcessorValueTreeState&, const String& parameterID, QLXSimpleImageButton&);

        /** Shows a value that changed on another thread (the editor's tick calls it). */
        void poll()
        {
            if (attachment != nullptr)
                attachment->poll();
        }

    private:
        std::unique_ptr<RavlokButtonAttachment> attachment;
    };

    explicit QLXSimpleImageButton (const String& name = {});

    void setHelpText (const String& newText) { helpText = newText; }
    const String& getHelpText() const noexcept { return helpText; }
    void setHelpManager (ContextualHelpManager* manager) noexcept { helpManager = manager; }

    void mouseMove (const MouseEvent&) override;
    void mouseDown (const MouseEvent&) override;
    void mouseDrag (const MouseEvent&) override;
    void mouseUp (const MouseEvent&) override;

private:
    String helpText;
    ContextualHelpManager* helpManager = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QLXSimpleImageButton)
};

} // namespace juce
