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
        control->setExplicitFocusOrder (order);

        // Traversal sorts each level of the tree on its own, so a control held
        // inside a wrapper (the combo box of a mode selector) is only reached in
        // panel order when its wrappers carry the order too.
        for (auto* parent = control->getParentComponent(); parent != nullptr && parent != &container;
             parent = parent->getParentComponent())
            if (parent->getExplicitFocusOrder() == 0)
                parent->setExplicitFocusOrder (order);

        ++order;
    }
}
