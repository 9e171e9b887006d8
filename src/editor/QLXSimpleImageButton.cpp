/*
 * Sends right-button presses to the parameter menu and the rest to ImageButton, and binds the
 * button to a parameter through ButtonAttachment. Hovering passes the help text on once a manager
 * and a text are set.
 */
#include "QLXSimpleImageButton.h"

namespace juce
{

QLXSimpleImageButton::ButtonAttachment::ButtonAttachment (AudioProcessorValueTreeState& state,
                                                          const String& parameterID, QLXSimpleImageButton& button)
{
    auto* parameter = state.getParameter (parameterID);
    // An unknown id leaves attachment null, so poll does nothing and the button is given no
    // parameter.
    if (parameter == nullptr)
        return;

    attachment = std::make_unique<RavlokButtonAttachment> (*parameter, button);
    button.setParameter (parameter);
}

QLXSimpleImageButton::QLXSimpleImageButton (const String& name) :
    ImageButton (name) {}

void QLXSimpleImageButton::mouseMove (const MouseEvent& e)
{
    ImageButton::mouseMove (e);
    if (helpManager != nullptr && helpText.isNotEmpty())
        helpManager->showContextualHelp (this, helpText);
}

void QLXSimpleImageButton::mouseDown (const MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
    {
        showParameterMenu (*this);
        return;
    }
    ImageButton::mouseDown (e);
}

void QLXSimpleImageButton::mouseDrag (const MouseEvent& e)
{
    if (! e.mods.isRightButtonDown())
        ImageButton::mouseDrag (e);
}

void QLXSimpleImageButton::mouseUp (const MouseEvent& e)
{
    // The right-button press never reached ImageButton, so its release is withheld too.
    if (! e.mods.isRightButtonDown())
        ImageButton::mouseUp (e);
}

} // namespace juce
