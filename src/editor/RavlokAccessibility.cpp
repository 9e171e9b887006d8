#include "RavlokAccessibility.h"

#include "RavlokHelpTexts.h"

void RavlokAccessibility::describe (juce::Component& control, const juce::RangedAudioParameter& parameter)
{
    describe (control, parameter.getName (128), RavlokHelpTexts::forParameter (parameter.getParameterID()));
}

void RavlokAccessibility::describe (juce::Component& control, const juce::String& title,
                                    const juce::String& description)
{
    control.setTitle (title);
    control.setDescription (description);
    // Not the tooltip: the panel shows no tooltips, its help line does that job.
    control.setHelpText (description);
    control.setAccessible (true);
}

void RavlokAccessibility::setFocusOrder (juce::Component& container, const std::vector<juce::Component*>& controls)
{
    container.setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);

    int order = 1;
    for (auto* control : controls)
    {
        if (control == nullptr)
            continue;
        control->setWantsKeyboardFocus (true);
        control->setExplicitFocusOrder (order++);
    }
}
