#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{

/** A button drawn as a filled arrow in the look's button colour. */
class QLXArrowButton : public Button
{
public:
    /** direction: 0.0 points right, 0.25 down, 0.5 left, 0.75 up. */
    QLXArrowButton (const String& name, float direction);

    /** The arrow's colour for the button's current state. */
    Colour getArrowColour (bool highlighted, bool down) const;

    void paintButton (Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    Path arrow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QLXArrowButton)
};

} // namespace juce
