#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{

/** Shows a short help text next to a control (the editor frame implements it). */
class ContextualHelpManager
{
public:
    virtual ~ContextualHelpManager() = default;
    virtual void showContextualHelp (Component* control, const String& text) = 0;
};

} // namespace juce
