/*
 * Builds a popup menu for a bound parameter, opens it without blocking and later acts on the
 * choice, either by running the extra action or by handing a mapping to the learn callback.
 */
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
    // The item's enabled state is asked for at each rebuild; without a test function it is
    // enabled.
    if (extraItemAction != nullptr)
        parameterMenu.addItem (extraItemId, extraItemText, extraItemEnabled == nullptr || extraItemEnabled());
    return parameterMenu;
}

void QLXParametrizable::setExtraMenuItem (const String& text, std::function<bool()> isEnabled, std::function<void()> action)
{
    extraItemText = text;
    extraItemEnabled = std::move (isEnabled);
    extraItemAction = std::move (action);
}

void QLXParametrizable::showParameterMenu (Component& control)
{
    buildParameterMenu();
    Component::SafePointer<Component> safeControl (&control);
    parameterMenu.showMenuAsync (PopupMenu::Options().withMousePosition(),
                                 [this, safeControl] (int result)
                                 {
                                     // The control may be deleted while the menu is open, which
                                     // turns the pointer null. The captured this is covered only
                                     // if it lives as long as the control.
                                     if (safeControl != nullptr)
                                         handleParameterMenuResult (result);
                                 });
}

void QLXParametrizable::handleParameterMenuResult (int result)
{
    if (result == extraItemId && extraItemAction != nullptr)
    {
        extraItemAction();
        return;
    }

    // A dismissed menu returns 0, which matches neither item and ends here.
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
