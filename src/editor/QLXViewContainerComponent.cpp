/*
 * Stretches each direct QLXComponentBase child over the whole container on resize, leaving other
 * children alone.
 */
#include "QLXViewContainerComponent.h"

#include "QLXComponentBase.h"

namespace juce
{

void QLXViewContainerComponent::resized()
{
    for (auto* child : getChildren())
        if (dynamic_cast<QLXComponentBase*> (child) != nullptr)
            child->setBounds (getLocalBounds());
}

} // namespace juce
