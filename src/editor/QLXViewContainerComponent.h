#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{

/** Holds the product's view; framework components in it fill it, the rest keep
    the bounds their owner gives them. */
class QLXViewContainerComponent : public Component
{
public:
    QLXViewContainerComponent() = default;

    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QLXViewContainerComponent)
};

} // namespace juce
