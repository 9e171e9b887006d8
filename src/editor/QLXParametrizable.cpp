#include "QLXParametrizable.h"

namespace juce
{

PopupMenu& QLXParametrizable::buildParameterMenu()
{
    parameterMenu.clear();
    if (parameter != nullptr)
        parameterMenu.addSectionHeader ("Param: " + parameter->getName (25));
    parameterMenu.addSeparator();
    if (midiLearnAllowed)
        parameterMenu.addItem (midiLearnItemId, "MIDI learn...");
    return parameterMenu;
}

void QLXParametrizable::showParameterMenu (Component& control)
{
    buildParameterMenu();
    Component::SafePointer<Component> safeControl (&control);
    parameterMenu.showMenuAsync (PopupMenu::Options().withMousePosition(),
                                 [this, safeControl] (int result)
                                 {
                                     if (safeControl != nullptr)
                                         handleParameterMenuResult (result);
                                 });
}

void QLXParametrizable::handleParameterMenuResult (int result)
{
    if (result != midiLearnItemId || midiLearnCallback == nullptr)
        return;

    QLXMidiMapping mapping;
    mapping.type = 1;
    mapping.data1 = parameter != nullptr ? parameter->getParameterID() : String();
    mapping.customValue = -1;
    mapping.number = -1;
    midiLearnCallback (mapping);
}

} // namespace juce
