/*
 * Stacks two components owned elsewhere; setDesignSize only stores numbers, so resized must run
 * afterwards before they take effect.
 */
#include "QLXMainContainerComponent.h"

namespace juce
{

QLXMainContainerComponent::QLXMainContainerComponent (Component& topBarToUse, Component& viewContainerToUse) :
    topBar (topBarToUse),
    viewContainer (viewContainerToUse)
{
    addAndMakeVisible (topBar);
    addAndMakeVisible (viewContainer);
}

void QLXMainContainerComponent::setDesignSize (int width, int height, int topBarHeightToUse) noexcept
{
    designWidth = width;
    designHeight = height;
    topBarHeight = topBarHeightToUse;
}

void QLXMainContainerComponent::resized()
{
    // The casts truncate, so 101 at 1.5 gives 151. Starting the view at the truncated bar height
    // leaves no gap.
    const auto width = (int) ((float) designWidth * scale);
    const auto barHeight = (int) ((float) topBarHeight * scale);
    topBar.setBounds (0, 0, width, barHeight);
    viewContainer.setBounds (0, barHeight, width, (int) ((float) designHeight * scale));
}

} // namespace juce
